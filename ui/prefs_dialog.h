// The preference page's dialog procedure (dialog template 101). The page is
// created and destroyed by plugin/prefs_hosting.h; this is its behaviour.
#pragma once

#include <windows.h>

// Handles the page's messages; returns 0 for every message so that the dialog
// manager does the rest.
INT_PTR CALLBACK prefsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
