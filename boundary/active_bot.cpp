#include "boundary/active_bot.h"

#include <new>

#include "settings/settings_file.h"

namespace {

Bot* bot = nullptr;

}  // namespace

Bot* activeBot() {
    return bot;
}

bool openActiveBot(const char* directory) {
    closeActiveBot();
    bot = new (std::nothrow) Bot();
    if (bot == nullptr) {
        return false;
    }
    if (directory != nullptr) {
        loadSettings(*bot, directory);
        if (bot->settings().loadOnStart) {
            bot->learned().loadLogs(bot->settings().logFolders);
        }
    }
    return true;
}

void closeActiveBot() {
    if (bot == nullptr) {
        return;
    }
    // A Bot that never read a settings file ("load" without a directory) has
    // none to write.
    if (!bot->settings().filePath.empty()) {
        saveSettings(*bot);
    }
    delete bot;
    bot = nullptr;
}
