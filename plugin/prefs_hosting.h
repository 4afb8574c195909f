// Hosting of the preference page inside the host's preferences window: its
// announcement, the "prefsShow" and "prefsAction" events, and the creation and
// destruction of the page window (the dialog itself is ui/prefs_dialog.h).
// This file alone holds the page window.
#pragma once

#include "boundary/host_api.h"

// Sends "prefsInitialize" with the page name; the result is not used.
void announcePrefsPage();

// "prefsShow": for this page only (the exact name "Tarvolen Parleymatic"),
// writes the short name, the description and the page bitmap (null without
// one) into the record, then shows the page (creating it at the record's place
// and announcing it with "dialogAdd" first if none exists) or hides it. A null
// record or another page's name leaves everything untouched. After
// closePrefsPage no page is created until reopenPrefsPage.
void prefsShow(PrefsShowRecord* record);

// "prefsAction": codes 0 and 2 destroy an existing page ("dialogRemove", then
// the window); others do nothing.
void prefsAction(PrefsActionRecord* record);

// "unload": destroys a page that still exists, and lets no page be created
// until reopenPrefsPage: the host could never be told of it.
void closePrefsPage();

// "load": pages may be created again.
void reopenPrefsPage();
