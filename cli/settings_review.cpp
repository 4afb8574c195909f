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
#include "settings/reply_options_file.h"
#include "settings/settings_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMainSection = "Tarvolen";
constexpr const char* kRulesSection = "Set Responses";
constexpr const char* kReplyJournalKey = "Reply Journal";
constexpr const char* kJournalSizeKey = "Journal Size";
// A fallback no value of a text file can equal: it tells a missing key from a
// key with an empty value.
constexpr const char* kMissing = "\x01\x02missing\x02\x01";

const char* const kSwitches[] = {"Use Logs", "Load On Start", "Use Set Responses"};
const char* const kMainKeys[] = {"Use Logs",
                                 "Load On Start",
                                 "Use Set Responses",
                                 "Response Count",
                                 "Append Text",
                                 "Prepend Text",
                                 "Curse Count",
                                 "Delay",
                                 "Folder",
                                 "Selection",
                                 "Min Shared Words",
                                 "Learn Across Contacts",
                                 "Ignore Contacts",
                                 "Max Replies Per Contact",
                                 "Reply Window",
                                 "Reply Journal",
                                 "Journal Size"};

struct NumberKey {
    const char* key;
    bool takesMinus;
    std::int64_t initial;  // what an unreadable value leaves
};
const NumberKey kNumbers[] = {
    {"Response Count", true, 0},
    {"Curse Count", true, 0},
    {"Delay", false, Bot::kInitialReplyDelay},
};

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

bool isDigit(char c) {
    return c >= '0' && c <= '9';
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

void switchFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    for (const char* key : kSwitches) {
        const std::string value = file.value(kMainSection, key);
        if (value != kMissing && value != "1" && value != "0") {
            findings.push_back({key, quote(value) + " reads as off: only 1 turns it on"});
        }
    }
}

void numberFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    for (const NumberKey& number : kNumbers) {
        const std::string value = file.value(kMainSection, number.key);
        std::int64_t parsed = 0;
        if (value == kMissing) {
            continue;
        }
        switch (numberForm(value, number.takesMinus, parsed)) {
            case NumberForm::None:
                findings.push_back({number.key, quote(value) + " is not a number: it stays " +
                                                    std::to_string(number.initial)});
                break;
            case NumberForm::Leading:
                findings.push_back({number.key, quote(value) + " reads as " +
                                                    std::to_string(parsed) +
                                                    ": reading stops at the first non-digit"});
                break;
            case NumberForm::Whole:
                break;
        }
    }
}

// The rules as the load reads them: from message0 up to the first missing or
// empty message.
struct Rule {
    std::size_t index = 0;
    std::string message;
    std::string modeText;  // as written, kMissing when absent
    std::int32_t mode = ExactPhrase;
};

std::string numbered(const char* stem, std::size_t index) {
    return stem + std::to_string(index);
}

std::vector<Rule> readRules(const SettingsFile& file) {
    std::vector<Rule> rules;
    for (std::size_t i = 0;; ++i) {
        std::string message = file.value(kRulesSection, numbered("message", i));
        if (message == kMissing || message.empty()) {
            break;
        }
        Rule rule;
        rule.index = i;
        rule.message = message;
        rule.modeText = file.value(kRulesSection, numbered("exact", i));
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

void modeFindings(const std::vector<Rule>& rules, std::vector<SettingsFinding>& findings) {
    for (const Rule& rule : rules) {
        const std::string key = numbered("exact", rule.index);
        std::int64_t parsed = 0;
        if (rule.modeText == kMissing) {
            continue;
        }
        if (numberForm(rule.modeText, true, parsed) == NumberForm::None) {
            findings.push_back(
                {key, quote(rule.modeText) + " is not a number: it reads as 0 (exact phrase)"});
        } else if (rule.mode < ExactPhrase || rule.mode > AnyWords) {
            findings.push_back({key, quote(rule.modeText) +
                                         " is no match mode (0 to 3): the rule answers only a "
                                         "message equal to its phrase"});
        }
    }
}

std::vector<SettingsFinding> readableFileFindings(const SettingsFile& file) {
    std::vector<SettingsFinding> findings;
    const bool anyMainKey =
        std::any_of(std::begin(kMainKeys), std::end(kMainKeys),
                    [&](const char* key) { return file.has(kMainSection, key); });
    if (!anyMainKey) {
        findings.push_back(
            {"[Tarvolen]", "no such section (or none of its keys): every setting has its default"});
    }
    switchFindings(file, findings);
    numberFindings(file, findings);
    modeFindings(readRules(file), findings);
    return findings;
}

bool fileCanBeRead(const std::string& path) {
    std::string contents;
    return platform::readFile(path, contents);
}

// The numbers of the "message<n>" keys of the rules section, from the file's
// text: the profile functions cannot list keys. Names compare without regard
// to ASCII case, as the profile functions compare them.
std::set<std::size_t> writtenRuleNumbers(const std::string& path) {
    std::string contents;
    platform::readFile(path, contents);
    std::set<std::size_t> numbers;
    bool inRules = false;
    std::size_t start = 0;
    auto lowered = [](std::string text) {
        for (char& c : text) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        return text;
    };
    auto trimmed = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t\x1a");
        if (first == std::string::npos) {
            return std::string();
        }
        return text.substr(first, text.find_last_not_of(" \t\x1a") - first + 1);
    };
    while (start < contents.size()) {
        std::size_t end = contents.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = contents.size();
        }
        const std::string line = trimmed(contents.substr(start, end - start));
        start = end + 1;
        const std::size_t close = line.rfind(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos) {
            inRules = lowered(trimmed(line.substr(1, close - 1))) == "set responses";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inRules || equals == std::string::npos) {
            continue;
        }
        const std::string name = lowered(trimmed(line.substr(0, equals)));
        constexpr std::size_t kStem = 7;  // "message"
        if (name.size() > kStem && name.size() <= kStem + 9 &&
            name.compare(0, kStem, "message") == 0 &&
            std::all_of(name.begin() + kStem, name.end(), isDigit) &&
            !trimmed(line.substr(equals + 1)).empty()) {
            numbers.insert(std::stoul(name.substr(kStem)));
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
    const std::string key = numbered("message", stop);
    std::string text = (file.has(kRulesSection, key) ? "is empty" : "is missing");
    text += ", so the rules stop there: " + std::to_string(lost.size()) +
            (lost.size() == 1 ? " rule" : " rules") + " after it (from message" +
            std::to_string(lost.front()) + ") are never read";
    findings.push_back({key, text});
}

bool hasCapital(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void ruleFindings(const SettingsFile& file, const std::vector<Rule>& rules,
                  std::vector<SettingsFinding>& findings) {
    std::map<std::string, std::size_t> firstIndex;
    for (const Rule& rule : rules) {
        const std::string key = numbered("message", rule.index);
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
        const char last = rule.message.back();
        if (rule.mode == ExactPhrase && last != '?' && last != '!') {
            findings.push_back({numbered("exact", rule.index),
                                "0 (exact phrase): " + quote(rule.message) +
                                    " must be the whole message, so " + quote(rule.message + "?") +
                                    " or " + quote(rule.message + "!") +
                                    " gets no answer; 1 (contains phrase) answers both"});
        }
    }
    if (!rules.empty() && file.value(kMainSection, "Use Set Responses") != "1") {
        findings.push_back({"Use Set Responses",
                            "off, so the " + std::to_string(rules.size()) +
                                (rules.size() == 1 ? " rule is" : " rules are") + " never used"});
    }
}

void blankFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    for (const char* key : {"Prepend Text", "Append Text"}) {
        const std::string value = file.value(kMainSection, key);
        if (value == kMissing || value.empty()) {
            continue;
        }
        const bool front = isBlank(value.front()), back = isBlank(value.back());
        if (!front && !back) {
            continue;
        }
        findings.push_back(
            {key, quote(value) + (front ? (back ? " begins and ends" : " begins") : " ends") +
                      " with a blank: a blank at either end survives the plug-in's save of the "
                      "settings only where the settings writer quotes such values"});
    }
}

void folderFindings(const SettingsFile& file, const std::string& currentFolder,
                    std::vector<SettingsFinding>& findings) {
    const std::string folders = file.value(kMainSection, "Folder");
    const bool useLogs = file.value(kMainSection, "Use Logs") == "1";
    if (!useLogs && folders == kMissing) {
        return;
    }
    std::vector<SettingsFinding> relative = relativeFolderFindings(file.path(), currentFolder);
    findings.insert(findings.end(), relative.begin(), relative.end());
    const std::vector<std::string> entries =
        logFolderEntries(folders == kMissing ? std::string("0") : folders);
    if (entries.empty() && useLogs) {
        findings.push_back({"Folder", "empty while Use Logs is on: nothing is learned"});
    }
    for (const std::string& entry : entries) {
        const std::string problem = logFolderProblem(entry, inspectLogFolder(entry));
        if (!problem.empty()) {
            findings.push_back({"Folder", problem});
        }
    }
}

void delayFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    const std::string value = file.value(kMainSection, "Delay");
    std::int64_t delay = 2000;  // the file's default
    if (value != kMissing && numberForm(value, false, delay) == NumberForm::None) {
        delay = Bot::kInitialReplyDelay;
    }
    const std::uint64_t wait = static_cast<std::uint64_t>(delay) * kTypicalReplyBytes;
    if (wait < kLongWaitMs) {
        return;
    }
    findings.push_back({"Delay", std::to_string(delay) + " ms a byte" +
                                     (value == kMissing ? " (no Delay key)" : "") + " makes a " +
                                     std::to_string(kTypicalReplyBytes) + "-byte reply wait " +
                                     readableWait(wait)});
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

void journalFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    // The two journal keys read as the plug-in reads them, alone, so that every
    // warning is theirs.
    const ReplyOptions options = readReplyOptions([&](const char* key) {
        const std::string name = key;
        if (name != kReplyJournalKey && name != kJournalSizeKey) {
            return std::string();
        }
        const std::string value = file.value(kMainSection, name);
        return value == kMissing ? std::string() : value;
    });
    for (const std::string& warning : options.warnings) {
        findings.push_back({"Reply Journal", warning});
    }
    if (!options.journal) {
        return;
    }
    const std::string path = journalPathBeside(file.path());
    if (!journalWritable(path)) {
        findings.push_back({"Reply Journal", "the journal " + quote(path) +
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
    return readableFileFindings(SettingsFile(settingsFile));
}

std::vector<SettingsFinding> relativeFolderFindings(const std::string& settingsFile,
                                                    const std::string& currentFolder) {
    std::vector<SettingsFinding> findings;
    const std::string folders =
        platform::readProfileString(absolutePath(settingsFile), kMainSection, "Folder", kMissing);
    if (folders == kMissing) {
        return findings;
    }
    std::error_code error;
    const fs::path current = fs::absolute(currentFolder, error).lexically_normal();
    const fs::path settingsFolder =
        fs::absolute(platform::nativePath(settingsFile), error).parent_path().lexically_normal();
    for (const std::string& entry : logFolderEntries(folders)) {
        if (!isRelativeFolder(entry)) {
            continue;
        }
        const fs::path relative = platform::nativePath(entry);
        const fs::path read = (current / relative).lexically_normal();
        const fs::path meant = (settingsFolder / relative).lexically_normal();
        if (read == meant) {
            continue;
        }
        findings.push_back({"Folder", quote(entry) +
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
    std::vector<SettingsFinding> findings = readableFileFindings(file);
    const std::vector<Rule> rules = readRules(file);
    gapFindings(file, rules, findings);
    ruleFindings(file, rules, findings);
    blankFindings(file, findings);
    folderFindings(file, currentFolder, findings);
    delayFindings(file, findings);
    journalFindings(file, findings);
    return findings;
}

std::vector<SettingsFinding> journalSettingFindings(const std::string& settingsFile) {
    std::vector<SettingsFinding> findings;
    if (fileCanBeRead(settingsFile)) {
        journalFindings(SettingsFile(settingsFile), findings);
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
