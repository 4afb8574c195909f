// The plug-in's section of the host's contact list: a group entry and two
// toggle entries, "Log Bot" (learned replies) and "Set Responses", whose icons
// show their switch. This file alone holds the section's and the entries'
// host identifiers; the icons come from boundary/bitmaps.h.
#pragma once

// The two toggle entries.
enum class Toggle { LogBot, SetResponses };

// Sends the four "listAddEntry" requests (section, group entry, "Log Bot",
// "Set Responses") and keeps the identifiers; nothing without a host entry.
// Needs the Bot for the icons. The "Log Bot" entry's menu data (a MenuLinkData
// and its text) is handed to the host, which gives it back with "menu-destroy".
// A double click ("list_leftDoubleClick") on a toggle entry flips its switch in
// the Bot, drops every queued reply unsent and redraws the entry's icon.
void addContactListSection();

// Removes the group entry and, when the host then counts no entry left in the
// section, the section itself (its identifier becomes -1).
void removeContactListSection();

// Sends "listUpdateIcon" for the entry of `toggle` with the icon of its switch;
// nothing without a Bot.
void updateToggleIcon(Toggle toggle);
