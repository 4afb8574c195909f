/*
 * Writes "parley: " hints on `err` about why a preview answers as it does. They cover a missing
 * settings file, findings on its values and relative folders, load-on-start being off, empty or
 * faulty log folders, log-file problems, the capacity limit, and logs that yielded no pair. Each
 * function reads only the Bot that is already built and the options, and none of them keeps state.
 */
#include "cli/load_hints.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "cli/log_folders.h"
#include "cli/log_review.h"
#include "cli/settings_review.h"
#include "cli/wording.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

namespace {

void hint(std::ostream& err, const std::string& text) {
    err << "parley: " << text << '\n';
}

// On failure current_path returns an empty path, so the hint then shows an empty folder.
std::string currentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}

}  // namespace

void hintSettings(const CompanionOptions& options, const Bot& bot, std::ostream& err) {
    // Without a settings file only the defaults apply. With --logs that is expected and nothing is
    // said.
    if (!options.hasSettingsFile) {
        // With --logs the preview is of the learned replies, as asked.
        if (!options.hasLogFolders) {
            hint(err, std::string("no settings file (--settings FILE), and no ") +
                          kSettingsFileName + " in the current folder (" + currentFolder() +
                          "): every setting has its default, so only the trigger words answer");
        }
        return;
    }
    for (const SettingsFinding& finding : valueFindings(options.settingsFile)) {
        hint(err, findingLine(finding));
    }
    // The folder and load-on-start hints concern the settings' own log folders. They are skipped
    // when --logs replaced those folders or when logs are off.
    if (options.hasLogFolders || !bot.settings().useLogs) {
        return;
    }
    for (const SettingsFinding& finding :
         relativeFolderFindings(options.settingsFile, currentFolder())) {
        hint(err, findingLine(finding));
    }
    if (!bot.settings().loadOnStart) {
        hint(err, std::string(setting_names::kLoadOnStart) +
                      ": off, so the plug-in would start with an empty learned database "
                      "(until Reload); this preview loads the logs anyway");
    }
}

void hintLogFolders(const Bot& bot, std::ostream& err) {
    const std::vector<std::string> entries = logFolderEntries(bot.settings().logFolders);
    if (entries.empty()) {
        hint(err, "the log folder list is empty: nothing is learned");
    }
    // A folder listed more than once is checked and reported once.
    std::set<std::string> said;
    for (const std::string& folder : entries) {
        if (!said.insert(folder).second) {
            continue;
        }
        const std::string problem = logFolderProblem(folder, inspectLogFolder(folder));
        if (!problem.empty()) {
            hint(err, problem);
        }
    }
}

void hintLearned(const Bot& bot, std::ostream& err) {
    // The capacity is said once for all the files it left out.
    for (const LogFinding& finding : reviewLogFiles(bot)) {
        if (finding.kind == LogFinding::Kind::Problem && !finding.fromCapacity) {
            hint(err, logFindingLine(finding));
        }
    }
    const std::string full = capacitySentence(bot);
    if (!full.empty()) {
        hint(err, full);
    }
    const std::uint32_t files = bot.learned().ingestStats().filesRead;
    // No files read already shows up as a folder problem. This hint is only for files that were
    // read but yielded no pair.
    if (files == 0 || bot.learned().count() > 0) {
        return;
    }
    hint(err, "no pair was learned from the " + plural(files, "log file", "log files") +
                  " read: a pair is a \"Name: text\" line by the contact the file is named after, "
                  "then lines by others, and each file's last exchange is not kept");
}
