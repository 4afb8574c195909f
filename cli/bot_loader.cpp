#include "cli/bot_loader.h"

#include <string>

#include "cli/load_hints.h"
#include "platform/files.h"
#include "settings/settings_file.h"

namespace {

// Loads `file` (or, when `file` is null, nothing: the defaults) through the
// settings file's own loader, so that every rule of the settings file applies
// unchanged; a file that cannot be read is said on `err` when there is one.
void loadCompanionSettings(const std::string* file, Bot& bot, std::ostream* err) {
    if (file == nullptr) {
        loadDefaultSettings(bot);
        return;
    }
    if (loadSettingsFile(bot, *file) != SettingsFileState::Read && err != nullptr) {
        *err << "parley: cannot read the settings file \"" << *file << "\"; using the defaults\n";
    }
}

// A folder list given on the command line replaces the settings' one and
// switches the learned replies on.
void applyLogOption(const CompanionOptions& options, Bot& bot) {
    if (options.hasLogFolders) {
        bot.settings().logFolders = options.logFolders;
        bot.settings().useLogs = true;
    }
}

}  // namespace

void loadBot(const CompanionOptions& options, Bot& bot, std::ostream& err) {
    loadCompanionSettings(options.hasSettingsFile ? &options.settingsFile : nullptr, bot, &err);
    for (const std::string& warning : bot.settings().replyOptions.warnings) {
        err << "parley: settings: " << warning << "\n";
    }
    applyLogOption(options, bot);
    hintSettings(options, bot, err);
    if (bot.settings().useLogs) {
        hintLogFolders(bot, err);
        bot.learned().loadLogs(bot.settings().logFolders);
        hintLearned(bot, err);
    }
}

void loadBotSilently(const CompanionOptions& options, Bot& bot) {
    loadCompanionSettings(options.hasSettingsFile ? &options.settingsFile : nullptr, bot, nullptr);
    applyLogOption(options, bot);
    if (bot.settings().useLogs) {
        bot.learned().loadLogs(bot.settings().logFolders);
    }
}
