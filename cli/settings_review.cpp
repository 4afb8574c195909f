#include "cli/settings_review.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "cli/log_folders.h"
#include "engine/bot.h"
#include "engine/journal_file.h"
#include "engine/match_mode.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_text.h"
#include "settings/ignored_lines.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMainSection = kSettingsMainSection;
constexpr const char* kRulesSection = kSettingsRulesSection;
namespace names = setting_names;
// A fallback no value of a text file can equal: it tells a missing key from a
// key with an empty value.
constexpr const char* kMissing = "\x01\x02missing\x02\x01";

// The Win32 profile functions look for a file named without a folder in the
// Windows folder, not the current one: every path is made absolute first.
std::string absolutePath(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(platform::nativePath(path), error);
    return error ? path : absolute.string();
}

class SettingsFile {
  public:
    explicit SettingsFile(const std::string& path) : path_(absolutePath(path)) {}

    // The value, or kMissing.
    std::string value(const char* section, const std::string& key) const {
        return platform::readProfileString(path_, section, key, kMissing);
    }
    bool has(const char* section, const std::string& key) const {
        return value(section, key) != kMissing;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// How the settings file reads the value, with a cap far past any 32-bit value
// so that an out-of-range number shows as one.
using NumberForm = DecimalReading::Form;
NumberForm numberForm(const std::string& text, bool takesMinus, std::int64_t& value) {
    constexpr std::int64_t kCap = std::int64_t{1} << 40;
    const DecimalReading reading = readDecimal(text, takesMinus, kCap);
    value = reading.value;
    return reading.form;
}

std::string quote(const std::string& text) {
    return "\"" + text + "\"";
}

// The rules as the load reads them: from message0 up to the first missing or
// empty message.
struct Rule {
    std::size_t index = 0;
    std::string message;
    std::string modeText;  // as written, kMissing when absent
    std::int32_t mode = ExactPhrase;
};

std::vector<Rule> readRules(const SettingsFile& file) {
    std::vector<Rule> rules;
    for (std::size_t i = 0;; ++i) {
        std::string message = file.value(kRulesSection, ruleKey(RulePart::Message, i));
        if (message == kMissing || message.empty()) {
            break;
        }
        Rule rule;
        rule.index = i;
        rule.message = message;
        rule.modeText = file.value(kRulesSection, ruleKey(RulePart::Mode, i));
        std::int64_t mode = 0;
        if (rule.modeText != kMissing &&
            numberForm(rule.modeText, true, mode) != NumberForm::None) {
            rule.mode = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(mode, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
        }
        rules.push_back(rule);
    }
    return rules;
}

// The findings of the settings file's own load: values that do not read as
// they seem, each named by its key.
std::vector<SettingsFinding> loadFindings(const SettingsFile& file) {
    std::vector<SettingsFinding> findings;
    Bot bot;
    loadSettingsFile(bot, file.path(), &findings);
    return findings;
}

std::vector<SettingsFinding> readableFileFindings(const SettingsFile& file) {
    std::vector<SettingsFinding> findings;
    const bool anyMainKey =
        std::any_of(settingKeys().begin(), settingKeys().end(), [&](const SettingKey& key) {
            return std::string(key.section) == kMainSection && file.has(kMainSection, key.name);
        });
    if (!anyMainKey) {
        findings.push_back(
            {"[Tarvolen]", "no such section (or none of its keys): every setting has its default"});
    }
    const std::vector<SettingsFinding> loaded = loadFindings(file);
    findings.insert(findings.end(), loaded.begin(), loaded.end());
    return findings;
}

// The file's encoding, when the system decodes it before reading: the
// plug-in reads it, and its save writes the file afresh in the ANSI code page.
void encodingFindings(const std::string& name, const std::string& contents,
                      std::vector<SettingsFinding>& findings) {
    if (!platform::profileTextIsDecoded(contents)) {
        return;
    }
    const bool utf8 = contents.compare(0, 3, "\xEF\xBB\xBF") == 0;
    findings.push_back(
        {name,
         std::string(utf8 ? "saved as UTF-8 with a byte-order mark"
                          : "saved as UTF-16 (\"Unicode\")") +
             ": the plug-in reads it, and its next save writes it afresh in the Windows (ANSI) "
             "code page, where a character that code page lacks becomes '?'",
         FindingKind::Note});
}

// Lines the plug-in never reads, and so drops when it next saves the file.
void lineFindings(const std::string& contents, std::vector<SettingsFinding>& findings) {
    const std::vector<SettingsFinding> ignored =
        ignoredLineFindings(platform::profileTextAsRead(contents));
    findings.insert(findings.end(), ignored.begin(), ignored.end());
}

bool fileCanBeRead(const std::string& path) {
    std::string contents;
    return platform::readFile(path, contents);
}

// The numbers of the "message<n>" keys of the rules section that hold a
// phrase, from the file's text: the profile functions cannot list keys. The
// first rules section and the first key of a name count, as the profile
// functions read them.
std::set<std::size_t> writtenRuleNumbers(const std::string& path) {
    std::string contents;
    platform::readFile(path, contents);
    std::set<std::size_t> numbers;
    std::set<std::string> seen;
    bool sectionSeen = false;
    for (const platform::ProfileSection& section :
         platform::parseProfileText(platform::profileTextAsRead(contents))) {
        if (sectionSeen || !platform::profileNameMatches(section.name, kRulesSection)) {
            continue;
        }
        sectionSeen = true;
        for (const platform::ProfileEntry& entry : section.entries) {
            RulePart part = RulePart::Message;
            std::size_t number = 0;
            if (entry.value && !entry.value->empty() && parseRuleKey(entry.name, part, number) &&
                part == RulePart::Message) {
                numbers.insert(number);
            }
        }
    }
    return numbers;
}

void gapFindings(const SettingsFile& file, const std::vector<Rule>& rules,
                 std::vector<SettingsFinding>& findings) {
    const std::size_t stop = rules.size();
    std::vector<std::size_t> lost;
    for (std::size_t number : writtenRuleNumbers(file.path())) {
        if (number > stop) {
            lost.push_back(number);
        }
    }
    if (lost.empty()) {
        return;
    }
    const std::string key = ruleKey(RulePart::Message, stop);
    std::string text = (file.has(kRulesSection, key) ? "is empty" : "is missing");
    text += ", so the rules stop there: " + std::to_string(lost.size()) +
            (lost.size() == 1 ? " rule" : " rules") + " after it (from message" +
            std::to_string(lost.front()) + (lost.size() == 1 ? ") is" : ") are") + " never read";
    findings.push_back({key, text});
}

// A phrase that ends as a typed sentence ends, so the user wrote the message
// whole, its last mark included.
bool endsASentence(const std::string& phrase) {
    const char last = phrase.back();
    return last == '?' || last == '!' || last == '.';
}

// The message is compared byte for byte once tags are removed and capitals
// lowered: any character after the phrase but a tag (a mark, a blank) defeats
// it.
SettingsFinding exactPhraseNote(const Rule& rule) {
    const std::string& phrase = rule.message;
    return {ruleKey(RulePart::Mode, rule.index),
            "0 (exact phrase): " + quote(phrase) +
                " answers only a message that is exactly that once tags are removed and capitals "
                "lowered: any character more defeats it, so " +
                quote(phrase + "?") + ", " + quote(phrase + "!") + ", " + quote(phrase + ".") +
                " or " + quote(phrase + " ") + " gets no answer; 1 (contains phrase) answers them",
            FindingKind::Note};
}

bool hasCapital(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void ruleFindings(const SettingsFile& file, const std::vector<Rule>& rules,
                  std::vector<SettingsFinding>& findings) {
    std::map<std::string, std::size_t> firstIndex;
    for (const Rule& rule : rules) {
        const std::string key = ruleKey(RulePart::Message, rule.index);
        if (hasCapital(rule.message)) {
            findings.push_back(
                {key, quote(rule.message) +
                          (rule.mode == AnyWords
                               ? " has capitals: messages are lowered first, so its words "
                                 "with capitals never match"
                               : " has capitals: messages are lowered first, so it never "
                                 "matches")});
        }
        const auto [earlier, isNew] = firstIndex.emplace(rule.message, rule.index);
        if (!isNew) {
            findings.push_back({key, quote(rule.message) + " repeats message" +
                                         std::to_string(earlier->second) +
                                         ": only the later rule's response and mode are kept"});
        }
        if (rule.mode == ExactPhrase && !endsASentence(rule.message)) {
            findings.push_back(exactPhraseNote(rule));
        }
    }
    if (!rules.empty() && file.value(kMainSection, names::kUseSetResponses) != "1") {
        findings.push_back({names::kUseSetResponses,
                            "off, so the " + std::to_string(rules.size()) +
                                (rules.size() == 1 ? " rule is" : " rules are") + " never used"});
    }
}

void blankFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    for (const char* key : {names::kPrependText, names::kAppendText}) {
        const std::string value = file.value(kMainSection, key);
        if (value == kMissing || value.empty()) {
            continue;
        }
        const bool front = isBlank(value.front()), back = isBlank(value.back());
        if (!front && !back) {
            continue;
        }
        findings.push_back(
            {key,
             quote(value) + (front ? (back ? " begins and ends" : " begins") : " ends") +
                 " with a blank: a blank at either end survives the plug-in's save of the "
                 "settings only where the settings writer quotes such values",
             FindingKind::Note});
    }
}

void folderFindings(const SettingsFile& file, const std::string& currentFolder,
                    std::vector<SettingsFinding>& findings) {
    const std::string folders = file.value(kMainSection, names::kFolder);
    const bool useLogs = file.value(kMainSection, names::kUseLogs) == "1";
    if (!useLogs && folders == kMissing) {
        return;
    }
    std::vector<SettingsFinding> relative = relativeFolderFindings(file.path(), currentFolder);
    findings.insert(findings.end(), relative.begin(), relative.end());
    const std::vector<std::string> entries =
        logFolderEntries(folders == kMissing ? std::string("0") : folders);
    if (entries.empty() && useLogs) {
        findings.push_back({names::kFolder, "empty while " + std::string(names::kUseLogs) +
                                                " is on: nothing is learned"});
    }
    for (const std::string& entry : entries) {
        const bool front = isBlank(entry.front()), back = isBlank(entry.back());
        if (front || back) {
            findings.push_back(
                {names::kFolder, quote(entry) +
                                     (front ? (back ? " begins and ends" : " begins") : " ends") +
                                     " with a blank: the plug-in searches the folder with the "
                                     "blank as part of its name (write \"A;B\", no blank after "
                                     "';')"});
        }
        const std::string problem = logFolderProblem(entry, inspectLogFolder(entry));
        if (!problem.empty()) {
            findings.push_back({names::kFolder, problem});
        }
    }
}

// Min Score needs a rule that scores from 0 to 1; the values are read as the
// plug-in reads them.
void minScoreFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    Bot bot;
    loadSettingsFile(bot, file.path());
    const ReplyOptions& options = bot.settings().replyOptions;
    if (options.minScore > 0 && options.selection == ReplyOptions::kWordsAndLength) {
        findings.push_back(
            {names::kMinScore,
             std::to_string(options.minScore) + " is ignored under " + names::kSelection +
                 "=0, whose scores are not 0 to 100: " + names::kMinSharedWords + " serves there"});
    }
}

void delayFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    const std::string value = file.value(kMainSection, names::kDelay);
    // The Delay the plug-in uses: the file's default for a missing key, the
    // Bot's own for one that is no number.
    Bot bot;
    loadSettingsFile(bot, file.path());
    const std::int64_t delay = bot.settings().replyDelay;
    const std::uint64_t wait = static_cast<std::uint64_t>(delay) * kTypicalReplyBytes;
    if (wait < kLongWaitMs) {
        return;
    }
    findings.push_back({names::kDelay, std::to_string(delay) + " ms a byte" +
                                           (value == kMissing ? " (no Delay key)" : "") +
                                           " makes a " + std::to_string(kTypicalReplyBytes) +
                                           "-byte reply wait " + readableWait(wait)});
}

// Whether the plug-in could append to the journal at `path`: an existing file
// opens for appending (nothing is written), and a missing one could be
// created (a probe file is made and removed in its folder).
bool journalWritable(const std::string& path) {
    if (platform::pathExists(path)) {
        std::uint64_t size = 0;
        if (!platform::fileSize(path, size)) {
            return false;  // a folder or something else that is no file
        }
        std::ofstream file(platform::nativePath(path), std::ios::binary | std::ios::app);
        return file.is_open();
    }
    const std::string probe = path + ".probe";
    const bool created = platform::writeFile(probe, std::string());
    platform::deleteFile(probe);
    return created;
}

// Whether the journal the settings turn on can be written where the plug-in
// writes it (the keys' values are the load's findings).
void journalFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    Bot bot;
    loadSettingsFile(bot, file.path());
    if (!bot.settings().replyOptions.journal) {
        return;
    }
    const std::string path = journalPathBeside(file.path());
    if (!journalWritable(path)) {
        findings.push_back({names::kReplyJournal, "the journal " + quote(path) +
                                                      " cannot be written: the plug-in answers as "
                                                      "before but journals nothing"});
    }
}

}  // namespace

std::string findingLine(const SettingsFinding& finding) {
    return finding.key + ": " + finding.text;
}

std::vector<SettingsFinding> valueFindings(const std::string& settingsFile) {
    if (!fileCanBeRead(settingsFile)) {
        return {};
    }
    std::vector<SettingsFinding> findings = readableFileFindings(SettingsFile(settingsFile));
    // The reply settings' warnings are the Bot's own, printed by the loader.
    findings.erase(std::remove_if(findings.begin(), findings.end(),
                                  [](const SettingsFinding& finding) {
                                      const SettingKey* key =
                                          findSettingKey(kMainSection, finding.key);
                                      return key && key->kind == SettingKind::Whole;
                                  }),
                   findings.end());
    return findings;
}

std::vector<SettingsFinding> relativeFolderFindings(const std::string& settingsFile,
                                                    const std::string& currentFolder) {
    std::vector<SettingsFinding> findings;
    const std::string folders = platform::readProfileString(absolutePath(settingsFile),
                                                            kMainSection, names::kFolder, kMissing);
    if (folders == kMissing) {
        return findings;
    }
    std::error_code error;
    const fs::path current = fs::absolute(currentFolder, error).lexically_normal();
    const fs::path settingsFolder =
        fs::absolute(platform::nativePath(settingsFile), error).parent_path().lexically_normal();
    for (const std::string& entry : logFolderEntries(folders)) {
        // An entry that begins with a blank is relative only by that blank,
        // which the check names itself.
        if (!isRelativeFolder(entry) || isBlank(entry.front())) {
            continue;
        }
        const fs::path relative = platform::nativePath(entry);
        const fs::path read = (current / relative).lexically_normal();
        const fs::path meant = (settingsFolder / relative).lexically_normal();
        if (read == meant) {
            continue;
        }
        findings.push_back(
            {names::kFolder, quote(entry) +
                                 " is relative: the plug-in searches it from the "
                                 "messenger's current folder, and this preview from its "
                                 "own (" +
                                 read.string() + "), not from the settings file's (" +
                                 meant.string() + ")"});
    }
    return findings;
}

std::vector<SettingsFinding> reviewSettings(const std::string& settingsFile,
                                            const std::string& currentFolder) {
    if (!fileCanBeRead(settingsFile)) {
        return {{settingsFile, "cannot read the settings file"}};
    }
    const SettingsFile file(settingsFile);
    std::string contents;
    platform::readFile(settingsFile, contents);
    std::vector<SettingsFinding> findings;
    encodingFindings(settingsFile, contents, findings);
    const std::vector<SettingsFinding> values = readableFileFindings(file);
    findings.insert(findings.end(), values.begin(), values.end());
    lineFindings(contents, findings);
    const std::vector<Rule> rules = readRules(file);
    gapFindings(file, rules, findings);
    ruleFindings(file, rules, findings);
    blankFindings(file, findings);
    folderFindings(file, currentFolder, findings);
    delayFindings(file, findings);
    minScoreFindings(file, findings);
    journalFindings(file, findings);
    return findings;
}

std::vector<SettingsFinding> journalSettingFindings(const std::string& settingsFile) {
    std::vector<SettingsFinding> findings;
    if (fileCanBeRead(settingsFile)) {
        const SettingsFile file(settingsFile);
        for (const SettingsFinding& finding : readableFileFindings(file)) {
            if (finding.key == names::kReplyJournal || finding.key == names::kJournalSize) {
                findings.push_back(finding);
            }
        }
        journalFindings(file, findings);
    }
    return findings;
}

std::string readableWait(std::uint64_t milliseconds) {
    constexpr std::uint64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute;
    if (milliseconds < kSecond) {
        return std::to_string(milliseconds) + " ms";
    }
    const std::uint64_t seconds = milliseconds / kSecond;
    if (milliseconds < kMinute) {
        return std::to_string(seconds) + " s";
    }
    if (milliseconds < kHour) {
        const std::uint64_t rest = seconds % 60;
        return std::to_string(seconds / 60) + " min" +
               (rest ? " " + std::to_string(rest) + " s" : std::string());
    }
    const std::uint64_t minutes = (seconds / 60) % 60;
    return std::to_string(seconds / 3600) + " h" +
           (minutes ? " " + std::to_string(minutes) + " min" : std::string());
}
