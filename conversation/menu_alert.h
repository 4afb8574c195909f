// The pop-up menu of the "Log Bot" entry and the tray alert its one item raises.
// Everything handed to the host here comes from the plug-in's own heap
// (plugin/host_text.h) and comes back to be released in a later event.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"

// Marker of the data of the "Click me for fun" item.
inline constexpr std::int32_t linkMarker = 4000;

// Host callback of the menu and its items; event names must match exactly.
//   "menu-open"        data: the entry's menu record; builds the one item and
//                      returns a pointer to it (0 when the menu's data is missing
//                      or its first word is not 0, or memory runs out)
//   "menu-select"      data: the chosen item; raises the alert when its data
//                      carries linkMarker; 0
//   "menu-open-finish" data: the list "menu-open" returned; releases the items
//                      and their texts (not their MenuLinkData); 0
//   "menu-destroy"     userData: a MenuLinkData; releases it and its text; 0
//   anything else      nothing; 0
int __cdecl onMenuEvent(int windowId, char* subwindow, char* event, void* data, void* userData);

// Sends "systraySetAlert" with `text`, `name` and onAlertEvent, `data` being the
// alert's callback data (handed back and released with "alert_destroy").
// Returns the host's result.
int raiseAlert(const char* name, const char* text, void* data);

// Host callback of the alert: "alert_destroy" releases the callback data (a text
// from raiseAlert's caller) when present; every event gives 0.
int __cdecl onAlertEvent(int windowId, char* subwindow, char* event, void* data, void* userData);
