// Driving a modal dialog the plug-in opens: a second thread waits for the
// dialog to appear on the thread that opened it, acts on its controls as a
// user would (typing, clicking, keys) while the dialog's own message loop
// runs, and closes it; the message boxes the dialog opens in turn are caught,
// read and dismissed.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "support/page_driver.h"

namespace plugintest {

// Runs work on the thread that made it while that thread sits in a modal
// dialog's loop, as the host's own events reach the plug-in then: the
// driving thread hands the work over and waits for it.
class ThreadInvoker {
  public:
    ThreadInvoker();  // on the thread that will run the work
    ~ThreadInvoker();
    ThreadInvoker(const ThreadInvoker&) = delete;
    ThreadInvoker& operator=(const ThreadInvoker&) = delete;
    void run(const std::function<void()>& work) const;

  private:
    HWND window_ = nullptr;
};

// What a driven dialog showed while it was open.
struct DialogVisit {
    bool found = false;                           // the dialog opened
    std::optional<CaughtBox> refusal;             // the first box it opened over itself
    int focusedAfterRefusal = 0;                  // the control id focused once that box closed
    const ThreadInvoker* dialogThread = nullptr;  // the dialog's thread, while it is driven
};

// Acts on the open dialog; runs on the driving thread. The dialog stays open
// afterwards unless the action closes it.
using DialogAction = std::function<void(HWND dialog, DialogVisit& visit)>;

// Runs `open` (which opens the dialog captioned `caption` and returns when it
// closes) on this thread while `act` drives it from another; a dialog still
// open after `act` is cancelled.
DialogVisit driveDialog(const char* caption, const std::function<void()>& open,
                        const DialogAction& act);

// Presses OK and, when the dialog refuses with a box over itself, records the
// box, presses its OK and the control then focused; the dialog stays open
// after a refusal.
void pressOkCatchingRefusal(HWND dialog, DialogVisit& visit);

// A key pressed and released on the focused control of `dialog` (Enter,
// Escape), through the dialog's message loop as a user's key goes.
void pressKey(HWND dialog, WPARAM key);

// Waits until `dialog` is gone; false after `timeoutMs`.
bool waitClosed(HWND dialog, int timeoutMs);

}  // namespace plugintest
