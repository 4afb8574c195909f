// The "/voq" chat alias.
#pragma once

#include "boundary/host_api.h"

// Host callback of the alias registration. Event names are compared without
// regard to ASCII case; only `event` and `data` are read.
//   "edit_aliasRequest"     data is an EditAliasRequest: typed text exactly "/voq"
//                           gets a new empty replacement text; 0 when replaced, else 1
//   "keyboard_aliasRequest" data is a KeyboardAliasRequest: the key byte 's' gets a
//                           new empty replacement text; 0 when replaced, else 1
//   "edit_aliasFree", "keyboard_aliasFree"
//                           data is a replacement text given out above; it is freed
//                           (null is allowed); 1
//   anything else           nothing; 1
// A null `data` with a request event replaces nothing and gives 1.
int __cdecl onAliasEvent(int windowId, char* subwindow, char* event, void* data, void* userData);
