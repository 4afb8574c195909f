// The reply settings dialog (template 110): every reply setting of the
// settings file's key table (settings/settings_keys.h) in one modal dialog,
// opened from the preference page's "Reply settings..." button.
//
// The dialog shows the Bot's values (boundary/active_bot.h) when it opens.
// OK checks every field against its key's range; a value out of range is
// refused with the sentence the settings load gives for it, the field
// focused, and nothing taken. Otherwise the values reach the Bot at once and
// the commit hook runs, as when the page is committed; the settings file is
// written at unload with the rest. Cancel, Escape and the close box change
// nothing. "Which setting suits my logs?" runs the comparison of
// ui/settings_comparison.h on the Folder list's logs; "Use these settings"
// puts what it recommends into the fields. Runs on the host's user-interface
// thread.
#pragma once

#include <windows.h>


// What runs after OK took the values into the Bot (the preference page's
// commit hook: icons redrawn, queued replies dropped).
using SettingsCommitted = void (*)();

// Runs the dialog over `owner` until it is closed; nothing without a Bot.
// `onCommitted` (null for none) runs after OK took the values. True when OK
// took them.
bool runReplySettingsDialog(HWND owner, SettingsCommitted onCommitted);

// "unload": stops a comparison the dialog started (waiting for it) and ends
// an open dialog as Cancel does.
void closeReplySettingsDialog();
