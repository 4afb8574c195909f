// The one-line hints the companion prints on standard error while it builds
// its Bot, so that a preview that answers nothing says why: no settings file,
// values that do not read as they seem, relative or empty log folders, no pair
// learned. Each hint is printed once, as "parley: ..." on one line; none
// changes what the Bot does.
#pragma once

#include <ostream>

#include "cli/options.h"
#include "engine/bot.h"

// After the settings are loaded (and --logs applied): the settings file's
// findings, the relative folders the plug-in reads from elsewhere, and that
// the plug-in would start without its logs when "Load On Start" is off.
void hintSettings(const CompanionOptions& options, const Bot& bot, std::ostream& err);

// Before the logs are loaded: each folder of the list that adds nothing, and
// why (missing, no .log file, logs only in its subfolders).
void hintLogFolders(const Bot& bot, std::ostream& err);

// After the logs are loaded: each log file that adds nothing or only a part of
// itself, and why (UTF-16, no line in the log format, unreadable, cut at an
// over-long line); in one line the files a full database left out; and that
// no pair was learned although logs were read.
void hintLearned(const Bot& bot, std::ostream& err);
