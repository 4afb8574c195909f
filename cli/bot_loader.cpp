#include "cli/bot_loader.h"

#include <string>

#include "cli/load_hints.h"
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
    if (loadSettingsFile(bot, *file) != SettingsFileState::Read) {
        err << "parley: cannot read the settings file \"" << *file << "\"; using the defaults\n";
    }
}

}  // namespace

void loadBot(const CompanionOptions& options, Bot& bot, std::ostream& err) {
    loadCompanionSettings(options.hasSettingsFile ? &options.settingsFile : nullptr, bot, err);
    for (const std::string& warning : bot.settings().replyOptions.warnings) {
        err << "parley: settings: " << warning << "\n";
    }
    if (options.hasLogFolders) {
        bot.settings().logFolders = options.logFolders;
        bot.settings().useLogs = true;
    }
    hintSettings(options, bot, err);
    if (bot.settings().useLogs) {
        hintLogFolders(bot, err);
        bot.learned().loadLogs(bot.settings().logFolders);
        hintLearned(bot, err);
    }
}
