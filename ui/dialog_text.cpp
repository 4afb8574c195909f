/*
 * Reads control and combo-list texts through the Windows ANSI calls, sizing each buffer from the
 * control's reported length rather than a fixed array. findListItemExact builds on listItemText to
 * compare whole items.
 */
#include "ui/dialog_text.h"

#include <algorithm>

std::string controlText(HWND dialog, int id, std::size_t limit) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        return {};
    }
    // The length is an upper bound (it may count a multi-byte text twice);
    // the copy reports what it really wrote.
    const int length = GetWindowTextLengthA(control);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(control, &text[0], length + 1);
    // A failed copy returns 0 or less and gives ""; otherwise the copied count drops the
    // terminator byte and the result is then cut to `limit`.
    text.resize(std::min(static_cast<std::size_t>(std::max(copied, 0)), limit));
    return text;
}

std::string listItemText(HWND comboBox, int index) {
    const LRESULT length = SendMessageA(comboBox, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendMessageA(comboBox, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    // The min keeps a larger reported count from growing the string past its buffer; CB_ERR, as
    // for a missing item, gives "".
    text.resize(copied == CB_ERR ? 0 : std::min(static_cast<std::size_t>(copied), text.size() - 1));
    return text;
}

int findListItemExact(HWND comboBox, const std::string& text) {
    const LRESULT count = SendMessageA(comboBox, CB_GETCOUNT, 0, 0);
    // On failure `count` is CB_ERR, which is negative, so the loop does not run and CB_ERR is
    // returned.
    for (int index = 0; index < count; ++index) {
        if (listItemText(comboBox, index) == text) {
            return index;
        }
    }
    return CB_ERR;
}
