// The single Bot of the plug-in: created at "load", destroyed at "unload",
// null otherwise. This file alone creates, replaces and destroys it; the
// conversation and the preference page use it through activeBot().
#pragma once

#include "engine/bot.h"

// The Bot, or null when none exists (before "load", after "unload", or when it
// could not be created).
Bot* activeBot();

// Creates the Bot. With a directory it reads the settings file there and, when
// "Load On Start" is set, the chat logs; without one (null) the Bot keeps its
// initial values and has no settings file to write. A Bot that exists already
// is closed first (closeActiveBot), so that nothing it holds is lost. False,
// leaving no Bot, when memory runs out.
bool openActiveBot(const char* directory);

// Saves the settings (when they were read at "load") and destroys the Bot;
// nothing when there is none.
void closeActiveBot();
