// Builds the companion's Bot the way the plug-in builds its own at load, from
// the command line's options instead of the plug-in's directory.
#pragma once

#include <ostream>

#include "cli/options.h"
#include "engine/bot.h"

// Fills a newly constructed `bot`:
//  1. the settings file of `options` is read exactly as the plug-in reads its
//     own; no file, or one that cannot be read, gives the defaults (the latter
//     with a note on `err`);
//  2. a folder list given on the command line replaces the settings' one and
//     switches the learned replies on;
//  3. while learned replies are on, the logs of the folder list are loaded.
// The hints of cli/load_hints.h go to `err` on the way (a folder entry that
// cannot be listed among them; it adds nothing to the learned database).
// Nothing is written to any settings file.
void loadBot(const CompanionOptions& options, Bot& bot, std::ostream& err);

// The same without a word on the way, for a command that says what it finds
// in its own words (check): the same settings, folder list and logs.
void loadBotSilently(const CompanionOptions& options, Bot& bot);
