// The plug-in's global state: one instance of each for as long as the library
// is loaded into the host's process. Everything here is used on the host's
// user-interface thread only, without locks.
//
// The conversation globals (contact table, reply queue and send timer,
// contact-list identifiers) are declared with their subsystems and included
// below, so that one header shows the whole state.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/bot.h"
#include "plugin/host_api.h"

// The library's own module, stored by the entry point on every call; the
// dialog template and the bitmaps are loaded from it.
extern HMODULE moduleHandle;

// The single Bot: created at "load", destroyed at "unload"; null otherwise.
extern Bot* bot;

// The host's service entry: taken at "load", null again after "unload".
extern HostSend hostSend;

// Toggle icons (bitmaps 126 and 103, 16 x 16): loaded at "start", deleted at
// "unload"; null otherwise or when loading failed.
extern HBITMAP iconOn;
extern HBITMAP iconOff;

// The preference page window, null while none exists.
extern HWND prefsPage;

// Host registration identifiers; -1 means none.
extern std::int32_t editAliasId;
extern std::int32_t keyboardAliasId;  // nothing registers one; "stop" resets it
extern std::int32_t broadcastId;

#include "conversation/contact_list.h"
#include "conversation/contact_table.h"
#include "conversation/reply_queue.h"
