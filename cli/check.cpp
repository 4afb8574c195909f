// "parley check": a lint of the user's settings file.
#include <filesystem>

#include "cli/commands.h"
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
    if (findings.empty()) {
        out << file << ": no findings\n";
    }
    out.flush();
    return findings.empty() ? 0 : kFindings;
}
