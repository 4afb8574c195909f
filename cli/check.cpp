// "parley check": a lint of the user's settings file.
#include <filesystem>

#include "cli/commands.h"
#include "cli/log_review.h"
#include "cli/settings_review.h"

namespace {

// The plug-in's own settings file, in the folder where the check runs.
constexpr const char* kPluginSettingsFile = "tarvolenvoq.ini";
constexpr int kFindings = 1;

}  // namespace

int checkCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    const std::string file = options.hasSettingsFile ? options.settingsFile : kPluginSettingsFile;
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    const std::vector<SettingsFinding> findings = reviewSettings(file, current);
    for (const SettingsFinding& finding : findings) {
        out << findingLine(finding) << '\n';
    }
    Bot bot;
    loadBotForLogReview(options, file, bot);
    const std::vector<LogFinding> logFindings = reviewLogFiles(bot);
    bool logProblem = false;
    for (const LogFinding& finding : logFindings) {
        out << logFindingLine(finding) << '\n';
        logProblem |= finding.kind == LogFinding::Kind::Problem;
    }
    if (findings.empty() && logFindings.empty()) {
        out << file << ": no findings\n";
    }
    out.flush();
    return findings.empty() && !logProblem ? 0 : kFindings;
}
