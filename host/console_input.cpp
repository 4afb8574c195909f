#include "host/console_input.h"

#include <atomic>
#include <vector>

namespace host {

namespace {

constexpr DWORD kChunk = 4096;
// How long a close of the console waits for the plug-in's unload: Windows ends
// the process a few seconds after the handler is called anyway.
constexpr DWORD kCloseWaitMs = 4000;

// The console control handler runs on a thread of its own and has no context
// argument: what it shares with the main thread lives here.
std::atomic<bool> stopRequested{false};
HANDLE mainThread = nullptr;
HANDLE unloaded = nullptr;

BOOL WINAPI onConsoleControl(DWORD type) {
    stopRequested = true;
    if (mainThread != nullptr) {
        CancelSynchronousIo(mainThread);
    }
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) {
        return TRUE;
    }
    // Close, log-off or shut-down: the process ends when this returns.
    if (unloaded != nullptr) {
        WaitForSingleObject(unloaded, kCloseWaitMs);
    }
    return TRUE;
}

}  // namespace

void catchConsoleStop() {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    unloaded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool stopAsked() {
    return stopRequested;
}

void consoleStopDone() {
    if (unloaded != nullptr) {
        SetEvent(unloaded);
    }
}

StandardInput::StandardInput() : handle_(GetStdHandle(STD_INPUT_HANDLE)) {
    DWORD mode = 0;
    console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
               GetConsoleMode(handle_, &mode) != 0;
}

bool StandardInput::fill() {
    if (stopAsked()) {
        return false;
    }
    if (console_) {
        std::vector<wchar_t> wide(kChunk);
        DWORD got = 0;
        if (!ReadConsoleW(handle_, wide.data(), kChunk, &got, nullptr) || got == 0 || stopAsked()) {
            return false;
        }
        const UINT codePage = GetConsoleCP();
        const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(got),
                                             nullptr, 0, nullptr, nullptr);
        if (size <= 0) {
            return false;
        }
        std::string bytes(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(got), &bytes[0], size,
                            nullptr, nullptr);
        buffer_ += bytes;
        return true;
    }
    char chunk[kChunk];
    DWORD got = 0;
    if (!ReadFile(handle_, chunk, kChunk, &got, nullptr) || got == 0) {
        return false;
    }
    buffer_.append(chunk, got);
    return true;
}

bool StandardInput::readLine(std::string& line) {
    for (;;) {
        const std::size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            line.assign(buffer_, 0, end);
            buffer_.erase(0, end + 1);
            break;
        }
        if (ended_ || !fill()) {
            ended_ = true;
            if (buffer_.empty()) {
                return false;
            }
            line.swap(buffer_);
            buffer_.clear();
            break;
        }
    }
    return !stopAsked();
}

}  // namespace host
