// The settings file, key by key through the profile functions.
//
// A save never leaves a half-written file under the real name: the new file is
// written whole under a temporary name beside the old one and then put in its
// place in one step, so a crash or power loss during unload keeps either the
// previous settings or the new ones.
#include "settings/settings_file.h"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/line_break.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

constexpr const char* kFileName = "tarvolenvoq.ini";
constexpr const char* kTemporarySuffix = ".new";
constexpr const char* kMainSection = "Tarvolen";
constexpr const char* kRulesSection = "Set Responses";
constexpr std::size_t kValueBufferSize = 2048;

constexpr const char* kEscapedLineBreak = "\\r\\n";

std::string readValue(const std::string& path, const char* section, const std::string& key,
                      const char* fallback) {
    return platform::readProfileString(path, section, key, fallback, kValueBufferSize);
}

std::string escapeLineBreaks(const std::string& text) {
    return replaceAll(text, std::string(kLineBreak), kEscapedLineBreak);
}

std::string unescapeLineBreaks(const std::string& text) {
    return replaceAll(text, kEscapedLineBreak, std::string(kLineBreak));
}

const char* flagText(bool on) {
    return on ? "1" : "0";
}

// Reads a decimal number as the C library's strtol/strtoul do on a 32-bit
// system: leading white space, an optional sign, then digits up to the first
// other character; a value too large for 32 bits gives the largest (or
// smallest) one. Only signed values take a minus sign: strtoul would turn a
// "Delay" of -5 into four billion milliseconds per byte, which no user means.
// False, with `value` untouched, when no digit follows.
bool parseDecimal(const std::string& text, bool signedValue, std::int64_t limit,
                  std::int64_t& value) {
    std::size_t pos = 0;
    while (pos < text.size() && isWhiteSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || (signedValue && text[pos] == '-'))) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return false;
    const std::int64_t bound = negative ? limit + 1 : limit;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > bound)
            magnitude = bound;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

template <typename Number>
bool parseNumber(const std::string& text, Number& value) {
    std::int64_t parsed = 0;
    if (!parseDecimal(text, std::is_signed_v<Number>, std::numeric_limits<Number>::max(), parsed))
        return false;
    value = static_cast<Number>(parsed);
    return true;
}

// Whether a phrase reads back from the file as an empty message, which ends the
// rule list on load: saved, it would hide every rule after it. A value ends at
// a NUL, CR or LF, loses the white space around it (^Z counts as white space)
// and then one pair of enclosing quotes.
bool readsBackEmpty(const std::string& message) {
    const char* const blanks = " \t\n\v\f\r\x1a";
    const std::string line = message.substr(0, message.find_first_of(std::string("\0\r\n", 3)));
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return true;
    const std::size_t last = line.find_last_not_of(blanks);
    const char quote = line[first];
    return last == first + 1 && (quote == '"' || quote == '\'') && line[last] == quote;
}

std::string numberedKey(const char* stem, std::size_t index) {
    return stem + std::to_string(index);
}

}  // namespace

void loadSettings(Bot& bot, const std::string& directory) {
    loadSettingsFile(bot, directory + "\\" + kFileName);
}

void loadSettingsFile(Bot& bot, const std::string& path) {
    bot.setSettingsPath(path);

    bot.setUseLogs(readValue(path, kMainSection, "Use Logs", "0") == "1");
    bot.setLoadOnStart(readValue(path, kMainSection, "Load On Start", "0") == "1");
    bot.setUseSetResponses(readValue(path, kMainSection, "Use Set Responses", "0") == "1");
    bot.setAppendText(unescapeLineBreaks(readValue(path, kMainSection, "Append Text", "")));
    bot.setPrependText(unescapeLineBreaks(readValue(path, kMainSection, "Prepend Text", "")));
    // A value that is no number keeps the Bot's own value; only a missing key
    // gives the file's default.
    std::int32_t responseCount = bot.responseCount();
    parseNumber(readValue(path, kMainSection, "Response Count", "0"), responseCount);
    bot.setResponseCount(responseCount);
    std::int32_t curseCount = bot.curseCount();
    parseNumber(readValue(path, kMainSection, "Curse Count", "0"), curseCount);
    bot.setCurseCount(curseCount);
    std::uint32_t replyDelay = bot.replyDelay();
    parseNumber(readValue(path, kMainSection, "Delay", "2000"), replyDelay);
    bot.setReplyDelay(replyDelay);
    bot.setLogFolders(readValue(path, kMainSection, "Folder", "0"));

    // The rules run from message0 up to the first missing or empty message; they
    // are taken as stored, without the checks of storeSetResponse.
    for (std::size_t i = 0;; ++i) {
        const std::string message = readValue(path, kRulesSection, numberedKey("message", i), "");
        if (message.empty())
            break;
        SetResponse rule;
        rule.message = message;
        rule.response =
            unescapeLineBreaks(readValue(path, kRulesSection, numberedKey("response", i), ""));
        parseNumber(readValue(path, kRulesSection, numberedKey("exact", i), "0"), rule.mode);
        bot.restoreSetResponse(rule);
    }
}

void saveSettings(const Bot& bot) {
    const std::string& path = bot.settingsPath();
    if (path.empty())
        return;  // no settings were read, so none are written
    const std::string temporary = path + kTemporarySuffix;
    // A leftover of an interrupted save must not lend its keys to this one.
    platform::deleteFile(temporary);

    bool written = true;
    auto write = [&](const char* section, const std::string& key, const std::string& value) {
        written = platform::writeProfileString(temporary, section, key, value) && written;
    };
    write(kMainSection, "Use Logs", flagText(bot.useLogs()));
    write(kMainSection, "Load On Start", flagText(bot.loadOnStart()));
    write(kMainSection, "Use Set Responses", flagText(bot.useSetResponses()));
    write(kMainSection, "Response Count", std::to_string(bot.responseCount()));
    write(kMainSection, "Append Text", escapeLineBreaks(bot.appendText()));
    write(kMainSection, "Prepend Text", escapeLineBreaks(bot.prependText()));
    write(kMainSection, "Curse Count", std::to_string(bot.curseCount()));
    write(kMainSection, "Delay", std::to_string(bot.replyDelay()));
    write(kMainSection, "Folder", bot.logFolders());
    std::size_t index = 0;
    for (const auto& [message, rule] : bot.setResponses()) {
        if (readsBackEmpty(message))
            continue;
        write(kRulesSection, numberedKey("message", index), message);
        write(kRulesSection, numberedKey("response", index), escapeLineBreaks(rule.response));
        write(kRulesSection, numberedKey("exact", index), std::to_string(rule.mode));
        ++index;
    }

    // Only a whole new file may take the old one's place.
    if (!written || !platform::replaceFile(temporary, path))
        platform::deleteFile(temporary);
}
