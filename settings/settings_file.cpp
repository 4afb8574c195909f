// The settings file "tarvolenvoq.ini": read once into a new Bot at load,
// written afresh from it at unload, key by key through the profile functions.
//
// A save never leaves a half-written file under the real name: the new file is
// written whole under a temporary name beside the old one and then put in its
// place in one step, so a crash or power loss during unload keeps either the
// previous settings or the new ones.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/bot.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "settings/reply_options_file.h"

namespace {

constexpr const char* kFileName = "tarvolenvoq.ini";
constexpr const char* kTemporarySuffix = ".new";
constexpr const char* kMainSection = "Tarvolen";
constexpr const char* kRulesSection = "Set Responses";
constexpr std::size_t kValueBufferSize = 2048;

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kEscapedLineBreak = "\\r\\n";

std::string readValue(const std::string& path, const char* section, const std::string& key,
                      const char* fallback) {
    return platform::readProfileString(path, section, key, fallback, kValueBufferSize);
}

std::string escapeLineBreaks(const std::string& text) {
    return replaceAll(text, kLineBreak, kEscapedLineBreak);
}

std::string unescapeLineBreaks(const std::string& text) {
    return replaceAll(text, kEscapedLineBreak, kLineBreak);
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

void Bot::loadSettings(std::string directory) {
    settingsPath_ = directory + "\\" + kFileName;
    const std::string& path = settingsPath_;

    useLogs_ = readValue(path, kMainSection, "Use Logs", "0") == "1";
    loadOnStart_ = readValue(path, kMainSection, "Load On Start", "0") == "1";
    useSetResponses_ = readValue(path, kMainSection, "Use Set Responses", "0") == "1";
    appendText_ = unescapeLineBreaks(readValue(path, kMainSection, "Append Text", ""));
    prependText_ = unescapeLineBreaks(readValue(path, kMainSection, "Prepend Text", ""));
    // A value that is no number keeps the member as constructed; only a missing
    // key gives the file's default.
    parseNumber(readValue(path, kMainSection, "Response Count", "0"), responseCount_);
    parseNumber(readValue(path, kMainSection, "Curse Count", "0"), curseCount_);
    parseNumber(readValue(path, kMainSection, "Delay", "2000"), replyDelay_);
    logFolders_ = readValue(path, kMainSection, "Folder", "0");
    replyOptions_ = readReplyOptions(path, kMainSection);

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
        setResponses_[message] = rule;
    }
}

void Bot::saveSettings() {
    if (settingsPath_.empty())
        return;  // no settings were read, so none are written
    const std::string temporary = settingsPath_ + kTemporarySuffix;
    // A leftover of an interrupted save must not lend its keys to this one.
    platform::deleteFile(temporary);

    bool written = true;
    auto write = [&](const char* section, const std::string& key, const std::string& value) {
        written = platform::writeProfileString(temporary, section, key, value) && written;
    };
    write(kMainSection, "Use Logs", flagText(useLogs_));
    write(kMainSection, "Load On Start", flagText(loadOnStart_));
    write(kMainSection, "Use Set Responses", flagText(useSetResponses_));
    write(kMainSection, "Response Count", std::to_string(responseCount_));
    write(kMainSection, "Append Text", escapeLineBreaks(appendText_));
    write(kMainSection, "Prepend Text", escapeLineBreaks(prependText_));
    write(kMainSection, "Curse Count", std::to_string(curseCount_));
    write(kMainSection, "Delay", std::to_string(replyDelay_));
    write(kMainSection, "Folder", logFolders_);
    writeReplyOptions(replyOptions_, [&](const char* key, const std::string& value) {
        write(kMainSection, key, value);
    });
    std::size_t index = 0;
    for (const auto& [message, rule] : setResponses_) {
        if (readsBackEmpty(message))
            continue;
        write(kRulesSection, numberedKey("message", index), message);
        write(kRulesSection, numberedKey("response", index), escapeLineBreaks(rule.response));
        write(kRulesSection, numberedKey("exact", index), std::to_string(rule.mode));
        ++index;
    }

    // Only a whole new file may take the old one's place.
    if (!written || !platform::replaceFile(temporary, settingsPath_))
        platform::deleteFile(temporary);
}
