// The contact table: the name the plug-in answers for each contact, filled from
// the host's contact list at every "start". This file alone holds the table;
// it lives as long as the library is in the process, and entries are never
// removed (setting the same name and network again replaces the value).
#pragma once

#include <string>

// Host callback of "contactlistEnumerate". Reads `event` and `data` only: with
// "enum_add" and a ContactRecord whose three texts are present, stores the
// contact when its normalised name, network and normalised mapped name are all
// non-empty. "enum_start", "enum_end" and anything else do nothing. Returns 0.
int __cdecl onContactListEnumerate(int windowId, char* subwindow, char* event, void* data,
                                   void* userData);

// The name to answer for the normalised contact `name` on `network` (the
// network exactly as the host gives it; both compared byte by byte): the
// mapped name the contact list gave, or `name` itself when it gave none.
std::string answerName(const std::string& name, const std::string& network);
