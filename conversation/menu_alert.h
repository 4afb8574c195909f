// The pop-up menu of the "Log Bot" entry: the item that raises the tray alert,
// and "What did the bot say?", which opens the journal window.
// Everything handed to the host here comes from the plug-in's own heap
// (boundary/host_text.h) and comes back to be released in a later event.
#pragma once

// Host callback of the menu and its items; event names must match exactly.
//   "menu-open"        data: the entry's menu record; builds the two items
//                      ("Click me for fun", then "What did the bot say?") and
//                      returns a pointer to the first (0 when the menu's data
//                      is missing or its first word is not 0, or memory runs
//                      out)
//   "menu-select"      data: the chosen item; raises the alert when its data
//                      carries the first item's marker (4000): "systraySetAlert"
//                      "tarvolen", "Tarvolen VOQ!", with a copy of the maker's
//                      page as the alert's data, released when the alert's
//                      callback gets "alert_destroy"; runs the journal opener
//                      when it carries the second item's (4001); 0
//   "menu-open-finish" data: the list "menu-open" returned; releases the items
//                      and their texts (not their MenuLinkData); 0
//   "menu-destroy"     userData: a MenuLinkData; releases it and its text; 0
//   anything else      nothing; 0
// What "What did the bot say?" runs (the layer above gives the journal
// window's opener at "start"); null: nothing.
using JournalOpener = void (*)();
void setJournalOpener(JournalOpener open);

int __cdecl onMenuEvent(int windowId, char* subwindow, char* event, void* data, void* userData);
