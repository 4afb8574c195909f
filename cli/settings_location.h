// Which settings file a command of the companion reads, by one rule for every
// command:
//  1. --settings FILE names it; a FILE that does not exist, or is a folder, is
//     an error (the command does not run);
//  2. else "tarvolenvoq.ini" in the current folder, when there is one (the
//     companion run in the plug-in's folder reads the plug-in's file);
//  3. else none: every setting has its default (said by the command that
//     builds a Bot, cli/load_hints.h, and by check in its own words).
// The file found in the current folder, and each error, is said on standard
// error in one line beginning "parley: ".
#pragma once

#include <ostream>

#include "cli/options.h"

// The exit code of a command whose named settings file is missing or a folder.
constexpr int kSettingsFileError = 1;

// Applies the rule to `options`: afterwards options.hasSettingsFile tells
// whether a file is to be read and options.settingsFile names it (as given,
// or "tarvolenvoq.ini" for the one of the current folder). Returns false,
// after one line on `err`, when a named file does not exist or is a folder.
bool locateSettingsFile(CompanionOptions& options, std::ostream& err);
