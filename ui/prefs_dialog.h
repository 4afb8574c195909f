// The preference page's dialog (template 101): its creation and its behaviour.
// The page is placed, shown, hidden and destroyed by plugin/prefs_hosting.h.
//
// The page reads the Bot (boundary/active_bot.h) once, when it is created.
// "Reset", "Reload", "&Set", "&Remove" and "Load on startup" act on the Bot at
// once; the rest of the page is taken into the Bot each time the page is
// hidden. "Reply settings..." opens the reply settings dialog
// (ui/reply_settings_dialog.h), whose OK runs the same commit hook. The page
// never writes the settings file. Without a Bot the page
// shows an irretrievable status and nothing on it touches the Bot. Runs on the
// host's user-interface thread.
#pragma once

#include <windows.h>

// Called after the page, being hidden, has been taken into the Bot (never
// without a Bot): the layer that hosts the page makes the rest of the plug-in
// follow (icons redrawn, queued replies dropped).
using PageCommitted = void (*)();

// Creates the page as a modeless child dialog of `parent` from the plug-in's
// module, not yet visible. `onCommitted` (null for none) is called after each
// commit. Returns the window, or null when the dialog could not be created.
// The caller owns the window and destroys it.
HWND createPrefsDialog(HWND parent, PageCommitted onCommitted);
