/*
 * Reads and writes the six reply options of the main section through functions supplied by the
 * caller, never touching the file itself. readReplyOptions starts from a default ReplyOptions and
 * replaces each number only when its text is all digits within the key's range, adding a warning
 * sentence otherwise. writeReplyOptions compares the options with a freshly built default
 * ReplyOptions and writes only the keys that differ.
 */
#include "settings/reply_options_file.h"

#include <cstdint>

namespace {

constexpr std::size_t kShownValueLength = 40;

struct NumberKey {
    const char* key;
    std::uint32_t ReplyOptions::*field;
    std::uint32_t largest;
};

constexpr const char* kSelection = "Selection";
constexpr const char* kMinSharedWords = "Min Shared Words";
constexpr const char* kLearnAcross = "Learn Across Contacts";
constexpr const char* kIgnoreContacts = "Ignore Contacts";
constexpr const char* kMaxReplies = "Max Replies Per Contact";
constexpr const char* kReplyWindow = "Reply Window";

// Upper bounds for parseWhole; a value above them is refused with a warning, not clamped.
constexpr std::uint32_t kMostSharedWords = 1000;
constexpr std::uint32_t kMostReplies = 1000000;
constexpr std::uint32_t kLongestWindow = 525600;  // a year of minutes

// The value as a person can read it in a warning: short, printable bytes only.
std::string shown(const std::string& value) {
    // Keeps bytes 32 to 126 only; every other byte becomes '?', and past 40 bytes the rest is cut
    // and "..." added.
    std::string text;
    for (std::size_t i = 0; i < value.size() && i < kShownValueLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        text += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    return value.size() > kShownValueLength ? text + "..." : text;
}

// Digits only, at most `largest`; false otherwise.
bool parseWhole(const std::string& text, std::uint32_t largest, std::uint32_t& value) {
    // No sign, space or decimal point is accepted: " 5" and "+5" fail, while "007" gives 7.
    if (text.empty()) {
        return false;
    }
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so number never passes largest by more than one digit and the
        // 64-bit value cannot overflow; with largest 1000, "1001" fails at its last digit.
        if (number > largest) {
            return false;
        }
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

void readNumber(const ValueReader& read, const char* key, std::uint32_t largest,
                std::uint32_t& value, std::vector<std::string>& warnings) {
    const std::string text = read(key);
    // An empty text, as for a missing key, keeps the default and adds no warning.
    if (text.empty()) {
        return;
    }
    std::uint32_t parsed = 0;
    if (parseWhole(text, largest, parsed)) {
        value = parsed;
        return;
    }
    // The warning reports value as it stands, which is the default, since the parsed number is
    // discarded; "Learn Across Contacts=2" warns that it is not a whole number from 0 to 1 and
    // names the default it uses.
    warnings.push_back("\"" + std::string(key) + "=" + shown(text) +
                       "\" is not a whole number from 0 to " + std::to_string(largest) +
                       "; using " + std::to_string(value));
}

}  // namespace

ReplyOptions readReplyOptions(const ValueReader& read) {
    ReplyOptions options;
    std::vector<std::string>& warnings = options.warnings;
    readNumber(read, kSelection, ReplyOptions::kTfidf, options.selection, warnings);
    readNumber(read, kMinSharedWords, kMostSharedWords, options.minSharedWords, warnings);
    // The switch goes through a 0 or 1 number so it shares readNumber's range check: "1" sets it,
    // "0" clears it and anything else keeps the default with a warning.
    std::uint32_t across = options.learnAcrossContacts ? 1 : 0;
    readNumber(read, kLearnAcross, 1, across, warnings);
    options.learnAcrossContacts = across == 1;
    // Taken as written, with no check; an absent key leaves it empty.
    options.ignoreContacts = read(kIgnoreContacts);
    readNumber(read, kMaxReplies, kMostReplies, options.maxRepliesPerContact, warnings);
    readNumber(read, kReplyWindow, kLongestWindow, options.replyWindowMinutes, warnings);
    return options;
}

void writeReplyOptions(
    const ReplyOptions& options,
    const std::function<void(const char* key, const std::string& value)>& write) {
    // Defaults come from a default-constructed ReplyOptions, so a change to a default changes
    // which keys a save writes.
    const ReplyOptions defaults;
    if (options.selection != defaults.selection) {
        write(kSelection, std::to_string(options.selection));
    }
    if (options.minSharedWords != defaults.minSharedWords) {
        write(kMinSharedWords, std::to_string(options.minSharedWords));
    }
    if (options.learnAcrossContacts != defaults.learnAcrossContacts) {
        // Written as "1" or "0", the only two texts readNumber accepts for this key.
        write(kLearnAcross, options.learnAcrossContacts ? "1" : "0");
    }
    if (options.ignoreContacts != defaults.ignoreContacts) {
        write(kIgnoreContacts, options.ignoreContacts);
    }
    if (options.maxRepliesPerContact != defaults.maxRepliesPerContact) {
        write(kMaxReplies, std::to_string(options.maxRepliesPerContact));
    }
    if (options.replyWindowMinutes != defaults.replyWindowMinutes) {
        write(kReplyWindow, std::to_string(options.replyWindowMinutes));
    }
}

std::vector<SettingsValue> learnedChoiceValues(const ReplyOptions& options) {
    // Both keys are returned even at their defaults, so an edit always writes them.
    return {{kSelection, std::to_string(options.selection)},
            {kMinSharedWords, std::to_string(options.minSharedWords)}};
}
