// The system's folder picker, for the page's "Browse..." button.
#pragma once

#include <windows.h>

#include <string>

// Shows the shell's folder picker owned by `owner`, rooted at the desktop,
// titled `title`, offering file-system folders only. True with the picked
// folder's file-system path in `path` (at most MAX_PATH - 1 bytes, the shell's
// own limit); false, leaving `path` alone, when the shell's allocator or the
// picker fails, the user cancels, or the pick has no file-system path.
bool pickFolder(HWND owner, const char* title, std::string& path);
