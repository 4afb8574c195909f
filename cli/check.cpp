// "parley check": a lint of the user's settings file.
#include <algorithm>
#include <filesystem>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/log_review.h"
#include "cli/settings_review.h"
#include "platform/files.h"
#include "settings/settings_file.h"

namespace {

// Exit code for any problem, including a missing default settings file.
constexpr int kProblems = 1;
constexpr const char* kNoteMark = "note: ";

// "key: text" for a problem, "key: note: text" for a note.
std::string checkLine(const SettingsFinding& finding) {
    if (finding.kind == FindingKind::Note) {
        return finding.key + ": " + kNoteMark + finding.text;
    }
    return findingLine(finding);
}

}  // namespace

int checkCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    const std::string file = options.hasSettingsFile ? options.settingsFile : kSettingsFileName;
    std::error_code error;
    // On failure the error code only leaves `current` empty, and the check goes on.
    const std::string current = std::filesystem::current_path(error).string();
    // Only the default name is tested here; a file named with --settings goes straight to
    // reviewSettings.
    if (!options.hasSettingsFile && !platform::pathExists(file)) {
        out << file << ": no settings file in the current folder (" << current
            << "); name one with --settings FILE\n";
        out.flush();
        return kProblems;
    }
    const std::vector<SettingsFinding> findings = reviewSettings(file, current);
    for (const SettingsFinding& finding : findings) {
        out << checkLine(finding) << '\n';
    }
    // The Bot is loaded from the same resolved file that was reviewed, even when it came from the
    // default name.
    CompanionOptions checked = options;
    checked.hasSettingsFile = true;
    checked.settingsFile = file;
    Bot bot;
    loadBotSilently(checked, bot);
    const std::vector<LogFinding> logFindings = reviewLogFiles(bot);
    bool logProblem = false;
    for (const LogFinding& finding : logFindings) {
        out << logFindingLine(finding) << '\n';
        logProblem |= finding.kind == LogFinding::Kind::Problem;
    }
    // Notes count as findings without being problems, so a file with only notes lists them and
    // still returns 0.
    if (findings.empty() && logFindings.empty()) {
        out << file << ": no findings\n";
    }
    out.flush();
    // A problem in either the settings or the log files makes the exit code kProblems.
    const bool problem =
        logProblem || std::any_of(findings.begin(), findings.end(), [](const auto& finding) {
            return finding.kind == FindingKind::Problem;
        });
    return problem ? kProblems : 0;
}
