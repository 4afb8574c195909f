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
//   [Set Responses]
//   message<i>=phrase       the rules, i = 0, 1, 2, ... up to the first missing
//   response<i>=text        or empty message<i>; response's CR LF kept as \r\n
//   exact<i>=N              the MatchMode (engine/match_mode.h)
//
// A missing key gives its default: "0" for the switches and counts, "" for the
// texts, 2000 for Delay, "0" for Folder. A number is read as strtol/strtoul
// read it; one that is no number leaves the Bot's own value. Values are read
// through the rules of the Win32 profile functions (platform/profile.h).
//
// Nothing here throws; a file that cannot be read or written gives the
// documented result below and is never made worse.
#pragma once

#include <string>

#include "engine/bot.h"

// Reads "<directory>\tarvolenvoq.ini" into `bot` and remembers its path for
// saveSettings; a missing file gives the defaults.
void loadSettings(Bot& bot, const std::string& directory);

// Reads the settings file at `path` (Windows-style) into `bot` and remembers
// the path for saveSettings; a missing file gives the defaults.
void loadSettingsFile(Bot& bot, const std::string& path);

// Writes `bot`'s settings afresh to the file it was loaded from; the previous
// file is replaced in one step, and kept whole when the new one cannot be
// written. Does nothing for a Bot that was never loaded from a file.
void saveSettings(const Bot& bot);
