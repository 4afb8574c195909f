/*
 * Shows how far a long command is and lets Ctrl+C stop it. StopOnInterrupt installs a handler that
 * only sets one process-wide atomic flag; the work polls it through stopFlag(). progressText
 * builds the line, and isTerminalError decides whether it is shown at all.
 */
#include "cli/progress_display.h"

#include <csignal>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kErrorStream = 2;
constexpr double kSecondsPerMinute = 60;

// Set by the interrupt handler; a signal handler can reach nothing else.
std::atomic<bool> interrupted{false};

#ifdef _WIN32
BOOL WINAPI onConsoleControl(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
        interrupted = true;
        // Returning TRUE marks the event as handled, so the process is not ended; other events go
        // on to the next handler.
        return TRUE;
    }
    return FALSE;
}
#else
extern "C" void onInterrupt(int) {
    interrupted = true;
}
#endif

std::string readableSeconds(double seconds) {
    const long whole = static_cast<long>(seconds + 0.5);
    // Rounded to the nearest second first: 89.6 becomes 90, "1 min 30 s".
    if (whole < kSecondsPerMinute) {
        return std::to_string(whole) + " s";
    }
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

}  // namespace

bool isTerminalError(const std::ostream& err) {
#ifdef _WIN32
    const bool terminal = _isatty(kErrorStream) != 0;
#else
    const bool terminal = isatty(kErrorStream) != 0;
#endif
    // Only std::cerr itself counts; any other stream gives false even when fd 2 is a terminal.
    return &err == &std::cerr && terminal;
}

std::string progressText(std::size_t done, std::size_t total, const std::string& what,
                         double secondsSoFar) {
    std::string text = what + " " + std::to_string(done) + " of " + std::to_string(total);
    if (total > 0) {
        // Rounds down: 120 of 5000 gives 2 %. A total of 0 shows no percentage.
        text += " (" + std::to_string(done * 100 / total) + " %)";
    }
    if (done > 0 && done < total) {
        // A linear estimate: time per step done times steps left. For 120 done in 2.16 s of 5000,
        // 0.018 × 4880 = 87.84, shown as "1 min 28 s".
        const double left =
            secondsSoFar / static_cast<double>(done) * static_cast<double>(total - done);
        text += ", about " + readableSeconds(left) + " left";
    }
    return text;
}

StopOnInterrupt::StopOnInterrupt() {
    // Cleared, so a Ctrl+C seen under an earlier guard does not stop the new work.
    interrupted = false;
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
#else
    previous_ = std::signal(SIGINT, onInterrupt);
#endif
}

StopOnInterrupt::~StopOnInterrupt() {
#ifdef _WIN32
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
#else
    // If the earlier handling could not be read back, default handling is restored instead.
    std::signal(SIGINT, previous_ == SIG_ERR || previous_ == nullptr ? SIG_DFL : previous_);
#endif
}

const std::atomic<bool>* StopOnInterrupt::stopFlag() const {
    return &interrupted;
}
