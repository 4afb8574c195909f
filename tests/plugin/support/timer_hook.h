// The plug-in's window timers under the test's hand: its imports of SetTimer
// and KillTimer are pointed at a table of timers that only expire when the
// test fires them. A walk can then tick the send timer as often as it likes,
// read the period the plug-in asked for, and never wait for the clock.
//
// One hook at a time (the replacement functions reach it through one pointer
// of this file). install() patches the import table of a module that is
// loaded; the patch goes with the module when it is freed. Used on the thread
// that drives the plug-in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace plugintest {

class TimerHook {
  public:
    struct Timer {
        UINT_PTR id = 0;
        UINT period = 0;
        TIMERPROC procedure = nullptr;
    };

    TimerHook();
    ~TimerHook();
    TimerHook(const TimerHook&) = delete;
    TimerHook& operator=(const TimerHook&) = delete;

    // Points `module`'s imports of SetTimer and KillTimer at this hook. False,
    // with nothing changed, when the module imports neither.
    bool install(HMODULE module);
    // Forgets every timer (the module they belong to was freed).
    void reset();

    // The timers set and not killed, oldest first.
    const std::vector<Timer>& pending() const { return pending_; }
    // Expires the oldest pending timer as the message loop would: its
    // procedure is called with its id. False when none is pending.
    bool fireOldest();
    // What the plug-in did that a timer of no window does not allow (a
    // window given, an unknown id killed), one line each; emptied by the call.
    std::vector<std::string> takeMisuse();

    // The replacement functions.
    UINT_PTR setTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure);
    BOOL killTimer(HWND window, UINT_PTR id);

  private:
    std::vector<Timer> pending_;
    std::vector<std::string> misuse_;
    UINT_PTR nextId_ = 0x7000;
};

}  // namespace plugintest
