// The table of the settings file's keys (settings_keys.h).
#include "settings/settings_keys.h"

#include <algorithm>

#include "engine/text.h"
#include "platform/profile_text.h"

namespace {

// Every row of the table below names this section; the load reads each key from it, and the save
// writes each key under it.
constexpr const char* kMain = kSettingsMainSection;

// The largest values of the reply settings that take a range.
constexpr std::uint32_t kMostSharedWords = 1000;
// Upper bound for Max Replies Per Contact; readWholeSetting refuses anything larger, and
// applyWhole then gives the default.
constexpr std::uint32_t kMostReplies = 1000000;
constexpr std::uint32_t kLongestWindow = 525600;  // a year of minutes

// Fills only the number getter and setter; the text members stay as SettingAccess
// default-constructs them. settingsEntries tells a number row from a text row by testing
// access.text, so a row must use exactly one of these two helpers.
SettingAccess numberAccess(std::int64_t (*get)(const Bot&), void (*set)(Bot&, std::int64_t)) {
    SettingAccess access;
    access.number = get;
    access.setNumber = set;
    return access;
}

SettingAccess textAccess(std::string (*get)(const Bot&), void (*set)(Bot&, const std::string&)) {
    SettingAccess access;
    access.text = get;
    access.setText = set;
    return access;
}

// Every value that reaches a setter fits in 32 bits: a Whole key's value comes from parseWhole,
// bounded by the row's largest, and an Unsigned key's value comes from readDecimal with the uint32
// maximum as its limit and no minus sign.
std::uint32_t whole(std::int64_t value) {
    return static_cast<std::uint32_t>(value);
}

// The load, its findings and the save all walk the rows in this order, so the written file lists
// the keys in this order. Each row gives the section, name, kind, default text, largest value and
// write rule, then the accessors; the Whole rows add a smallest value (readWholeSetting's lower
// bound) and a text. Every Switch setter and every 0-or-1 setter stores v == 1, so any other
// number reads as off.
const std::vector<SettingKey> kKeys = {
    {kMain, setting_names::kUseLogs, SettingKind::Switch, "0", 1, SettingWrite::Always,
     numberAccess([](const Bot& b) -> std::int64_t { return b.settings().useLogs; },
                  [](Bot& b, std::int64_t v) { b.settings().useLogs = v == 1; })},
    {kMain, setting_names::kLoadOnStart, SettingKind::Switch, "0", 1, SettingWrite::Always,
     numberAccess([](const Bot& b) -> std::int64_t { return b.settings().loadOnStart; },
                  [](Bot& b, std::int64_t v) { b.settings().loadOnStart = v == 1; })},
    {kMain, setting_names::kUseSetResponses, SettingKind::Switch, "0", 1, SettingWrite::Always,
     numberAccess([](const Bot& b) -> std::int64_t { return b.settings().useSetResponses; },
                  [](Bot& b, std::int64_t v) { b.settings().useSetResponses = v == 1; })},
    {kMain, "Response Count", SettingKind::Signed, "0", 0, SettingWrite::Always,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.responseCount(); },
         [](Bot& b, std::int64_t v) { b.setResponseCount(static_cast<std::int32_t>(v)); })},
    {kMain, setting_names::kAppendText, SettingKind::Text, "", 0, SettingWrite::Always,
     textAccess([](const Bot& b) { return b.settings().appendText; },
                [](Bot& b, const std::string& v) { b.settings().appendText = v; })},
    {kMain, setting_names::kPrependText, SettingKind::Text, "", 0, SettingWrite::Always,
     textAccess([](const Bot& b) { return b.settings().prependText; },
                [](Bot& b, const std::string& v) { b.settings().prependText = v; })},
    {kMain, "Curse Count", SettingKind::Signed, "0", 0, SettingWrite::Always,
     numberAccess([](const Bot& b) -> std::int64_t { return b.curseCount(); },
                  [](Bot& b, std::int64_t v) { b.setCurseCount(static_cast<std::int32_t>(v)); })},
    {kMain, setting_names::kDelay, SettingKind::Unsigned, "2000", 0, SettingWrite::Always,
     numberAccess([](const Bot& b) -> std::int64_t { return b.settings().replyDelay; },
                  [](Bot& b, std::int64_t v) { b.settings().replyDelay = whole(v); })},
    {kMain, setting_names::kFolder, SettingKind::List, "0", 0, SettingWrite::Always,
     textAccess([](const Bot& b) { return b.settings().logFolders; },
                [](Bot& b, const std::string& v) { b.settings().logFolders = v; })},
    {kMain, setting_names::kSelection, SettingKind::Whole, "0", ReplyOptions::kGrams,
     SettingWrite::WhenChanged,
     numberAccess([](const Bot& b) -> std::int64_t { return b.settings().replyOptions.selection; },
                  [](Bot& b, std::int64_t v) { b.settings().replyOptions.selection = whole(v); }),
     0, "How a learned reply is chosen"},
    {kMain, setting_names::kMinSharedWords, SettingKind::Whole, "0", kMostSharedWords,
     SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.settings().replyOptions.minSharedWords; },
         [](Bot& b, std::int64_t v) { b.settings().replyOptions.minSharedWords = whole(v); }),
     0, "Min s&hared words"},
    {kMain, setting_names::kMinScore, SettingKind::Whole, "0", ReplyOptions::kMostMinScore,
     SettingWrite::WhenChanged,
     numberAccess([](const Bot& b) -> std::int64_t { return b.settings().replyOptions.minScore; },
                  [](Bot& b, std::int64_t v) { b.settings().replyOptions.minScore = whole(v); }),
     0, "Answer only when &sure, at a score of at least"},
    {kMain, setting_names::kLearnAcrossContacts, SettingKind::Whole, "1", 1,
     SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.settings().replyOptions.learnAcrossContacts; },
         [](Bot& b, std::int64_t v) { b.settings().replyOptions.learnAcrossContacts = v == 1; }),
     0, "Answer each contact only from their own &log"},
    {kMain, setting_names::kIgnoreContacts, SettingKind::List, "", 0, SettingWrite::WhenChanged,
     textAccess([](const Bot& b) { return b.settings().replyOptions.ignoreContacts; },
                [](Bot& b, const std::string& v) { b.settings().replyOptions.ignoreContacts = v; }),
     0, "&Ignore these contacts (separated by ;)"},
    {kMain, setting_names::kMaxRepliesPerContact, SettingKind::Whole, "0", kMostReplies,
     SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t {
             return b.settings().replyOptions.maxRepliesPerContact;
         },
         [](Bot& b, std::int64_t v) { b.settings().replyOptions.maxRepliesPerContact = whole(v); }),
     0, "&At most this many replies per contact (0: no limit)"},
    {kMain, setting_names::kReplyWindow, SettingKind::Whole, "10", kLongestWindow,
     SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.settings().replyOptions.replyWindowMinutes; },
         [](Bot& b, std::int64_t v) { b.settings().replyOptions.replyWindowMinutes = whole(v); }),
     0, "in this many mi&nutes"},
    {kMain, setting_names::kReplyJournal, SettingKind::Whole, "0", 1, SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.settings().replyOptions.journal ? 1 : 0; },
         [](Bot& b, std::int64_t v) { b.settings().replyOptions.journal = v == 1; }),
     0, "&Keep a journal of what the bot sends"},
    {kMain, setting_names::kJournalSize, SettingKind::Whole, "1048576",
     ReplyOptions::kLargestJournalSize, SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.settings().replyOptions.journalSize; },
         [](Bot& b, std::int64_t v) { b.settings().replyOptions.journalSize = whole(v); }),
     ReplyOptions::kSmallestJournalSize, "Journal si&ze in bytes"},
    {kMain, setting_names::kSkipRepeats, SettingKind::Whole, "0", 1, SettingWrite::WhenChanged,
     numberAccess(
         [](const Bot& b) -> std::int64_t { return b.learned().ingestOptions().skipRepeats; },
         [](Bot& b, std::int64_t v) { b.learned().setIngestOptions(IngestOptions{v == 1}); }),
     0, "Learn a repeated e&xchange once (at the next load of the logs)"},
};

// ruleKey appends the decimal index to each stem ("exact2"). parseRuleKey compares the stems
// against a lowered name, so they must be lowercase, and the first stem that fits wins.
const std::vector<RuleKeyPattern> kRuleKeys = {
    {RulePart::Message, "message", SettingKind::List, ""},
    {RulePart::Response, "response", SettingKind::Text, ""},
    {RulePart::Mode, "exact", SettingKind::Signed, "0"},
};

// ASCII digits only, whatever the locale, unlike std::isdigit.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An index as ruleKey writes it, short enough to hold in a size_t.
bool parseIndex(const std::string& digits, std::size_t& index) {
    // Nine digits at most, so 999999999 is the largest index; it fits in a 32-bit unsigned long,
    // so stoul cannot throw out_of_range. A leading zero is refused because ruleKey never writes
    // one: "07" fails, while "0" alone passes.
    constexpr std::size_t kLongestIndex = 9;
    if (digits.empty() || digits.size() > kLongestIndex ||
        (digits[0] == '0' && digits.size() > 1) ||
        !std::all_of(digits.begin(), digits.end(), isDigit)) {
        return false;
    }
    index = static_cast<std::size_t>(std::stoul(digits));
    return true;
}

}  // namespace

// Plain digits only: an empty text, a sign, a blank or "250ms" gives false. The loop returns false
// as soon as the running number passes `largest`, so no text of any length can overflow; with a
// largest of 1000, "1001" fails on its fourth digit. `value` is written only on success.
bool parseWhole(const std::string& text, std::uint32_t largest, std::int64_t& value) {
    if (text.empty()) {
        return false;
    }
    std::int64_t number = 0;
    for (char c : text) {
        if (!isDigit(c)) {
            return false;
        }
        number = number * 10 + (c - '0');
        if (number > largest) {
            return false;
        }
    }
    value = number;
    return true;
}

// Adds the row's lower bound to parseWhole's check; on failure `value` stays as it was, so
// applyWhole keeps its fallback. For example, a Journal Size below kSmallestJournalSize is
// refused.
bool readWholeSetting(const SettingKey& key, const std::string& text, std::int64_t& value) {
    std::int64_t number = 0;
    if (!parseWhole(text, key.largest, number) || number < key.smallest) {
        return false;
    }
    value = number;
    return true;
}

// Keeps a value quoted in a warning short and on one line. At most 40 bytes are shown, each byte
// outside 32-126 (line breaks and non-ASCII alike) becomes '?', and a longer value gets "..."
// after its first 40 bytes.
std::string shownValue(const std::string& value) {
    constexpr std::size_t kShownValueLength = 40;
    std::string text;
    for (std::size_t i = 0; i < value.size() && i < kShownValueLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        text += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return value.size() > kShownValueLength ? text + "..." : text;
}

// Starts with a blank so that it follows the quoted value directly, giving for example " is not a
// whole number from 0 to 1000".
std::string wholeRangeText(const SettingKey& key) {
    return " is not a whole number from " + std::to_string(key.smallest) + " to " +
           std::to_string(key.largest);
}

// The finding's form of the refusal: the shown value in double quotes, then the range. applyWhole
// adds the default it used.
std::string wholeRefusal(const SettingKey& key, const std::string& value) {
    return "\"" + shownValue(value) + "\"" + wholeRangeText(key);
}

// "key=value" with the number in decimal; for example, ("Delay", 2000) gives "Delay=2000".
std::string settingText(const char* key, std::uint64_t value) {
    return std::string(key) + "=" + std::to_string(value);
}

const std::vector<SettingKey>& settingKeys() {
    return kKeys;
}

// Both names are trimmed with the profile functions' rules and compared with profileNameMatches;
// the first matching row is returned. Null for a key the table lacks, which includes every rule
// key, since no row has the rules section.
const SettingKey* findSettingKey(const std::string& section, const std::string& name) {
    const std::string wantedSection = platform::trimProfileSpace(section);
    const std::string wantedName = platform::trimProfileSpace(name);
    for (const SettingKey& key : kKeys) {
        if (platform::profileNameMatches(key.section, wantedSection) &&
            platform::profileNameMatches(key.name, wantedName)) {
            return &key;
        }
    }
    return nullptr;
}

const std::vector<RuleKeyPattern>& ruleKeyPatterns() {
    return kRuleKeys;
}

// The stem of the part's row followed by the index in decimal, for example (Mode, 2) gives
// "exact2". The result is an empty string only when no row has `part`.
std::string ruleKey(RulePart part, std::size_t index) {
    for (const RuleKeyPattern& pattern : kRuleKeys) {
        if (pattern.part == part) {
            return pattern.stem + std::to_string(index);
        }
    }
    return std::string();
}

// The name is trimmed and lowered before it is compared, so " Message3 " gives Message and 3.
// "message03" and a bare "message" are refused by parseIndex. `part` and `index` are written only
// when the result is true.
bool parseRuleKey(const std::string& name, RulePart& part, std::size_t& index) {
    std::string lowered = platform::trimProfileSpace(name);
    toLowerAscii(lowered);
    for (const RuleKeyPattern& pattern : kRuleKeys) {
        const std::string stem = pattern.stem;
        if (lowered.compare(0, stem.size(), stem) == 0 &&
            parseIndex(lowered.substr(stem.size()), index)) {
            part = pattern.part;
            return true;
        }
    }
    return false;
}
