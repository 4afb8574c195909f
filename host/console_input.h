// Standard input of parley-host.exe, line by line, and its clean ends.
//
// From a console, lines are read as the user typed them (wide characters) and
// handed on in the console's input code page, so that typed accented letters
// keep their bytes in that code page. From a pipe or a file, the bytes are
// handed on as they come, with no text-mode translation: a line ends at LF
// (a CR before it stays, for the caller to drop), and a Ctrl-Z byte is a byte.
//
// Ctrl-C, Ctrl-Break and closing the console do not end the process: they ask
// it to stop (stopAsked()), and cut short a read that waits for input, so that
// the program can send its plug-in "stop" and "unload" before it exits.
#pragma once

#include <windows.h>

#include <string>

namespace host {

class StandardInput {
  public:
    StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    // The next line without its line break; false at the end of the input, on
    // a read error, or once a stop was asked.
    bool readLine(std::string& line);
    bool isConsole() const { return console_; }

  private:
    bool fill();

    HANDLE handle_;
    bool console_ = false;
    bool ended_ = false;
    std::string buffer_;
};

// Installs the console control handler for this (the main) thread; call once.
void catchConsoleStop();
// True once Ctrl-C, Ctrl-Break or a close of the console asked the program to stop.
bool stopAsked();
// Tells a waiting close handler that the plug-in is unloaded and the process may end.
void consoleStopDone();

}  // namespace host
