// The keys of the settings file, in one table that the load, the save and the
// companion's check all follow: each key's section, name, kind, default and
// range, and how it reaches the Bot. Adding a key is adding one row to
// settings_keys.cpp (and its field to BotSettings, engine/bot_settings.h).
//
// The rules of [Set Responses] are a list, not fixed keys: rule i is the three
// keys "message<i>", "response<i>" and "exact<i>", whose patterns are the
// second table here.
//
// Nothing here fails or throws; the tables are static and live for the
// program's whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"

constexpr const char* kSettingsMainSection = "Tarvolen";
constexpr const char* kSettingsRulesSection = "Set Responses";

// The names of the keys that code outside the table asks for by name (the
// table's rows use these; every other key's name stands only in its row).
namespace setting_names {
constexpr const char* kUseLogs = "Use Logs";
constexpr const char* kLoadOnStart = "Load On Start";
constexpr const char* kUseSetResponses = "Use Set Responses";
constexpr const char* kAppendText = "Append Text";
constexpr const char* kPrependText = "Prepend Text";
constexpr const char* kDelay = "Delay";
constexpr const char* kFolder = "Folder";
constexpr const char* kSelection = "Selection";
constexpr const char* kMinSharedWords = "Min Shared Words";
constexpr const char* kMinScore = "Min Score";
constexpr const char* kLearnAcrossContacts = "Learn Across Contacts";
constexpr const char* kIgnoreContacts = "Ignore Contacts";
constexpr const char* kMaxRepliesPerContact = "Max Replies Per Contact";
constexpr const char* kReplyWindow = "Reply Window";
constexpr const char* kReplyJournal = "Reply Journal";
constexpr const char* kJournalSize = "Journal Size";
constexpr const char* kSkipRepeats = "Skip Repeats";
}  // namespace setting_names

// "Key=value", as the settings file writes a number: how the companion names
// a setting in what it prints ("Min Score=20").
std::string settingText(const char* key, std::uint64_t value);

// How a key's value is read and written.
enum class SettingKind {
    Switch,    // "1" is on, every other value off
    Signed,    // a signed 32-bit number as strtol reads it; no number keeps the Bot's value
    Unsigned,  // an unsigned 32-bit number as strtoul reads it, no minus sign; no
               // number keeps the Bot's value
    Text,      // keeps its line breaks: CR LF written as the four characters \r\n
    List,      // a line, ';'-separated where it lists; a line break written as a blank
    Whole,     // digits only, from 0 to the key's largest; any other value (and an empty
               // one) reads as the default, with a warning
};

// Which keys the save writes.
enum class SettingWrite {
    Always,
    WhenChanged,  // only a value that differs from the default: a file of default
                  // settings stays as it was
};

// How one key reaches the Bot: numbers (switches as 0 and 1) through `number`
// and `setNumber`, texts through `text` and `setText`; the other pair is null.
struct SettingAccess {
    std::int64_t (*number)(const Bot&) = nullptr;
    void (*setNumber)(Bot&, std::int64_t) = nullptr;
    std::string (*text)(const Bot&) = nullptr;
    void (*setText)(Bot&, const std::string&) = nullptr;
};

struct SettingKey {
    const char* section;
    const char* name;
    SettingKind kind;
    const char* fallback;   // the value of a missing key (of an empty one for Whole)
    std::uint32_t largest;  // Whole only
    SettingWrite write;
    SettingAccess access;
    std::uint32_t smallest = 0;  // Whole only: a smaller number reads as the default
    // What the reply settings dialog calls the key, with its access key ('&'
    // before the letter); null for the keys that dialog does not show.
    const char* label = nullptr;
};

// Every fixed key, in the order the save writes them.
const std::vector<SettingKey>& settingKeys();

// The row of `name` in `section` (compared as the profile functions compare
// names: trimmed, without regard to ASCII case), or null.
const SettingKey* findSettingKey(const std::string& section, const std::string& name);

// Digits only, at most `largest`, read into `value`; false otherwise (an empty
// text too). How a Whole value is read.
bool parseWhole(const std::string& text, std::uint32_t largest, std::int64_t& value);

// `text` as a value of Whole key `key`: digits only, from its smallest to its
// largest. False otherwise, `value` untouched.
bool readWholeSetting(const SettingKey& key, const std::string& text, std::int64_t& value);

// A value as a person can read it in a sentence: its first 40 bytes, each
// byte outside printable ASCII shown as '?', and "..." when it was longer.
std::string shownValue(const std::string& value);

// " is not a whole number from 0 to 100": the range of Whole key `key` as the
// sentences that refuse a value end.
std::string wholeRangeText(const SettingKey& key);

// The sentence that refuses `value` for Whole key `key`:
// "\"abc\" is not a whole number from 0 to 100". The load adds what it uses
// instead; the reply settings dialog shows it as it refuses a field.
std::string wholeRefusal(const SettingKey& key, const std::string& value);

// The three keys of one rule, in writing order.
enum class RulePart { Message, Response, Mode };

struct RuleKeyPattern {
    RulePart part;
    const char* stem;  // the key is the stem and the rule's index in decimal
    SettingKind kind;  // Message: List, Response: Text, Mode: Signed (engine/match_mode.h)
    const char* fallback;
};

const std::vector<RuleKeyPattern>& ruleKeyPatterns();

// The key of `part` of rule `index` ("message3").
std::string ruleKey(RulePart part, std::size_t index);

// True when `name` is one of the rule keys, the stem (any ASCII case) followed
// by an index written as ruleKey writes it (no sign, no leading zero); gives
// the part and the index.
bool parseRuleKey(const std::string& name, RulePart& part, std::size_t& index);
