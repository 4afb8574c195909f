// The host's message loop: a plug-in's window timers and dialog messages are
// dispatched only while the thread that owns them pumps messages.
#pragma once

#include <functional>

namespace host {

// Milliseconds since an arbitrary fixed point, from the performance counter.
double nowMs();

// Dispatches this thread's messages for ms milliseconds.
void pumpFor(int ms);

// Dispatches messages until done() is true (checked after every message and at
// least every 10 ms) or timeoutMs have passed. Returns done()'s last value.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs);

}  // namespace host
