// The settings file, read whole once and written whole once.
//
// Reading: the file's text is parsed once and every key looked up in it with
// the rules of the profile functions (platform/profile_text.h), so each value
// is exactly what GetPrivateProfileStringA would give, at a cost linear in the
// file's size. A file the system decodes first (one that opens with a
// byte-order mark) is read through the profile functions themselves.
//
// Writing: every value is written so that the profile functions read back
// exactly the bytes the Bot holds:
//   - a value that starts or ends with white space (9-13, 32, 26), or that
//     starts and ends with the same quote, is written inside one pair of
//     double quotes, which the reading strips again;
//   - no value holds a raw CR or LF, which would end its line and turn the
//     rest into keys of its own. In the texts that keep line breaks (Append
//     Text, Prepend Text, the responses) a lone CR or LF becomes CR LF, the
//     break reply lines are cut at, and every CR LF is written as the four
//     characters \r\n; in a phrase and in the folder list, which files have
//     always held as they stand, every line break (CR LF, CR or LF) becomes
//     one blank;
//   - a value ends at a NUL byte, as every profile value does.
// The text is built in one pass and is byte for byte the file the profile
// functions would leave after writing the same keys one by one.
//
// A save never leaves a half-written file under the real name: the new file is
// written whole under a temporary name beside the old one and then put in its
// place in one step, so a crash, a full disk or a power loss during unload
// keeps either the previous settings or the new ones.
#include "settings/settings_file.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/line_break.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_text.h"
#include "settings/reply_options_file.h"

namespace {

constexpr const char* kFileName = "tarvolenvoq.ini";
constexpr const char* kTemporarySuffix = ".new";
constexpr const char* kMainSection = "Tarvolen";
constexpr const char* kRulesSection = "Set Responses";
// A value is kept to its first kLongestValue bytes. It is read with room for
// the pair of quotes a saved value may stand in, so that a value of that
// length written in quotes comes back whole; the quotes are gone once read.
constexpr std::size_t kLongestValue = kLongestSettingsValue;
constexpr std::size_t kReadBufferSize = kLongestValue + 1 + 2;

constexpr const char* kEscapedLineBreak = "\\r\\n";

// The values of one settings file: looked up in its text parsed once, or,
// for a text the system decodes first, asked of the profile functions.
class SettingsValues {
  public:
    SettingsValues(const std::string& path, const std::string& text) : path_(path) {
        if (!platform::profileTextIsDecoded(text)) {
            parsed_.emplace(text);
        }
    }
    std::string read(const char* section, const std::string& key, const char* fallback) const {
        std::string value =
            parsed_ ? parsed_->read(section, key, fallback, kReadBufferSize)
                    : platform::readProfileString(path_, section, key, fallback, kReadBufferSize);
        if (value.size() > kLongestValue) {
            value.resize(kLongestValue);
        }
        return value;
    }

  private:
    std::string path_;
    std::optional<platform::ProfileReader> parsed_;
};

std::string cutAtNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

// Every line break (CR LF, lone CR, lone LF) replaced by `replacement`.
std::string replaceLineBreaks(const std::string& text, const std::string& replacement) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            result += replacement;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

// A text that keeps its line breaks, every one as CR LF escaped.
std::string escapeLineBreaks(const std::string& text) {
    return replaceLineBreaks(cutAtNul(text), kEscapedLineBreak);
}

// A text that files hold as it stands: its line breaks become blanks.
std::string flattenLineBreaks(const std::string& text) {
    return replaceLineBreaks(cutAtNul(text), " ");
}

// `value` (free of CR, LF and NUL) as it must stand in the file for the
// profile functions to read it back unchanged: they strip the white space at
// either end and then one pair of matching quotes.
std::string protectEnds(const std::string& value) {
    if (value.empty()) {
        return value;
    }
    const char first = value.front();
    const char last = value.back();
    const bool quoted = value.size() >= 2 && (first == '"' || first == '\'') && last == first;
    if (platform::isProfileSpace(first) || platform::isProfileSpace(last) || quoted) {
        return '"' + value + '"';
    }
    return value;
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
    const DecimalReading reading = readDecimal(text, signedValue, limit);
    if (reading.form == DecimalReading::Form::None) {
        return false;
    }
    value = reading.value;
    return true;
}

template <typename Number>
bool parseNumber(const std::string& text, Number& value) {
    std::int64_t parsed = 0;
    if (!parseDecimal(text, std::is_signed_v<Number>, std::numeric_limits<Number>::max(), parsed)) {
        return false;
    }
    value = static_cast<Number>(parsed);
    return true;
}

std::string numberedKey(const char* stem, std::size_t index) {
    return stem + std::to_string(index);
}

void applySettings(Bot& bot, const SettingsValues& file) {
    bot.setUseLogs(file.read(kMainSection, "Use Logs", "0") == "1");
    bot.setLoadOnStart(file.read(kMainSection, "Load On Start", "0") == "1");
    bot.setUseSetResponses(file.read(kMainSection, "Use Set Responses", "0") == "1");
    bot.setAppendText(unescapeLineBreaks(file.read(kMainSection, "Append Text", "")));
    bot.setPrependText(unescapeLineBreaks(file.read(kMainSection, "Prepend Text", "")));
    // A value that is no number keeps the Bot's own value; only a missing key
    // gives the file's default.
    std::int32_t responseCount = bot.responseCount();
    parseNumber(file.read(kMainSection, "Response Count", "0"), responseCount);
    bot.setResponseCount(responseCount);
    std::int32_t curseCount = bot.curseCount();
    parseNumber(file.read(kMainSection, "Curse Count", "0"), curseCount);
    bot.setCurseCount(curseCount);
    std::uint32_t replyDelay = bot.replyDelay();
    parseNumber(file.read(kMainSection, "Delay", "2000"), replyDelay);
    bot.setReplyDelay(replyDelay);
    bot.setLogFolders(file.read(kMainSection, "Folder", "0"));
    bot.setReplyOptions(
        readReplyOptions([&](const char* key) { return file.read(kMainSection, key, ""); }));

    // The rules run from message0 up to the first missing or empty message; they
    // are taken as stored, without the checks of storeSetResponse.
    for (std::size_t i = 0;; ++i) {
        const std::string message = file.read(kRulesSection, numberedKey("message", i), "");
        if (message.empty()) {
            break;
        }
        SetResponse rule;
        rule.message = message;
        rule.response =
            unescapeLineBreaks(file.read(kRulesSection, numberedKey("response", i), ""));
        parseNumber(file.read(kRulesSection, numberedKey("exact", i), "0"), rule.mode);
        bot.restoreSetResponse(rule);
    }
}

}  // namespace

std::vector<SettingsEntry> settingsEntries(const Bot& bot) {
    std::vector<SettingsEntry> entries;
    entries.reserve(9 + 3 * bot.setResponses().size());
    auto add = [&](const char* section, std::string key, const std::string& value) {
        entries.push_back(SettingsEntry{section, std::move(key), protectEnds(value)});
    };
    add(kMainSection, "Use Logs", flagText(bot.useLogs()));
    add(kMainSection, "Load On Start", flagText(bot.loadOnStart()));
    add(kMainSection, "Use Set Responses", flagText(bot.useSetResponses()));
    add(kMainSection, "Response Count", std::to_string(bot.responseCount()));
    add(kMainSection, "Append Text", escapeLineBreaks(bot.appendText()));
    add(kMainSection, "Prepend Text", escapeLineBreaks(bot.prependText()));
    add(kMainSection, "Curse Count", std::to_string(bot.curseCount()));
    add(kMainSection, "Delay", std::to_string(bot.replyDelay()));
    add(kMainSection, "Folder", flattenLineBreaks(bot.logFolders()));
    writeReplyOptions(bot.replyOptions(), [&](const char* key, const std::string& value) {
        add(kMainSection, key, flattenLineBreaks(value));
    });
    std::size_t index = 0;
    for (const auto& [message, rule] : bot.setResponses()) {
        const std::string phrase = flattenLineBreaks(message);
        // An empty message would end the rule list on load and hide every
        // rule after it.
        if (phrase.empty()) {
            continue;
        }
        add(kRulesSection, numberedKey("message", index), phrase);
        add(kRulesSection, numberedKey("response", index), escapeLineBreaks(rule.response));
        add(kRulesSection, numberedKey("exact", index), std::to_string(rule.mode));
        ++index;
    }
    return entries;
}

std::string settingsText(const Bot& bot) {
    platform::ProfileWriter writer;
    for (const SettingsEntry& entry : settingsEntries(bot)) {
        writer.write(entry.section, entry.key, entry.value);
    }
    return writer.text();
}

SettingsFileState loadSettings(Bot& bot, const std::string& directory) {
    return loadSettingsFile(bot, directory + "\\" + kFileName);
}

SettingsFileState loadSettingsFile(Bot& bot, const std::string& path) {
    std::string text;
    SettingsFileState state = SettingsFileState::Read;
    if (!platform::readFile(path, text)) {
        state =
            platform::pathExists(path) ? SettingsFileState::Unreadable : SettingsFileState::Missing;
        text.clear();
    }
    bot.setSettingsFile(path, state);
    applySettings(bot, SettingsValues(path, text));
    return state;
}

void loadDefaultSettings(Bot& bot) {
    applySettings(bot, SettingsValues(std::string(), std::string()));
}

void saveSettings(const Bot& bot) {
    const std::string& path = bot.settingsPath();
    // No settings were read, so none are written; and a file that was there
    // but could not be read holds settings this Bot never saw.
    if (path.empty() || bot.settingsFileState() == SettingsFileState::Unreadable ||
        bot.settingsFileState() == SettingsFileState::NotLoaded) {
        return;
    }
    const std::string temporary = path + kTemporarySuffix;
    // Only a whole new file may take the old one's place.
    if (!platform::writeFile(temporary, settingsText(bot)) ||
        !platform::replaceFile(temporary, path)) {
        platform::deleteFile(temporary);
    }
}

DecimalReading readDecimal(const std::string& text, bool signedValue, std::int64_t limit) {
    DecimalReading reading;
    std::size_t pos = 0;
    while (pos < text.size() && isWhiteSpace(text[pos])) {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || (signedValue && text[pos] == '-'))) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9') {
        return reading;
    }
    const std::int64_t bound = negative ? limit + 1 : limit;
    std::int64_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        if (magnitude > bound) {
            magnitude = bound;
        }
    }
    reading.value = negative ? -magnitude : magnitude;
    reading.form = pos == text.size() ? DecimalReading::Form::Whole : DecimalReading::Form::Leading;
    return reading;
}
