// The library's only exported functions and its entry point.
//
//   int plugin_main(char* event, void* data)  every life-cycle event; always 0
//   int plugin_version()                       the plug-in interface version, 1
//
// Both use the C calling convention and are exported undecorated (parleymatic.def
// lists exactly these two names).
#include <windows.h>

#include "boundary/plugin_module.h"
#include "plugin/event_dispatch.h"

extern "C" {

__declspec(dllexport) int __cdecl plugin_main(char* event, void* data) {
    dispatchEvent(event, data);
    return 0;
}

__declspec(dllexport) int __cdecl plugin_version() {
    return 1;
}

// Stores the module on every call, whatever the reason, and does nothing else:
// the host drives everything through plugin_main.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    rememberModule(instance);
    return TRUE;
}

}  // extern "C"
