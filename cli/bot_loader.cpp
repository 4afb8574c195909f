#include "cli/bot_loader.h"

#include <string>

#include "engine/ingestion.h"
#include "platform/files.h"
#include "settings/settings_file.h"

namespace {

// Loads `file` (or, when `file` is null, nothing: the defaults) through the
// settings file's own loader, so that every rule of the settings file applies
// unchanged.
void loadCompanionSettings(const std::string* file, Bot& bot, std::ostream& err) {
    if (file == nullptr) {
        loadDefaultSettings(bot);
        return;
    }
    if (loadSettingsFile(bot, *file) != SettingsFileState::Read)
        err << "parley: cannot read the settings file \"" << *file << "\"; using the defaults\n";
}

// A folder that can be listed gives at least "." and ".."; the ingestion itself
// cannot tell a missing folder from one without logs, so the companion looks.
bool folderCanBeListed(const std::string& folder) {
    platform::DirectorySearch search(folder + "\\*");
    std::string name;
    return search.next(name);
}

void reportUnreadableFolders(const std::string& list, std::ostream& err) {
    for (const std::string& folder : splitFolderList(list)) {
        if (!folderCanBeListed(folder)) {
            err << "parley: cannot read the log folder \"" << folder << "\"\n";
        }
    }
}

}  // namespace

void loadBot(const CompanionOptions& options, Bot& bot, std::ostream& err) {
    loadCompanionSettings(options.hasSettingsFile ? &options.settingsFile : nullptr, bot, err);
    if (options.hasLogFolders) {
        bot.setLogFolders(options.logFolders);
        bot.setUseLogs(true);
    }
    if (bot.useLogs()) {
        reportUnreadableFolders(bot.logFolders(), err);
        bot.loadLogs();
    }
}
