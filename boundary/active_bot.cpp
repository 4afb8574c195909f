#include "boundary/active_bot.h"

#include <new>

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
        bot->loadSettings(directory);
        if (bot->loadOnStart()) {
            bot->loadLogs();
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
    if (!bot->settingsPath().empty()) {
        bot->saveSettings();
    }
    delete bot;
    bot = nullptr;
}
