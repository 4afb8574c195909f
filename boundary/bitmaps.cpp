/*
 * Keeps three bitmap handles in statics, loading each from the plug-in module only while null and
 * nulling each after deletion, so loads and releases may repeat.
 */
#include "boundary/bitmaps.h"

#include "boundary/plugin_module.h"
#include "boundary/resource.h"

namespace {

HBITMAP page = nullptr;
HBITMAP iconOn = nullptr;
HBITMAP iconOff = nullptr;

// A failed load leaves the handle null, so a later call tries again.
void loadOnce(HBITMAP& bitmap, int id) {
    if (bitmap == nullptr) {
        bitmap = LoadBitmapA(pluginModule(), MAKEINTRESOURCEA(id));
    }
}

void deleteBitmap(HBITMAP& bitmap) {
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

}  // namespace

void loadPageBitmap() {
    loadOnce(page, IDB_PAGE);
}

HBITMAP pageBitmap() {
    return page;
}

void loadToggleIcons() {
    loadOnce(iconOn, IDB_TOGGLE_ON);
    loadOnce(iconOff, IDB_TOGGLE_OFF);
}

HBITMAP toggleIcon(bool on) {
    return on ? iconOn : iconOff;
}

void releaseBitmaps() {
    deleteBitmap(page);
    deleteBitmap(iconOn);
    deleteBitmap(iconOff);
}
