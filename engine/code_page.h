// Text between the two encodings chat logs and contact names come in: the
// ANSI code page Windows-1252 (names the 32-bit API gives, files saved as
// "ANSI") and UTF-8 (files saved by most editors, names on a POSIX system).
// A person reads "Ren\xE9e" in the one and "Ren\xC3\xA9e" in the other as the
// same name; these helpers let the code compare them so.
//
// Pure functions on bytes: no state, no locale, nothing thrown.
#pragma once

#include <string>
#include <string_view>

// True when `text` is well-formed UTF-8 (ASCII alone counts).
bool isUtf8(std::string_view text);

// True when `text` holds a byte of 0x80 or above.
bool hasHighByte(std::string_view text);

// `text` read as Windows-1252, written as UTF-8; false (and `utf8` left
// unspecified) when it holds a byte the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D).
bool windows1252ToUtf8(std::string_view text, std::string& utf8);

// `text` read as UTF-8, written as Windows-1252; false when it is not
// well-formed UTF-8 or holds a character the code page has no byte for.
bool utf8ToWindows1252(std::string_view text, std::string& windows1252);

// The form of a name in which capitals do not count, as a person compares
// names: `text` read as UTF-8 when it is well-formed and as Windows-1252
// otherwise, its capital letters of the Latin-1 and Latin Extended-A ranges
// (A-Z, the accented capitals, the ligatures OE and IJ, and so on) lowered, and
// written as UTF-8. So "JOS\xC3\x89" (UTF-8), "jos\xE9" (Windows-1252) and
// "Jos\xC3\xA9" give the same form.
std::string caselessName(std::string_view text);
