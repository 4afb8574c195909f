// A look at the user's settings file for what would surprise them: values the
// plug-in cannot read, rules it can never use, folders it cannot learn from.
// The file is read once and loaded once, through the key table, by the
// plug-in's own load, so each finding describes what the plug-in really does
// with the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "settings/settings_finding.h"

// "key: text", the form in which every finding is printed.
std::string findingLine(const SettingsFinding& finding);

// A settings file read once: its bytes, the text the profile functions parse,
// and a Bot loaded from it as the plug-in loads its own (settings only, no
// logs), with the findings of that load.
struct ReadSettings {
    std::string path;  // as named
    SettingsFileState state = SettingsFileState::NotLoaded;
    bool isFolder = false;  // a folder stands under that name
    std::string contents;   // the file's bytes
    std::string text;       // as the profile functions parse them
    Bot bot;
    std::vector<SettingsFinding> loadFindings;
};

// Reads the file at `path` into `read` (a newly constructed one). False when
// it could not be read (missing, a folder, no permission).
bool readSettings(const std::string& path, ReadSettings& read);

// The sentence for a settings file that could not be read: "is a folder, not
// a settings file" or "cannot read the settings file".
std::string unreadableSettingsText(const ReadSettings& read);

// Findings any command that loads the file mentions: a file with no key of the
// [Tarvolen] section, and the findings of the settings load ("Use Logs=yes" is
// off, "Delay=abc" keeps 5000, "exact2=x" is 0) but for the reply settings'
// warnings, which the loader prints itself. Empty for a file that cannot be
// read (the loader reports that itself).
std::vector<SettingsFinding> valueFindings(const std::string& settingsFile);

// Relative "Folder" entries of `settingsFile` that the plug-in, which searches
// them from the messenger's current folder, reads from another folder than the
// one holding the settings file; `currentFolder` stands for the messenger's.
std::vector<SettingsFinding> relativeFolderFindings(const std::string& settingsFile,
                                                    const std::string& currentFolder);

// A typical reply's length for the Delay finding, and the wait from which the
// finding is made.
constexpr std::uint64_t kTypicalReplyBytes = 40;
constexpr std::uint64_t kLongWaitMs = 60 * 1000;

// Every finding of "parley check" for a file read by readSettings: a note when
// the file is saved as UTF-8 with a byte-order mark or as UTF-16; the value
// findings (with the reply settings'); the lines the plug-in never reads
// (settings/ignored_lines.h); then the rules (phrases with capitals, numbering
// gaps, repeated phrases, rules left unused, a response line the host can never
// take, and a note for an exact phrase), the prefix and suffix (blanks at an
// end the read drops, with the line to write instead; every line too long for
// the host), the log folders (entries with a blank at either end, relative
// ones, ones too long to search, missing ones, ones without logs; more than a
// few that add nothing summed up in one finding) and a Delay under which a
// typical reply waits a minute or more. Findings are problems unless marked as
// notes. A file that cannot be read is the one finding.
std::vector<SettingsFinding> reviewSettings(const ReadSettings& read,
                                            const std::string& currentFolder);
// The same for the file at `path`, read once here.
std::vector<SettingsFinding> reviewSettings(const std::string& path,
                                            const std::string& currentFolder);

// The findings of "Reply Journal" and "Journal Size": a value that reads as
// the default, and, while the journal is on, a journal the plug-in could not
// write beside the file. Part of reviewSettings; empty for a file that cannot
// be read.
std::vector<SettingsFinding> journalSettingFindings(const std::string& settingsFile);

// "1 min 20 s", "45 s", "850 ms": a wait for a person to read.
std::string readableWait(std::uint64_t milliseconds);
