#include "ui/prefs_dialog.h"

// The page's controls are not wired yet: the dialog manager alone runs it.
INT_PTR CALLBACK prefsDialogProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}
