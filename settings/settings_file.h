// The settings file "tarvolenvoq.ini": read once into a new Bot when the
// plug-in loads, written afresh from it when the plug-in unloads; the companion
// reads any file of that form by its path. Plain INI text, lines ending CR LF:
//
//   [Tarvolen]
//   Use Logs=0|1            learned replies on (only "1" is on)
//   Load On Start=0|1       read the chat logs when the plug-in loads
//   Use Set Responses=0|1   the user's rules on
//   Response Count=N        messages answered (signed 32-bit)
//   Append Text=text        added after every reply line (CR LF kept as \r\n)
//   Prepend Text=text       put before every reply line (CR LF kept as \r\n)
//   Curse Count=N           kept and written back, never counted
//   Delay=N                 milliseconds per byte of a reply (unsigned 32-bit)
//   Folder=A;B;...          the chat-log folders
//   Selection=0|1           the opt-in reply settings (engine/reply_options.h),
//   Min Shared Words=N        written only when they differ from their
//   Learn Across Contacts=1|0 default; a value that is not a whole number in
//   Ignore Contacts=a;b       the key's range reads as the default, with a
//   Max Replies Per Contact=N warning in ReplyOptions::warnings
//   Reply Window=N
//   Reply Journal=0|1
//   Journal Size=N
//   [Set Responses]
//   message<i>=phrase       the rules, i = 0, 1, 2, ... up to the first missing
//   response<i>=text        or empty message<i>; response's CR LF kept as \r\n
//   exact<i>=N              the MatchMode (engine/match_mode.h)
//
// Every key's name, kind, default and range is one row of the table in
// settings/settings_keys.h, which the load and the save follow. A missing key
// gives its default. A number is read as strtol/strtoul read it; one that is
// no number leaves the Bot's own value. Values are read whole, whatever their
// length, with the rules of the Win32 profile functions (platform/profile_text.h) and
// written so that those rules give them back unchanged: a value with white
// space or a quote at either end stands in one pair of double quotes; a lone
// CR or LF in a text that keeps line breaks is saved as CR LF, and a line
// break in a phrase or the folder list as one blank (settings_file.cpp).
//
// Nothing here throws; a file that cannot be read or written gives the
// documented result below and is never made worse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/bot.h"
#include "settings/settings_finding.h"

// The settings file's name, in the plug-in's folder.
inline constexpr const char* kSettingsFileName = "tarvolenvoq.ini";

// Reads "<directory>\tarvolenvoq.ini" into `bot` as loadSettingsFile does.
SettingsFileState loadSettings(Bot& bot, const std::string& directory);

// Reads the settings file at `path` (Windows-style) into `bot`, reading the
// file once, and remembers the path and what was found for saveSettings. A
// missing file, or one that exists but cannot be read, gives the defaults;
// the result (also BotSettings::fileState) tells which.
SettingsFileState loadSettingsFile(Bot& bot, const std::string& path);

// The same, adding to `findings` (when not null) each value that does not read
// as it seems ("Use Logs=yes" is off, "Delay=abc" keeps the Bot's value,
// "Delay=250ms" reads 250, "Selection=2" reads as the default, "exact2=7" is no
// match mode), named by its key, in the order of the table.
SettingsFileState loadSettingsFile(Bot& bot, const std::string& path,
                                   std::vector<SettingsFinding>* findings);

// The same from `text`, the bytes of the file at `path` already read, found as
// `state` tells (empty text for a file Missing or Unreadable): one read of the
// file serves the caller and the load.
void loadSettingsText(Bot& bot, const std::string& path, const std::string& text,
                      SettingsFileState state, std::vector<SettingsFinding>* findings);

// Gives `bot` the values a missing settings file gives, without any file.
void loadDefaultSettings(Bot& bot);

// Writes `bot`'s settings afresh to the file it was loaded from, in one write
// to a temporary file that then replaces the previous file in one step; when
// the new file cannot be written whole, the previous one stays byte for byte.
// Does nothing for a Bot that was never loaded from a file, or whose file
// existed but could not be read at load (SettingsFileState::Unreadable).
void saveSettings(const Bot& bot);

// One key of the settings file with the value as it is written.
struct SettingsEntry {
    const char* section;
    std::string key;
    std::string value;
    bool asWritten = false;  // the file's own form of the value, kept as it stood
};

// The keys saveSettings writes for `bot`, in writing order, each value
// already in its written form (free of CR, LF and NUL). A value that reads
// back the same as the form the file held at load (BotSettings::writtenValues)
// is written in that form: the line the user wrote stays, blanks at its ends
// included, unless the value changed.
std::vector<SettingsEntry> settingsEntries(const Bot& bot);

// The name under which a key's written value is kept: "section]key", trimmed
// and with ASCII capitals lowered, as the profile functions compare names.
std::string writtenValueName(const std::string& section, const std::string& key);

// Each value of `text` (a settings file's bytes as the profile functions parse
// them) exactly as the file wrote it, blanks at its ends included, for the
// first section of each name and the first key of each name in it, as a read
// finds them; by writtenValueName.
std::unordered_map<std::string, std::string> writtenSettingsValues(const std::string& text);

// What a read of the profile functions gives for a value written as `written`
// (white space at its ends gone, then one pair of matching quotes).
std::string valueAsRead(const std::string& written);

// The whole text saveSettings writes for `bot`: the file the profile functions
// leave after writing settingsEntries(bot) one by one into a new file.
std::string settingsText(const Bot& bot);

// How the settings file reads a number: leading white space, an optional sign
// (a minus only when `signedValue`), then digits up to the first other byte,
// as strtol/strtoul do on a 32-bit system; a magnitude past `limit` gives
// `limit` (past limit + 1 when negative). Form tells whether digits were found
// and whether they ran to the end of the text.
struct DecimalReading {
    enum class Form { None, Leading, Whole };
    Form form = Form::None;
    std::int64_t value = 0;
};
DecimalReading readDecimal(const std::string& text, bool signedValue, std::int64_t limit);
