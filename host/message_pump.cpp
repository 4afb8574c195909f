#include "host/message_pump.h"

#include <windows.h>

namespace host {

double nowMs() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

namespace {

void dispatchPending() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

}  // namespace

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const double deadline = nowMs() + timeoutMs;
    for (;;) {
        dispatchPending();
        if (done()) {
            return true;
        }
        const double left = deadline - nowMs();
        if (left <= 0) {
            return done();
        }
        // Wake on any new message, or after a short slice so that done() is
        // polled even when it depends on something other than a message.
        DWORD slice = left < 10 ? static_cast<DWORD>(left) + 1 : 10;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
    }
}

void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}

}  // namespace host
