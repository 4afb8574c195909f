// A settings file of any bytes through loadSettings, then saveSettings and a
// second load: a save never loses or changes a setting that the first load
// read. The exceptions are the profile format's own: a value it gives back
// without the quotes around it or without white space at its ends is not
// written back with them.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/bot.h"
#include "settings/settings_file.h"
#include "engine/text.h"
#include "support/fuzz_check.h"

namespace {

// A value as stored in the file (line breaks escaped) that the profile
// functions give back exactly as written.
bool survivesRewrite(const std::string& loaded, bool escaped) {
    return fuzz::isPlainProfileValue(escaped ? replaceAll(loaded, "\r\n", "\\r\\n") : loaded);
}

bool survivesRewrite(const Bot& bot) {
    if (!survivesRewrite(bot.settings().prependText, true) ||
        !survivesRewrite(bot.settings().appendText, true) ||
        !survivesRewrite(bot.settings().logFolders, false)) {
        return false;
    }
    for (const auto& [message, rule] : bot.rules().all()) {
        if (!survivesRewrite(message, false) || !survivesRewrite(rule.response, true)) {
            return false;
        }
    }
    return true;
}

// Every setting of `bot`, whole, so that two Bots compare through it.
std::string describe(const Bot& bot) {
    const auto whole = [](const std::string& value) {
        return fuzz::printable(value, std::string::npos);
    };
    std::string text = std::to_string(bot.settings().useLogs) +
                       std::to_string(bot.settings().loadOnStart) +
                       std::to_string(bot.settings().useSetResponses) +
                       " responses=" + std::to_string(bot.responseCount()) +
                       " curses=" + std::to_string(bot.curseCount()) +
                       " delay=" + std::to_string(bot.settings().replyDelay) +
                       " prepend=" + whole(bot.settings().prependText) +
                       " append=" + whole(bot.settings().appendText) +
                       " folder=" + whole(bot.settings().logFolders);
    for (const auto& [message, rule] : bot.rules().all()) {
        text += "\n  {" + whole(message) + " | " + whole(rule.response) + " | " +
                std::to_string(rule.mode) + "}";
    }
    return text;
}

void checkValueLengths(const Bot& bot, std::size_t fileSize, const std::string& detail) {
    // Each value is read whole from the file; unescaping only shortens. A
    // missing Folder is the one-byte default "0".
    fileSize = std::max<std::size_t>(fileSize, 1);
    bool fits = bot.settings().prependText.size() <= fileSize &&
                bot.settings().appendText.size() <= fileSize &&
                bot.settings().logFolders.size() <= fileSize;
    for (const auto& [message, rule] : bot.rules().all()) {
        fits = fits && message.size() <= fileSize && rule.response.size() <= fileSize;
    }
    fuzz::require(fits, "no loaded value is longer than the file", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string folder = fuzz::scratchFolder() + "/settings";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    fuzz::writeWholeFile(folder + "/tarvolenvoq.ini", text);

    Bot first;
    loadSettings(first, folder);
    const std::string loaded = describe(first);
    const std::string detail = "file: " + fuzz::printable(text, 400) + "\nloaded: " + loaded;
    checkValueLengths(first, text.size(), detail);

    saveSettings(first);
    fuzz::require(std::filesystem::is_regular_file(folder + "/tarvolenvoq.ini") &&
                      !std::filesystem::exists(folder + "/tarvolenvoq.ini.new"),
                  "a save leaves the settings file and no temporary file", detail);
    Bot second;
    loadSettings(second, folder);
    if (survivesRewrite(first)) {
        fuzz::require(describe(second) == loaded, "a save and a load give back every setting",
                      detail + "\nafter a save: " + describe(second));
    }
    return 0;
}
