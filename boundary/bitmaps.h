// The bitmaps the plug-in hands the host: the preference page's picture
// (bitmap 102, 48 x 48) and the two toggle icons (126 on, 103 off, 16 x 16).
// This file alone loads and deletes them; the host only borrows the handles.
// A bitmap that cannot be loaded is a null handle, passed on unchanged.
#pragma once

#include <windows.h>

// Loads the page's picture unless it is loaded already ("load").
void loadPageBitmap();

// The page's picture, null while none is loaded.
HBITMAP pageBitmap();

// Loads each toggle icon that is not loaded yet ("start").
void loadToggleIcons();

// The icon of a toggle entry whose switch is `on`; null while not loaded.
HBITMAP toggleIcon(bool on);

// Deletes every bitmap loaded above ("unload"); each handle becomes null.
void releaseBitmaps();
