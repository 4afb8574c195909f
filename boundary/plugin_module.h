// The library's own module: the dialog template and the bitmaps are loaded
// from it. This file alone holds it.
#pragma once

#include <windows.h>

// Stored by the library's entry point on every call, whatever the reason.
void rememberModule(HMODULE module);

// The module last stored; null before the entry point first ran.
HMODULE pluginModule();
