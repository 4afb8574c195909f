/*
 * Drives a modal dialog from a second thread while the thread that opened it sits in the dialog's
 * message loop. The driver polls that thread's windows for a visible standard dialog, acts on it,
 * and posts Cancel if the action leaves it open. Input goes in as posted messages, so it passes
 * through the dialog's own loop as a user's would. Work that must run on the dialog thread, such
 * as reading the focus, is handed over with a synchronous send to ThreadInvoker's message-only
 * window. Refusal boxes are found the same way as the dialog, with the dialog itself excluded,
 * then read and dismissed.
 */
#include "support/dialog_driver.h"

#include <chrono>
#include <thread>

namespace plugintest {

namespace {

// The open wait bounds how long driveDialog's driver looks for the dialog; the box wait bounds
// both the search for a refusal box and its closing; the poll is the sleep between window scans.
constexpr int kOpenTimeoutMs = 10000;
constexpr int kBoxTimeoutMs = 3000;
constexpr auto kPoll = std::chrono::milliseconds(10);

// Carries the search into, and the match out of, the EnumThreadWindows callback through its
// LPARAM; found stays null when nothing matched.
struct Search {
    const char* caption;
    HWND except;
    HWND found;
};

// #32770 is the window class of standard dialogs and message boxes, so this also finds the boxes a
// dialog opens; returning FALSE stops the enumeration at the first match.
BOOL CALLBACK findCaptioned(HWND window, LPARAM param) {
    Search& search = *reinterpret_cast<Search*>(param);
    char className[16] = {};
    char text[128] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, text, sizeof text);
    if (window != search.except && std::string(className) == "#32770" && IsWindowVisible(window) &&
        (search.caption == nullptr || search.caption == std::string(text))) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of `thread` captioned `caption` (any caption for null),
// other than `except`; null after `timeoutMs`.
HWND waitForDialog(DWORD thread, const char* caption, HWND except, int timeoutMs) {
    // Rescans the thread's top-level windows every 10 ms, because the dialog appears only once the
    // opening thread has created it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        Search search = {caption, except, nullptr};
        EnumThreadWindows(thread, findCaptioned, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            return search.found;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return nullptr;
}

// Room for the terminator is added, then the string is cut to the count actually copied.
std::string textOf(HWND window) {
    const int length = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, &text[0], length + 1)));
    return text;
}

// Keeps only the non-empty Static children, which is where a message box shows its text;
// enumeration always continues.
BOOL CALLBACK collectStatic(HWND child, LPARAM param) {
    char className[16] = {};
    GetClassNameA(child, className, sizeof className);
    const std::string text = textOf(child);
    if (std::string(className) == "Static" && !text.empty()) {
        reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
    }
    return TRUE;
}

constexpr UINT kRunWork = WM_APP + 40;
constexpr char kInvokerClass[] = "ParleyTestInvoker";

// lParam points at a std::function owned by the caller of ThreadInvoker::run; it stays alive
// because run sends rather than posts and blocks until this returns.
LRESULT CALLBACK invokerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunWork) {
        (*reinterpret_cast<const std::function<void()>*>(lParam))();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

DialogVisit driveDialog(const char* caption, const std::function<void()>& open,
                        const DialogAction& act) {
    DialogVisit visit;
    // Built on this thread, so its window belongs to the thread that will sit in the dialog's
    // loop; it lives only until driveDialog returns.
    const ThreadInvoker invoker;
    visit.dialogThread = &invoker;
    const DWORD thread = GetCurrentThreadId();
    std::thread driver([&] {
        HWND dialog = waitForDialog(thread, caption, nullptr, kOpenTimeoutMs);
        if (dialog == nullptr) {
            return;
        }
        visit.found = true;
        act(dialog, visit);
        // A dialog still visible 200 ms after the action gets a posted Cancel, so that open() can
        // return and the join below completes.
        if (IsWindow(dialog) && !waitClosed(dialog, 200)) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        }
    });
    // open() blocks in the modal loop on this thread until the dialog closes; if the dialog never
    // appears, the driver gives up after the open timeout.
    open();
    driver.join();
    return visit;
}

void pressOkCatchingRefusal(HWND dialog, DialogVisit& visit) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    // Posted, not sent, so the click is handled inside the dialog's loop while this thread watches
    // for a refusal box.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    HWND box = nullptr;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoxTimeoutMs);
    // Looks in 50 ms slices for another dialog on the same thread; a dialog that has closed ends
    // the wait early, since an accepted OK leaves no box.
    while (box == nullptr && IsWindow(dialog) && std::chrono::steady_clock::now() < end) {
        box = waitForDialog(thread, nullptr, dialog, 50);
    }
    if (box == nullptr) {
        return;
    }
    CaughtBox caught;
    caught.caption = textOf(box);
    caught.owner = GetWindow(box, GW_OWNER);
    EnumChildWindows(box, collectStatic, reinterpret_cast<LPARAM>(&caught.texts));
    visit.refusal = caught;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    waitClosed(box, kBoxTimeoutMs);
    // A short pause lets the dialog's loop settle its focus after the box closes, before the focus
    // is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The focus is the dialog thread's own: asked there.
    visit.dialogThread->run([&visit] { visit.focusedAfterRefusal = GetDlgCtrlID(GetFocus()); });
}

void pressKey(HWND dialog, WPARAM key) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // GetGUIThreadInfo reads the focus of the dialog's thread, which GetFocus on this thread
    // cannot see; with no focused control, the dialog itself gets the keys.
    GetGUIThreadInfo(thread, &info);
    HWND target = info.hwndFocus != nullptr ? info.hwndFocus : dialog;
    // lParam 1 is a repeat count of one; 0xC0000001 also sets the previous-state and transition
    // bits that mark a key release.
    PostMessageA(target, WM_KEYDOWN, key, 1);
    PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

ThreadInvoker::ThreadInvoker() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = invokerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kInvokerClass;
    RegisterClassA(&windowClass);  // fails harmlessly when registered already
    window_ = CreateWindowExA(0, kInvokerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
}

ThreadInvoker::~ThreadInvoker() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

void ThreadInvoker::run(const std::function<void()>& work) const {
    // A cross-thread send is delivered only when the owning thread retrieves messages, as its
    // modal loop does, so the work runs there and this call waits for it.
    SendMessageA(window_, kRunWork, 0, reinterpret_cast<LPARAM>(&work));
}

bool waitClosed(HWND dialog, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // A hidden window counts as closed, just as a destroyed one does.
    while (IsWindow(dialog) && IsWindowVisible(dialog)) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

}  // namespace plugintest
