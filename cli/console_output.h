// What the companion prints, readable on a Windows console. Its texts mix
// encodings: the logs, names and settings texts are in the ANSI code page
// (or UTF-8), its own words ASCII, a few separators UTF-8. On a console the
// output is all UTF-8, and the console is told so; into a file or a pipe, and
// on every other system, the bytes go out as they are (a script gets the
// plug-in's very bytes).
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "cli/utf8_text.h"

// A stream buffer that passes everything written to it on to `target` as
// UTF-8 (cli/utf8_text.h, with `decode` for the bytes that are not UTF-8).
// It passes text on at each line end and each flush; a UTF-8 sequence cut by
// a flush waits for its end (up to three bytes), so that a sequence written
// in two parts is never decoded as two characters of the code page. The
// destructor passes on what is left. `target` must outlive it.
class Utf8ConsoleBuffer : public std::streambuf {
  public:
    Utf8ConsoleBuffer(std::streambuf& target, CodePageDecoder decode);
    ~Utf8ConsoleBuffer() override;
    Utf8ConsoleBuffer(const Utf8ConsoleBuffer&) = delete;
    Utf8ConsoleBuffer& operator=(const Utf8ConsoleBuffer&) = delete;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    // Passes on the pending text; with `whole` false it keeps a tail that may
    // be the start of a UTF-8 sequence.
    void passOn(bool whole);

    std::streambuf& target_;
    CodePageDecoder decode_;
    std::string pending_;
};

// A run of bytes of the ANSI code page in UTF-8 (MultiByteToWideChar with
// CP_ACP, then WideCharToMultiByte with CP_UTF8); on other systems the bytes
// unchanged.
std::string ansiCodePageText(std::string_view run);

// For the life of the object, in `main`: on Windows, for standard output and
// standard error that are consoles, the console's output code page is UTF-8
// and `out` and `err` pass their text through a Utf8ConsoleBuffer decoding the
// ANSI code page; both are put back at the end. Otherwise nothing changes.
class ConsoleOutput {
  public:
    ConsoleOutput(std::ostream& out, std::ostream& err);
    ~ConsoleOutput();
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
