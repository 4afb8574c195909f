// "parley check": a lint of the user's settings file, in lines or as JSON.
#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/log_review.h"
#include "cli/settings_review.h"
#include "platform/files.h"
#include "platform/profile_text.h"
#include "settings/settings_keys.h"
#include "settings/settings_file.h"

namespace {

constexpr int kProblems = 1;
constexpr const char* kNoteMark = "note: ";

// "key: text" for a problem, "key: note: text" for a note.
std::string checkLine(const SettingsFinding& finding) {
    if (finding.kind == FindingKind::Note) {
        return finding.key + ": " + kNoteMark + finding.text;
    }
    return findingLine(finding);
}

// The section a key the plug-in reads belongs under, or "" for any other.
std::string homeSection(const std::string& key) {
    RulePart part = RulePart::Message;
    std::size_t index = 0;
    if (parseRuleKey(key, part, index)) {
        return kSettingsRulesSection;
    }
    return findSettingKey(kSettingsMainSection, key) ? kSettingsMainSection : "";
}

// The number of the line (from 1; CR LF, CR or LF end a line) of `text` where
// `key` is first written: under its own section for a key the plug-in reads,
// anywhere for any other. 0 when it is not written.
std::size_t lineOfKey(const std::string& text, const std::string& key) {
    const std::string home = homeSection(key);
    const std::string wanted = platform::trimProfileSpace(key);
    std::string section;
    std::size_t number = 0;
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find_first_of("\r\n", pos);
        end = end == std::string::npos ? text.size() : end;
        ++number;
        const std::string line = platform::trimProfileSpace(text.substr(pos, end - pos));
        const std::size_t close = line.rfind(']');
        if (!line.empty() && line[0] == '[' && close != std::string::npos) {
            section = platform::trimProfileSpace(line.substr(1, close - 1));
        } else if (platform::profileNameMatches(
                       platform::trimProfileSpace(line.substr(0, line.find('='))), wanted) &&
                   (home.empty() || platform::profileNameMatches(section, home))) {
            return number;
        }
        pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return 0;
}

nlohmann::json jsonLine(std::size_t line) {
    return line == 0 ? nlohmann::json(nullptr) : nlohmann::json(line);
}

nlohmann::json settingsJson(const SettingsFinding& finding, const ReadSettings& read) {
    const bool aboutFile = finding.key == read.path;
    return {{"kind", finding.kind == FindingKind::Note ? "note" : "problem"},
            {"key", aboutFile ? nlohmann::json(nullptr) : nlohmann::json(jsonText(finding.key))},
            {"file", jsonText(read.path)},
            {"line", jsonLine(aboutFile ? 0 : lineOfKey(read.text, finding.key))},
            {"text", jsonText(finding.text)}};
}

nlohmann::json logJson(const LogFinding& finding) {
    return {{"kind", finding.kind == LogFinding::Kind::Note ? "note" : "problem"},
            {"key", nullptr},
            {"file", jsonText(finding.path)},
            {"line", nullptr},
            {"text", jsonText(finding.text)}};
}

bool anyProblem(const std::vector<SettingsFinding>& findings,
                const std::vector<LogFinding>& logFindings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const auto& finding) { return finding.kind == FindingKind::Problem; }) ||
           std::any_of(logFindings.begin(), logFindings.end(), [](const auto& finding) {
               return finding.kind == LogFinding::Kind::Problem;
           });
}

void printLines(const ReadSettings& read, const std::vector<SettingsFinding>& findings,
                const std::vector<LogFinding>& logFindings, std::ostream& out) {
    for (const SettingsFinding& finding : findings) {
        out << checkLine(finding) << '\n';
    }
    for (const LogFinding& finding : logFindings) {
        out << logFindingLine(finding) << '\n';
    }
    if (findings.empty() && logFindings.empty()) {
        out << read.path << ": no findings\n";
    }
}

void printJson(const ReadSettings& read, const std::vector<SettingsFinding>& findings,
               const std::vector<LogFinding>& logFindings, std::ostream& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const SettingsFinding& finding : findings) {
        list.push_back(settingsJson(finding, read));
    }
    for (const LogFinding& finding : logFindings) {
        list.push_back(logJson(finding));
    }
    const nlohmann::json document = {{"settings_file", jsonText(read.path)},
                                     {"problems", anyProblem(findings, logFindings)},
                                     {"findings", list}};
    out << document.dump(2) << '\n';
}

}  // namespace

int checkCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    const std::string file = options.hasSettingsFile ? options.settingsFile : kSettingsFileName;
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    if (!options.hasSettingsFile && !platform::pathExists(file)) {
        out << file << ": no settings file in the current folder (" << current
            << "); name one with --settings FILE\n";
        out.flush();
        return kProblems;
    }
    // One read and one load of the file serve every finding and the logs.
    ReadSettings read;
    const bool readable = readSettings(file, read);
    const std::vector<SettingsFinding> findings = reviewSettings(read, current);
    if (readable && read.bot.settings().useLogs) {
        read.bot.learned().loadLogs(read.bot.settings().logFolders);
    }
    const std::vector<LogFinding> logFindings =
        readable ? reviewLogFiles(read.bot) : std::vector<LogFinding>();
    if (options.json) {
        printJson(read, findings, logFindings, out);
    } else {
        printLines(read, findings, logFindings, out);
    }
    out.flush();
    return anyProblem(findings, logFindings) ? kProblems : 0;
}
