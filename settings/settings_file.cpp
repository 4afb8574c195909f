// The settings file, read whole once and written whole once.
//
// Reading: the file's text is parsed once and every key looked up in it with
// the rules of the profile functions (platform/profile_text.h), so each value
// is exactly what GetPrivateProfileStringA would give, at a cost linear in the
// file's size. A file the system decodes first (one that opens with a
// byte-order mark) is read through the profile functions themselves.
//
// Writing: every value is written so that the profile functions read back
// exactly the bytes the Bot holds:
//   - a value that starts or ends with white space (9-13, 32, 26), or that
//     starts and ends with the same quote, is written inside one pair of
//     double quotes, which the reading strips again;
//   - no value holds a raw CR or LF, which would end its line and turn the
//     rest into keys of its own. In the texts that keep line breaks (Append
//     Text, Prepend Text, the responses) a lone CR or LF becomes CR LF, the
//     break reply lines are cut at, and every CR LF is written as the four
//     characters \r\n; in a phrase and in the folder list, which files have
//     always held as they stand, every line break (CR LF, CR or LF) becomes
//     one blank;
//   - a value ends at a NUL byte, as every profile value does.
// The text is built in one pass and is byte for byte the file the profile
// functions would leave after writing the same keys one by one.
//
// A save never leaves a half-written file under the real name: the new file is
// written whole under a temporary name beside the old one and then put in its
// place in one step, so a crash, a full disk or a power loss during unload
// keeps either the previous settings or the new ones.
#include "settings/settings_file.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/line_break.h"
#include "engine/match_mode.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_text.h"
#include "settings/settings_keys.h"

namespace {

constexpr const char* kTemporarySuffix = ".new";
// Values are read whole, whatever their length: a value cut where a buffer
// ended would be written back cut at the next save.
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

constexpr const char* kEscapedLineBreak = "\\r\\n";
// A fallback no value of a text file can equal: it tells a missing key from a
// key with an empty value.
constexpr const char* kMissing = "\x01\x02missing\x02\x01";

// The values of one settings file: looked up in its text parsed once, or,
// for a text the system decodes first, asked of the profile functions.
class SettingsValues {
  public:
    // A decoded text is asked of the profile functions by its full path: they
    // look for a name without a folder in the Windows folder, not the current one.
    SettingsValues(const std::string& path, const std::string& text) {
        if (platform::profileTextIsDecoded(text)) {
            path_ = platform::fullPath(path);
        } else {
            parsed_.emplace(text);
        }
    }
    std::string read(const char* section, const std::string& key, const char* fallback) const {
        return parsed_ ? parsed_->read(section, key, fallback, kWholeValue)
                       : platform::readWholeProfileString(path_, section, key, fallback);
    }

  private:
    std::string path_;
    std::optional<platform::ProfileReader> parsed_;
};

// Each value as the file wrote it (BotSettings::writtenValues). None for a
// text the system decodes first: its save is in another encoding anyway.
std::unordered_map<std::string, std::string> writtenValues(const std::string& text) {
    if (platform::profileTextIsDecoded(text)) {
        return {};
    }
    return writtenSettingsValues(text);
}

std::string cutAtNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// Every line break (CR LF, lone CR, lone LF) replaced by `replacement`.
std::string replaceLineBreaks(const std::string& text, const std::string& replacement) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result += replacement;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

// A text that keeps its line breaks, every one as CR LF escaped.
std::string escapeLineBreaks(const std::string& text) {
    return replaceLineBreaks(cutAtNul(text), kEscapedLineBreak);
}

// A text that files hold as it stands: its line breaks become blanks.
std::string flattenLineBreaks(const std::string& text) {
    return replaceLineBreaks(cutAtNul(text), " ");
}

// `value` (free of CR, LF and NUL) as it must stand in the file for the
// profile functions to read it back unchanged: they strip the white space at
// either end and then one pair of matching quotes.
std::string protectEnds(const std::string& value) {
    if (value.empty()) {
        return value;
    }
    const char first = value.front();
    const char last = value.back();
    const bool quoted = value.size() >= 2 && (first == '"' || first == '\'') && last == first;
    if (platform::isProfileSpace(first) || platform::isProfileSpace(last) || quoted) {
        return '"' + value + '"';
    }
    return value;
}

std::string unescapeLineBreaks(const std::string& text) {
    return replaceAll(text, kEscapedLineBreak, std::string(kLineBreak));
}

const char* flagText(bool on) {
    return on ? "1" : "0";
}

// How the Bot's value of a key stands in the file (before protectEnds).
std::string writtenValue(SettingKind kind, const std::string& text, std::int64_t number) {
    switch (kind) {
        case SettingKind::Switch:
            return flagText(number == 1);
        case SettingKind::Signed:
        case SettingKind::Unsigned:
        case SettingKind::Whole:
            return std::to_string(number);
        case SettingKind::Text:
            return escapeLineBreaks(text);
        case SettingKind::List:
            return flattenLineBreaks(text);
    }
    return text;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// What a read of the settings found: the findings, and whether any is kept.
struct LoadNotes {
    std::vector<SettingsFinding>* findings = nullptr;
    void add(const std::string& key, const std::string& text) const {
        if (findings) {
            findings->push_back({key, text, FindingKind::Problem});
        }
    }
};

// A number read as the C library's strtol/strtoul read it on a 32-bit system
// (readDecimal); a value too large for 32 bits gives the largest (or smallest)
// one. Only signed values take a minus sign: strtoul would turn a "Delay" of -5
// into four billion milliseconds per byte, which no user means. No number
// leaves the Bot's own value; only a missing key gives the file's default.
void applyDecimal(Bot& bot, const SettingKey& key, const std::string& value, bool present,
                  const LoadNotes& notes) {
    const bool isSigned = key.kind == SettingKind::Signed;
    const std::int64_t limit = isSigned ? std::numeric_limits<std::int32_t>::max()
                                        : std::numeric_limits<std::uint32_t>::max();
    const DecimalReading reading = readDecimal(value, isSigned, limit);
    if (reading.form == DecimalReading::Form::None) {
        if (present) {
            notes.add(key.name, quoted(value) + " is not a number: it stays " +
                                    std::to_string(key.access.number(bot)));
        }
        return;
    }
    key.access.setNumber(bot, reading.value);
    if (present && reading.form == DecimalReading::Form::Leading) {
        notes.add(key.name, quoted(value) + " reads as " + std::to_string(reading.value) +
                                ": reading stops at the first non-digit");
    }
}

// A whole number in range, else the default with a warning in the Bot's reply
// settings (which the companion prints) and a finding.
void applyWhole(Bot& bot, const SettingKey& key, const std::string& value, const LoadNotes& notes) {
    std::int64_t fallback = 0;
    parseWhole(key.fallback, key.largest, fallback);
    std::int64_t number = fallback;
    if (!value.empty() && !readWholeSetting(key, value, number)) {
        number = fallback;
        const std::string instead = "; using " + std::to_string(fallback);
        bot.settings().replyOptions.warnings.push_back(
            quoted(std::string(key.name) + "=" + shownValue(value)) + wholeRangeText(key) +
            instead);
        notes.add(key.name, wholeRefusal(key, value) + instead);
    }
    key.access.setNumber(bot, number);
}

void applyKey(Bot& bot, const SettingKey& key, const SettingsValues& file, const LoadNotes& notes) {
    const std::string stored = file.read(key.section, key.name, kMissing);
    const bool present = stored != kMissing;
    const std::string value = present ? stored : key.fallback;
    switch (key.kind) {
        case SettingKind::Switch:
            key.access.setNumber(bot, value == "1" ? 1 : 0);
            if (present && value != "1" && value != "0") {
                notes.add(key.name, quoted(value) + " reads as off: only 1 turns it on");
            }
            break;
        case SettingKind::Signed:
        case SettingKind::Unsigned:
            applyDecimal(bot, key, value, present, notes);
            break;
        case SettingKind::Text:
            key.access.setText(bot, unescapeLineBreaks(value));
            break;
        case SettingKind::List:
            key.access.setText(bot, value);
            break;
        case SettingKind::Whole:
            applyWhole(bot, key, value, notes);
            break;
    }
}

// A rule's match mode as the load reads it: a number as strtol reads it, 0
// (exact phrase) when none is there.
std::int32_t ruleMode(const std::string& value, std::size_t index, const LoadNotes& notes) {
    const DecimalReading reading =
        readDecimal(value, true, std::numeric_limits<std::int32_t>::max());
    const std::string key = ruleKey(RulePart::Mode, index);
    if (reading.form == DecimalReading::Form::None) {
        if (value != kMissing) {
            notes.add(key, quoted(value) + " is not a number: it reads as 0 (exact phrase)");
        }
        return ExactPhrase;
    }
    if (reading.value < ExactPhrase || reading.value > AnyWords) {
        notes.add(key, quoted(value) +
                           " is no match mode (0 to 3): the rule answers only a message equal "
                           "to its phrase");
    }
    return static_cast<std::int32_t>(reading.value);
}

void applySettings(Bot& bot, const SettingsValues& file, const LoadNotes& notes) {
    bot.settings().replyOptions = ReplyOptions{};
    for (const SettingKey& key : settingKeys()) {
        applyKey(bot, key, file, notes);
    }

    // The rules run from message0 up to the first missing or empty message; they
    // are taken as stored, without the checks of SetResponses::store.
    for (std::size_t i = 0;; ++i) {
        const std::string message =
            file.read(kSettingsRulesSection, ruleKey(RulePart::Message, i), "");
        if (message.empty()) {
            break;
        }
        SetResponse rule;
        rule.message = message;
        rule.response = unescapeLineBreaks(
            file.read(kSettingsRulesSection, ruleKey(RulePart::Response, i), ""));
        rule.mode = ruleMode(file.read(kSettingsRulesSection, ruleKey(RulePart::Mode, i), kMissing),
                             i, notes);
        bot.rules().restore(rule);
    }
}

}  // namespace

std::string writtenValueName(const std::string& section, const std::string& key) {
    std::string name = platform::trimProfileSpace(section) + "]" + platform::trimProfileSpace(key);
    toLowerAscii(name);
    return name;
}

std::unordered_map<std::string, std::string> writtenSettingsValues(const std::string& text) {
    std::unordered_map<std::string, std::string> values;
    std::unordered_set<std::string> sectionsSeen;
    for (const platform::ProfileSection& section : platform::parseProfileText(text, true)) {
        std::string folded = platform::trimProfileSpace(section.name);
        toLowerAscii(folded);
        if (!sectionsSeen.insert(folded).second) {
            continue;
        }
        for (const platform::ProfileEntry& entry : section.entries) {
            if (entry.value) {
                values.emplace(writtenValueName(section.name, entry.name), *entry.value);
            }
        }
    }
    return values;
}

std::string valueAsRead(const std::string& written) {
    return platform::profileStoredValue(platform::trimProfileSpace(written), kWholeValue);
}

std::vector<SettingsEntry> settingsEntries(const Bot& bot) {
    std::vector<SettingsEntry> entries;
    entries.reserve(settingKeys().size() + 3 * bot.rules().all().size());
    const auto& written = bot.settings().writtenValues;
    auto add = [&](const char* section, std::string key, const std::string& value) {
        SettingsEntry entry{section, std::move(key), protectEnds(value)};
        // The file's own line stays when it reads as the value written now:
        // a value the page left alone keeps its form (blanks the read dropped,
        // quotes, spacing), and means exactly what it meant.
        const auto found = written.find(writtenValueName(section, entry.key));
        if (found != written.end() && found->second != entry.value &&
            valueAsRead(found->second) == valueAsRead(entry.value)) {
            entry.value = found->second;
            entry.asWritten = true;
        }
        entries.push_back(std::move(entry));
    };
    for (const SettingKey& key : settingKeys()) {
        const std::string text = key.access.text ? key.access.text(bot) : std::string();
        const std::int64_t number = key.access.number ? key.access.number(bot) : 0;
        if (key.write == SettingWrite::WhenChanged) {
            std::int64_t fallback = 0;
            const bool unchanged =
                key.access.text
                    ? text == key.fallback
                    : parseWhole(key.fallback, key.largest, fallback) && number == fallback;
            if (unchanged) {
                continue;
            }
        }
        add(key.section, key.name, writtenValue(key.kind, text, number));
    }
    std::size_t index = 0;
    for (const auto& [message, rule] : bot.rules().all()) {
        const std::string phrase = flattenLineBreaks(message);
        // An empty message would end the rule list on load and hide every
        // rule after it.
        if (phrase.empty()) {
            continue;
        }
        add(kSettingsRulesSection, ruleKey(RulePart::Message, index), phrase);
        add(kSettingsRulesSection, ruleKey(RulePart::Response, index),
            escapeLineBreaks(rule.response));
        add(kSettingsRulesSection, ruleKey(RulePart::Mode, index), std::to_string(rule.mode));
        ++index;
    }
    return entries;
}

std::string settingsText(const Bot& bot) {
    platform::ProfileWriter writer;
    for (const SettingsEntry& entry : settingsEntries(bot)) {
        if (entry.asWritten) {
            writer.writeAsIs(entry.section, entry.key, entry.value);
        } else {
            writer.write(entry.section, entry.key, entry.value);
        }
    }
    return writer.text();
}

SettingsFileState loadSettings(Bot& bot, const std::string& directory) {
    return loadSettingsFile(bot, directory + "\\" + kSettingsFileName);
}

SettingsFileState loadSettingsFile(Bot& bot, const std::string& path,
                                   std::vector<SettingsFinding>* findings) {
    std::string text;
    SettingsFileState state = SettingsFileState::Read;
    if (!platform::readFile(path, text)) {
        state =
            platform::pathExists(path) ? SettingsFileState::Unreadable : SettingsFileState::Missing;
        text.clear();
    }
    loadSettingsText(bot, path, text, state, findings);
    return state;
}

void loadSettingsText(Bot& bot, const std::string& path, const std::string& text,
                      SettingsFileState state, std::vector<SettingsFinding>* findings) {
    bot.settings().filePath = path;
    bot.settings().fileState = state;
    bot.settings().writtenValues = writtenValues(text);
    applySettings(bot, SettingsValues(path, text), LoadNotes{findings});
}

SettingsFileState loadSettingsFile(Bot& bot, const std::string& path) {
    return loadSettingsFile(bot, path, nullptr);
}

void loadDefaultSettings(Bot& bot) {
    bot.settings().writtenValues.clear();
    applySettings(bot, SettingsValues(std::string(), std::string()), LoadNotes{});
}

void saveSettings(const Bot& bot) {
    const std::string& path = bot.settings().filePath;
    // No settings were read, so none are written; and a file that was there
    // but could not be read holds settings this Bot never saw.
    if (path.empty() || bot.settings().fileState == SettingsFileState::Unreadable ||
        bot.settings().fileState == SettingsFileState::NotLoaded) {
        return;
    }
    const std::string temporary = path + kTemporarySuffix;
    // Only a whole new file may take the old one's place.
    if (!platform::writeFile(temporary, settingsText(bot)) ||
        !platform::replaceFile(temporary, path)) {
        platform::deleteFile(temporary);
    }
}

DecimalReading readDecimal(const std::string& text, bool signedValue, std::int64_t limit) {
    DecimalReading reading;
    std::size_t pos = 0;
    while (pos < text.size() && isWhiteSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || (signedValue && text[pos] == '-'))) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
        return reading;
    }
    const std::int64_t bound = negative ? limit + 1 : limit;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > bound) {
            magnitude = bound;
        }
    }
    reading.value = negative ? -magnitude : magnitude;
    reading.form = pos == text.size() ? DecimalReading::Form::Whole : DecimalReading::Form::Leading;
    return reading;
}
