// The plug-in's section of the host's contact list: a group entry and two
// toggle entries, "Log Bot" (learned replies) and "Set Responses", whose icons
// show their switch.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"

// Host identifiers of the section and its entries; -1 means none.
extern std::int32_t sectionId;
extern std::int32_t groupEntryId;
extern std::int32_t logBotEntryId;
extern std::int32_t setResponsesEntryId;

// Callback data texts that tell the two toggle entries apart.
inline constexpr char kLogBotData[] = "lb";
inline constexpr char kSetResponsesData[] = "sr";

// Sends the four "listAddEntry" requests (section, group entry, "Log Bot",
// "Set Responses") and keeps the identifiers. Needs the Bot for the icons. The
// "Log Bot" entry's menu data (a MenuLinkData and its text) is handed to the
// host, which gives it back with "menu-destroy".
void addContactListSection();

// Removes the group entry and, when the host then counts no entry left in the
// section, the section itself (sectionId becomes -1).
void removeContactListSection();

// Host callback of both toggle entries; reads `event` and `userData` (the data
// text) only. On "list_leftDoubleClick": flips the entry's switch in the Bot,
// drops every queued reply unsent and redraws the entry's icon. Returns 0.
int __cdecl onToggleEntryEvent(int windowId, char* subwindow, char* event, void* data,
                               void* userData);

// Sends "listUpdateIcon" for the entry named by `which` ("lb" or "sr") with the
// icon of its switch; any other text, or no Bot, does nothing.
void updateToggleIcon(const char* which);
