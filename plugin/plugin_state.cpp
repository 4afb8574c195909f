/*
 * Defines the plug-in's global state at its empty start: null pointers and handles, -1
 * identifiers.
 */
#include "plugin/plugin_state.h"

HMODULE moduleHandle = nullptr;
Bot* bot = nullptr;
HostSend hostSend = nullptr;
HBITMAP iconOn = nullptr;
HBITMAP iconOff = nullptr;
HWND prefsPage = nullptr;
std::int32_t editAliasId = -1;
std::int32_t keyboardAliasId = -1;
std::int32_t broadcastId = -1;
