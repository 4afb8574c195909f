// Hosting of the preference page inside the host's preferences window: its
// announcement, the "prefsShow" and "prefsAction" events, and the creation and
// destruction of the page window (the dialog itself is ui/prefs_dialog.h).
#pragma once

#include <windows.h>

#include "plugin/host_api.h"

// The name the host knows the page by.
inline constexpr char kPrefsPageName[] = "Tarvolen Parleymatic";

// Sends "prefsInitialize" with the page name; the result is not used.
void announcePrefsPage();

// "prefsShow": for this page only (the exact name), writes the short name, the
// description and the Bot's page bitmap (null without a Bot) into the record,
// then shows the page (creating and placing it first if none exists) or hides
// it. A null record or another page's name leaves everything untouched.
void prefsShow(PrefsShowRecord* record);

// "prefsAction": codes 0 and 2 destroy an existing page; others do nothing.
void prefsAction(PrefsActionRecord* record);

// Creates a modeless dialog from template `templateId` of `module` with `parent`
// and `procedure` (creation parameter 0) and announces it with "dialogAdd".
// Returns the window, or null when the dialog could not be created (then nothing
// is sent). The caller owns the window and ends it with destroyPrefsPage.
HWND createPrefsPage(HMODULE module, int templateId, HWND parent, DLGPROC procedure);

// Sends "dialogRemove" for `page`, then destroys the window.
void destroyPrefsPage(HWND page);
