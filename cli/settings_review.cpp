#include "cli/settings_review.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include "cli/log_folders.h"
#include "engine/bot.h"
#include "engine/journal_file.h"
#include "engine/match_mode.h"
#include "engine/send_schedule.h"
#include "platform/files.h"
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
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();
// Folders that add nothing are each a finding up to this many; past it the
// rest are named together in one.
constexpr std::size_t kFolderFindingsShown = 3;
// The longest path the system's folder search takes, its ending NUL included.
constexpr std::size_t kLongestSearchPath = 260;
constexpr const char* kLogPattern = "\\*.log";

// The relative entries of `folders` that the plug-in reads from elsewhere than
// the folder of `settingsFile`.
std::vector<SettingsFinding> relativeFolderEntries(const std::string& folders,
                                                   const std::string& settingsFile,
                                                   const std::string& currentFolder);

// The file's values as the profile functions read them, from its text parsed
// once, with a value's form as the file wrote it.
class SettingsFile {
  public:
    explicit SettingsFile(const ReadSettings& read)
        : read_(read), values_(read.text), written_(writtenSettingsValues(read.text)) {}

    // The value, or kMissing.
    std::string value(const char* section, const std::string& key) const {
        return values_.read(section, key, kMissing, kWholeValue);
    }
    bool has(const char* section, const std::string& key) const {
        return value(section, key) != kMissing;
    }
    // The value as the file wrote it, blanks at its ends included; kMissing
    // when there is none.
    std::string written(const char* section, const std::string& key) const {
        const auto found = written_.find(writtenValueName(section, key));
        return found == written_.end() ? std::string(kMissing) : found->second;
    }
    const std::string& path() const { return read_.path; }
    const Bot& bot() const { return read_.bot; }
    const ReadSettings& read() const { return read_; }

  private:
    const ReadSettings& read_;
    platform::ProfileReader values_;
    std::unordered_map<std::string, std::string> written_;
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
    const std::vector<SettingsFinding>& loaded = file.read().loadFindings;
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
void lineFindings(const std::string& text, std::vector<SettingsFinding>& findings) {
    const std::vector<SettingsFinding> ignored = ignoredLineFindings(text);
    findings.insert(findings.end(), ignored.begin(), ignored.end());
}

// The numbers of the "message<n>" keys of the rules section that hold a
// phrase, from the file's text: the profile functions cannot list keys. The
// first rules section and the first key of a name count, as the profile
// functions read them.
std::set<std::size_t> writtenRuleNumbers(const std::string& text) {
    std::set<std::size_t> numbers;
    bool sectionSeen = false;
    for (const platform::ProfileSection& section : platform::parseProfileText(text)) {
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
    for (std::size_t number : writtenRuleNumbers(file.read().text)) {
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
    if (!rules.empty() && !file.bot().settings().useSetResponses) {
        findings.push_back({names::kUseSetResponses,
                            "off, so the " + std::to_string(rules.size()) +
                                (rules.size() == 1 ? " rule is" : " rules are") + " never used"});
    }
}

// How a value with `blanks` at its ends must be written for the plug-in to
// keep them: inside one pair of double quotes.
std::string quotedLine(const std::string& key, const std::string& value) {
    return key + "=\"" + value + "\"";
}

bool isEndSpace(char c) {
    return c == ' ' || c == '\t';
}

// " begins", " ends" or " begins and ends", for a blank at the front, the back
// or both.
std::string blankEnds(bool front, bool back) {
    return front ? (back ? " begins and ends" : " begins") : " ends";
}

// A text whose blanks at either end the read drops (written without quotes),
// with the line that keeps them; a note for blanks kept inside quotes.
void endBlankFinding(const std::string& key, const std::string& written,
                     std::vector<SettingsFinding>& findings) {
    if (written == kMissing) {
        return;
    }
    const std::string read = valueAsRead(written);
    const std::string trimmed = platform::trimProfileSpace(written);
    if (trimmed != written && read == trimmed && !trimmed.empty()) {
        const bool front = isEndSpace(written.front()), back = isEndSpace(written.back());
        if (!front && !back) {
            return;
        }
        findings.push_back(
            {key, quote(written) + blankEnds(front, back) +
                      " with a blank the plug-in drops when it reads the file (it uses " +
                      quote(read) + "); to keep it, write the line as " +
                      quotedLine(key, written)});
        return;
    }
    if (read.empty() || (!isEndSpace(read.front()) && !isEndSpace(read.back()))) {
        return;
    }
    const bool front = isEndSpace(read.front()), back = isEndSpace(read.back());
    findings.push_back({key,
                        quote(read) + blankEnds(front, back) +
                            " with a blank: the quotes keep it, and the plug-in's save writes "
                            "it back quoted",
                        FindingKind::Note});
}

void blankFindings(const SettingsFile& file, const std::vector<Rule>& rules,
                   std::vector<SettingsFinding>& findings) {
    for (const char* key : {names::kPrependText, names::kAppendText}) {
        endBlankFinding(key, file.written(kMainSection, key), findings);
    }
    for (const Rule& rule : rules) {
        const std::string key = ruleKey(RulePart::Response, rule.index);
        endBlankFinding(key, file.written(kRulesSection, key), findings);
    }
}

// The lines the plug-in composes for `response` with the file's prefix and
// suffix, as it composes a rule's reply to a contact with an empty name (the
// shortest a "%n" can make them), each with whether the host takes it.
std::vector<ReplyLine> composedLines(const Bot& settings, const std::string& response) {
    static const std::string kProbe = "x";
    Bot probe;
    probe.settings().prependText = settings.settings().prependText;
    probe.settings().appendText = settings.settings().appendText;
    probe.settings().useSetResponses = true;
    SetResponse rule;
    rule.message = kProbe;
    rule.response = response;
    rule.mode = ExactPhrase;
    probe.rules().restore(rule);
    return probe.decide(std::string(), kProbe).lines;
}

std::string longLineText(const std::vector<ReplyLine>& lines) {
    std::string text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].sent) {
            text += (count++ ? ", " : "") + std::to_string(i + 1) + " (" +
                    std::to_string(lines[i].text.size()) + " bytes)";
        }
    }
    return text;
}

// A rule's reply line the host can never take: the plug-in never sends it.
// And a prefix and suffix that leave no room for any line.
void lineLengthFindings(const SettingsFile& file, const std::vector<Rule>& rules,
                        std::vector<SettingsFinding>& findings) {
    const std::string limit =
        "the messenger takes a line of at most " + std::to_string(kSendBufferSize - 1) + " bytes";
    const std::vector<ReplyLine> shortest = composedLines(file.bot(), "a");
    if (!shortest.empty() && !shortest.front().sent) {
        findings.push_back({names::kPrependText, "with " + std::string(names::kAppendText) +
                                                     ", it makes every reply "
                                                     "line " +
                                                     std::to_string(shortest.front().text.size()) +
                                                     " bytes or more: " + limit +
                                                     ", so no reply is ever sent"});
        return;
    }
    for (const Rule& rule : rules) {
        const std::string key = ruleKey(RulePart::Response, rule.index);
        const std::string response = file.bot().rules().responseFor(rule.message).response;
        const std::vector<ReplyLine> lines = composedLines(file.bot(), response);
        const std::string cut = longLineText(lines);
        if (!cut.empty()) {
            findings.push_back({key, "its reply line " + cut +
                                         ", with the prefix and suffix, is too long: " + limit +
                                         ", so the plug-in never sends it"});
        }
    }
}

// The entries of the folder list that add nothing, each with its sentence.
struct FolderProblem {
    std::string entry;
    std::string text;
};

void folderProblemFindings(const std::vector<FolderProblem>& problems,
                           std::vector<SettingsFinding>& findings) {
    const std::size_t shown =
        problems.size() > kFolderFindingsShown + 1 ? kFolderFindingsShown : problems.size();
    for (std::size_t i = 0; i < shown; ++i) {
        findings.push_back({names::kFolder, problems[i].text});
    }
    if (shown == problems.size()) {
        return;
    }
    std::string rest;
    for (std::size_t i = shown; i < problems.size(); ++i) {
        rest += (i > shown ? ", " : "") + quote(problems[i].entry);
    }
    findings.push_back({names::kFolder, std::to_string(problems.size() - shown) +
                                            " more folders add nothing (missing, unreadable or "
                                            "without a .log file), so the plug-in learns "
                                            "nothing from them: " +
                                            rest});
}

std::string blankEndsText(const std::string& entry) {
    const bool front = isBlank(entry.front()), back = isBlank(entry.back());
    if (!front && !back) {
        return std::string();
    }
    return quote(entry) + blankEnds(front, back) +
           " with a blank: the plug-in searches the folder with the blank as part of its name "
           "(write \"A;B\", no blank after ';')";
}

void folderFindings(const SettingsFile& file, const std::string& currentFolder,
                    std::vector<SettingsFinding>& findings) {
    const bool present = file.has(kMainSection, names::kFolder);
    const bool useLogs = file.bot().settings().useLogs;
    if (!useLogs && !present) {
        return;
    }
    const std::string& folders = file.bot().settings().logFolders;
    std::vector<SettingsFinding> relative =
        relativeFolderEntries(folders, file.path(), currentFolder);
    findings.insert(findings.end(), relative.begin(), relative.end());
    const std::vector<std::string> entries = logFolderEntries(folders);
    if (entries.empty() && useLogs) {
        findings.push_back({names::kFolder, "empty while " + std::string(names::kUseLogs) +
                                                " is on: nothing is learned"});
    }
    std::vector<FolderProblem> problems;
    for (const std::string& entry : entries) {
        const std::string blanks = blankEndsText(entry);
        if (!blanks.empty()) {
            findings.push_back({names::kFolder, blanks});
        }
        const std::size_t searched = entry.size() + std::string(kLogPattern).size();
        if (searched >= kLongestSearchPath) {
            problems.push_back(
                {entry, quote(entry) + " is " + std::to_string(entry.size()) +
                            " bytes long: Windows searches a folder whose name, with \"" +
                            kLogPattern + "\", has at most " +
                            std::to_string(kLongestSearchPath - 1) +
                            " bytes, so the plug-in never searches it"});
            continue;
        }
        const std::string problem = logFolderProblem(entry, inspectLogFolder(entry));
        if (!problem.empty()) {
            problems.push_back({entry, problem});
        }
    }
    folderProblemFindings(problems, findings);
}

// Min Score needs a rule that scores from 0 to 1; the values are read as the
// plug-in reads them.
void minScoreFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    const ReplyOptions& options = file.bot().settings().replyOptions;
    if (options.minScore > 0 && options.selection == ReplyOptions::kWordsAndLength) {
        findings.push_back(
            {names::kMinScore,
             std::to_string(options.minScore) + " is ignored under " + names::kSelection +
                 "=0, whose scores are not 0 to 100: " + names::kMinSharedWords + " serves there"});
    }
}

void delayFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    // The Delay the plug-in uses: the file's default for a missing key, the
    // Bot's own for one that is no number.
    const std::int64_t delay = file.bot().settings().replyDelay;
    const std::uint64_t wait = static_cast<std::uint64_t>(delay) * kTypicalReplyBytes;
    if (wait < kLongWaitMs) {
        return;
    }
    findings.push_back(
        {names::kDelay, std::to_string(delay) + " ms a byte" +
                            (file.has(kMainSection, names::kDelay) ? "" : " (no Delay key)") +
                            " makes a " + std::to_string(kTypicalReplyBytes) + "-byte reply wait " +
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

// Whether the journal the settings turn on can be written where the plug-in
// writes it (the keys' values are the load's findings).
void journalFindings(const SettingsFile& file, std::vector<SettingsFinding>& findings) {
    if (!file.bot().settings().replyOptions.journal) {
        return;
    }
    const std::string path = journalPathBeside(file.path());
    if (!journalWritable(path)) {
        findings.push_back({names::kReplyJournal, "the journal " + quote(path) +
                                                      " cannot be written: the plug-in answers as "
                                                      "before but journals nothing"});
    }
}

std::vector<SettingsFinding> relativeFolderEntries(const std::string& folders,
                                                   const std::string& settingsFile,
                                                   const std::string& currentFolder) {
    std::vector<SettingsFinding> findings;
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

}  // namespace

std::string findingLine(const SettingsFinding& finding) {
    return finding.key + ": " + finding.text;
}

bool readSettings(const std::string& path, ReadSettings& read) {
    read.path = path;
    std::string& contents = read.contents;
    if (!platform::readFile(path, contents)) {
        std::error_code error;
        read.isFolder = fs::is_directory(platform::nativePath(path), error);
        read.state =
            platform::pathExists(path) ? SettingsFileState::Unreadable : SettingsFileState::Missing;
        return false;
    }
    read.state = SettingsFileState::Read;
    read.text = platform::profileTextAsRead(contents);
    loadSettingsText(read.bot, path, contents, read.state, &read.loadFindings);
    return true;
}

std::string unreadableSettingsText(const ReadSettings& read) {
    if (read.isFolder) {
        return "is a folder, not a settings file: name the file itself (tarvolenvoq.ini in that "
               "folder)";
    }
    return "cannot read the settings file";
}

std::vector<SettingsFinding> valueFindings(const std::string& settingsFile) {
    ReadSettings read;
    if (!readSettings(settingsFile, read)) {
        return {};
    }
    std::vector<SettingsFinding> findings = readableFileFindings(SettingsFile(read));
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
    ReadSettings read;
    if (!readSettings(settingsFile, read) ||
        !SettingsFile(read).has(kMainSection, names::kFolder)) {
        return {};
    }
    return relativeFolderEntries(read.bot.settings().logFolders, settingsFile, currentFolder);
}

std::vector<SettingsFinding> reviewSettings(const ReadSettings& read,
                                            const std::string& currentFolder) {
    if (read.state != SettingsFileState::Read) {
        return {{read.path, unreadableSettingsText(read)}};
    }
    const SettingsFile file(read);
    std::vector<SettingsFinding> findings;
    encodingFindings(read.path, read.contents, findings);
    const std::vector<SettingsFinding> values = readableFileFindings(file);
    findings.insert(findings.end(), values.begin(), values.end());
    lineFindings(read.text, findings);
    const std::vector<Rule> rules = readRules(file);
    gapFindings(file, rules, findings);
    ruleFindings(file, rules, findings);
    blankFindings(file, rules, findings);
    lineLengthFindings(file, rules, findings);
    folderFindings(file, currentFolder, findings);
    delayFindings(file, findings);
    minScoreFindings(file, findings);
    journalFindings(file, findings);
    return findings;
}

std::vector<SettingsFinding> journalSettingFindings(const std::string& settingsFile) {
    std::vector<SettingsFinding> findings;
    ReadSettings read;
    if (readSettings(settingsFile, read)) {
        const SettingsFile file(read);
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

std::vector<SettingsFinding> reviewSettings(const std::string& path,
                                            const std::string& currentFolder) {
    ReadSettings read;
    readSettings(path, read);
    return reviewSettings(read, currentFolder);
}
