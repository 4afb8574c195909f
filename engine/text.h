// Text helpers of the responder: every comparison between a contact's name, an
// incoming message, a logged line or a rule runs on texts prepared by these.
//
// Texts are 8-bit byte strings in the host's ANSI code page. Every function
// works on single bytes, keeps no state, and cannot fail on any input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The byte lowered if it is one of 'A'..'Z'; every other byte, 128-255
// included, stays. Independent of any locale.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Lowers every byte of `text` in place with lowerAscii.
void toLowerAscii(std::string& text);

// The normal form of a contact's name: ASCII capitals lowered, every blank
// (byte 32) removed. Tabs and other white space stay.
std::string normalizeName(const std::string& name);

// Drops markup written between '<' and '>': outside a tag '<' opens one and is
// dropped; inside a tag everything up to and including the first '>' is dropped.
// An unclosed '<' drops the rest of the text.
std::string stripTags(const std::string& text);

// Replaces every occurrence of `search` (non-empty) by `replacement`. Each search
// starts again at the beginning of the text, so text produced by a replacement
// is searched as well; except when that could go on for ever or grow the text
// without bound: when the replacement contains the search text (a contact named
// "%n"), or is longer than it and the rule makes more than two replacements per
// byte of the text (a contact named "nn%%" meeting "%%n"), the text is replaced
// left to right in one pass instead. An empty `search` returns the text unchanged.
std::string replaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement);

// True for ASCII digits and letters only; never for '_' or bytes 128-255.
bool isWordChar(char c);

// The maximal runs of bytes that are not white space (9-13 and 32), in order.
std::vector<std::string> splitWords(std::string_view text);

// True for the white-space bytes 9, 10, 11, 12, 13 and 32.
inline bool isWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Calls visit(word) with a view of each maximal run of bytes that are not
// white space, in order: the words of splitWords without copying them.
template <typename Visit>
void forEachWord(std::string_view text, Visit visit) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isWhiteSpace(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !isWhiteSpace(text[at])) {
            ++at;
        }
        if (at > start) {
            visit(text.substr(start, at - start));
        }
    }
}

// The entries of a list "A;B;..." (the log folders, the ignored contacts), in
// order; empty entries are skipped.
std::vector<std::string> splitFolderList(const std::string& list);

// `text` with its control bytes written as escapes, so that it stays on one
// line and shows no invisible byte: TAB as "\t", LF as "\n", CR as "\r", every
// other byte below 0x20 and 0x7F as "\xNN" (two lower-case hex digits); each
// byte of `escapedAsIs` (the escape's own '\', and a quote where one encloses
// the text) gets a '\' before it. Bytes 0x80-0xFF stand as they are.
std::string escapeControlBytes(std::string_view text, std::string_view escapedAsIs);
