/*
 * Shows the shell's folder browser and turns the chosen item into a file-system path. The item is
 * freed through the shell allocator, which is obtained first and released at the end.
 */
#include "ui/folder_picker.h"

#include <shlobj.h>

bool pickFolder(HWND owner, const char* title, std::string& path) {
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) {
        return false;
    }
    // Both buffers are the MAX_PATH bytes the shell's ANSI calls write into.
    char displayName[MAX_PATH] = {};
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    bool picked = false;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item != nullptr) {
        char folder[MAX_PATH] = {};
        if (SHGetPathFromIDListA(item, folder)) {
            // Forces a terminator inside the buffer before the copy into `path`.
            folder[MAX_PATH - 1] = '\0';
            path = folder;
            picked = true;
        }
        // The item is freed whether or not a path was found, and the allocator is released on
        // every return after it was obtained.
        allocator->Free(item);
    }
    allocator->Release();
    return picked;
}
