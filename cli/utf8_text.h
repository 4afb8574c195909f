// Bytes of no known encoding made into UTF-8 by one rule: every valid UTF-8
// sequence passes unchanged, and each run of bytes that is not valid UTF-8 is
// decoded by a code page the caller names. The logs, names and settings texts
// are whatever code page the messenger wrote them in (or UTF-8); JSON and a
// console told UTF-8 both take them through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence a byte begins: 1 for ASCII, 2 to 4 for a
// lead byte, 0 for a byte that begins none (a continuation byte, 0xC0, 0xC1,
// 0xF5 to 0xFF).
std::size_t utf8LeadLength(unsigned char lead);

// The length of the valid UTF-8 sequence at `bytes[at]`, or 0 when the byte
// there starts none. Overlong forms, UTF-16 surrogates, code points past
// U+10FFFF and a sequence cut short by the end of `bytes` are not valid.
std::size_t validUtf8Length(std::string_view bytes, std::size_t at);

// Decodes a run of bytes that is not valid UTF-8 into UTF-8.
using CodePageDecoder = std::string (*)(std::string_view run);

// `bytes` in UTF-8: valid sequences as they are, each maximal run of the
// other bytes through `decode`.
std::string utf8Text(std::string_view bytes, CodePageDecoder decode);

// Each byte as the character of its Latin-1 reading (0xE9 is U+00E9).
std::string latin1Text(std::string_view run);
