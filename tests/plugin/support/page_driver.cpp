/*
 * Drives a dialog page through plain Win32 calls and catches the modal boxes it opens. The reading
 * helpers fetch a control's text, check state and combo items by control id, and the action
 * helpers send the messages a user's input would. ModalCatcher starts a second thread that polls
 * the constructing thread's top-level windows for a visible dialog box. It records the first box,
 * counts later ones, and hands each new box to the responder, whose posted answer is handled by
 * the box's own modal loop. caught() must be called after the action, because it joins the watcher
 * before box_ is read.
 */
#include "support/page_driver.h"

#include <chrono>
#include <cstring>

namespace plugintest {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// The buffer gets one extra byte for the terminating NUL. It is then cut to the count
// GetWindowTextA reports, which can be shorter than the length asked for first.
std::string windowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) {
        return "";
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, &text[0], length + 1)));
    return text;
}

// GetClassNameA truncates to 63 bytes plus the NUL, and the zero-filled buffer gives "" if the
// call fails.
std::string className(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// CB_GETLBTEXTLEN gives the length without the NUL, so the buffer is one byte longer and is cut
// back afterwards; a bad index gives "".
std::string comboItemText(HWND combo, int index) {
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR) {
        return "";
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// EnumChildWindows callback, where `param` is the vector to fill. Returning TRUE continues the
// walk over every descendant, so statics nested in group controls are collected too.
BOOL CALLBACK collectStaticText(HWND child, LPARAM param) {
    if (className(child) == "Static") {
        std::string text = windowText(child);
        if (!text.empty()) {
            reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
        }
    }
    return TRUE;
}

// EnumThreadWindows callback. It stores the first visible dialog-class window in the HWND that
// `param` points to, then returns FALSE to end the walk.
BOOL CALLBACK findModalBox(HWND window, LPARAM param) {
    if (className(window) == "#32770" && IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string itemText(HWND page, int id) {
    return windowText(GetDlgItem(page, id));
}

bool isChecked(HWND page, int id) {
    return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

bool isEnabled(HWND page, int id) {
    return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}

std::vector<std::string> listItems(HWND page, int comboId) {
    HWND combo = GetDlgItem(page, comboId);
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        items.push_back(comboItemText(combo, i));
    }
    return items;
}

void typeText(HWND page, int id, const std::string& text) {
    SetDlgItemTextA(page, id, text.c_str());
}

void click(HWND page, int id) {
    SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
}

bool selectListItem(HWND page, int comboId, const std::string& text) {
    HWND combo = GetDlgItem(page, comboId);
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        if (comboItemText(combo, i) != text) {
            continue;
        }
        SendMessageA(combo, CB_SETCURSEL, i, 0);
        // CB_SETCURSEL sends no notification, so the page's WM_COMMAND handler is called directly
        // with CBN_SELCHANGE and the combo handle, as the control itself would send it.
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        return true;
    }
    return false;
}

void ModalCatcher::pressOk(HWND box) {
    // Posted rather than sent, so the watcher never waits on the watched thread; the box's modal
    // loop dispatches it as an OK press.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

void ModalCatcher::pressCancel(HWND box) {
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

ModalCatcher::ModalCatcher(Responder respond)
    : thread_(GetCurrentThreadId()), respond_(std::move(respond)) {
    // thread_ and respond_ are already set here, and watch() reads both from its first pass.
    watcher_ = std::thread([this] { watch(); });
}

ModalCatcher::~ModalCatcher() {
    caught();
}

// Setting stop_ and joining means box_ and extra_ are read only after the watcher has stopped
// writing them. On the destructor's second call the thread is no longer joinable, so the join is
// skipped.
std::optional<CaughtBox> ModalCatcher::caught() {
    stop_ = true;
    if (watcher_.joinable()) {
        watcher_.join();
    }
    return box_;
}

void ModalCatcher::watch() {
    // The action runs on the watched thread, inside the box's own message loop
    // while the box is open; this thread only looks and answers.
    HWND last = nullptr;
    while (!stop_) {
        HWND box = nullptr;
        EnumThreadWindows(thread_, findModalBox, reinterpret_cast<LPARAM>(&box));
        // `last` keeps an open box from being reported again on every 10 ms poll; only a different
        // handle counts as a new box.
        if (box != nullptr && box != last) {
            CaughtBox seen;
            seen.caption = windowText(box);
            seen.owner = GetWindow(box, GW_OWNER);
            EnumChildWindows(box, collectStaticText, reinterpret_cast<LPARAM>(&seen.texts));
            if (box_) {
                ++extra_;
            } else {
                box_ = seen;
            }
            last = box;
            // The responder runs after the record is taken, so the caption and texts are those
            // from before the box was dismissed.
            respond_(box);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace plugintest
