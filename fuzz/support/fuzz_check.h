// What every fuzz target shares: a failed property stops the run the way a
// sanitizer does (a message and abort, which libFuzzer reports as a crash and
// saves the input for), a scratch folder for targets that need real files, and
// a printable form of an input for those messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Prints `what` and `detail` to standard error and aborts when `holds` is false.
void require(bool holds, const char* what, const std::string& detail = std::string());

// A folder of this process under the system's temporary folder, made on first
// use and removed at exit. Targets write their files there under fixed names.
const std::string& scratchFolder();

// Writes `bytes` as the whole file `path`; aborts when it cannot.
void writeWholeFile(const std::string& path, const std::string& bytes);

// White space as the profile functions trim it: 9-13, 32 and ^Z (26).
bool isProfileSpace(char c);

// True for a value the profile functions store and give back byte for byte: no
// line break or NUL (a C string ends there), no white space at its ends, not
// wrapped in a pair of quotes.
bool isPlainProfileValue(const std::string& value);

// `text` with every byte outside 0x20-0x7E as \xNN, cut after `limit` bytes.
std::string printable(const std::string& text, std::size_t limit = 200);

}  // namespace fuzz
