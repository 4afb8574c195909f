// Texts of the preference page's controls, read at their real length so that no
// fixed buffer limits what a control can hold; the callers cut them where the
// page's settings have a size.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The text of control `id` of `dialog`, at most `limit` bytes (the first
// `limit` bytes of a longer text). "" when the control does not exist. For a
// combo box with an edit field this is the edit field's text.
std::string controlText(HWND dialog, int id, std::size_t limit);

// The whole text of item `index` of a combo box's list, "" when there is no
// such item.
std::string listItemText(HWND comboBox, int index);

// The index of the first item of a combo box's list whose text equals `text`
// byte for byte (CB_FINDSTRINGEXACT ignores case, which would mix up 'Hi' and
// 'hi'); CB_ERR when there is none.
int findListItemExact(HWND comboBox, const std::string& text);
