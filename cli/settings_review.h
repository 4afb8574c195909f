// A look at the user's settings file for what would surprise them: values the
// plug-in cannot read, rules it can never use, folders it cannot learn from.
// Values are read with the same profile functions as the plug-in's own load,
// so each finding describes what the plug-in really does with the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/settings_finding.h"

// "key: text", the form in which every finding is printed.
std::string findingLine(const SettingsFinding& finding);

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

// Every finding of "parley check": a note when the file is saved as UTF-8 with
// a byte-order mark or as UTF-16; the value findings (with the reply
// settings'); the lines the plug-in never reads (settings/ignored_lines.h);
// then the rules (phrases with capitals, numbering gaps, repeated phrases,
// rules left unused, and a note for an exact phrase), a note for blanks at
// either end of the prefix or suffix, the log folders (entries with a blank at
// either end, relative ones, missing ones, ones without logs) and a Delay
// under which a typical reply waits a minute or more. Findings are problems
// unless marked as notes. A file that cannot be read is the one finding.
std::vector<SettingsFinding> reviewSettings(const std::string& settingsFile,
                                            const std::string& currentFolder);

// The findings of "Reply Journal" and "Journal Size": a value that reads as
// the default, and a journal the plug-in could not write beside the file.
// Part of reviewSettings; empty for a file that cannot be read.
std::vector<SettingsFinding> journalSettingFindings(const std::string& settingsFile);

// "1 min 20 s", "45 s", "850 ms": a wait for a person to read.
std::string readableWait(std::uint64_t milliseconds);
