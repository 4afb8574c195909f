// How a long companion command (eval, tune, report) shows how far it is and is
// stopped by Ctrl+C: one line on a terminal, rewritten in place and ended when
// the work ends; nothing at all into a file or a pipe.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <string>

// Whether `err` is this process's standard error and that is a terminal.
bool isTerminalError(const std::ostream& err);

// "held-out log files 120 of 5000 (2 %), about 1 min 30 s left": how far,
// and an estimate of the time left from the time taken so far (none before a
// step is done).
std::string progressText(std::size_t done, std::size_t total, const std::string& what,
                         double secondsSoFar);

// While it lives, Ctrl+C (SIGINT, or the console's Ctrl+C and Ctrl+Break)
// sets stopFlag() instead of ending the process; the previous handling comes
// back when it ends. One at a time: the flag is the process's one.
class StopOnInterrupt {
  public:
    StopOnInterrupt();
    ~StopOnInterrupt();
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

    const std::atomic<bool>* stopFlag() const;

  private:
    void (*previous_)(int) = nullptr;  // POSIX: the SIGINT handling before
};
