/*
 * Shared helpers for the fuzz targets, built around require: a false property prints its name and
 * detail to standard error and aborts. scratchFolder makes one folder per process on first call,
 * writeWholeFile checks its write through require, and isPlainProfileValue builds on
 * isProfileSpace.
 */
#include "support/fuzz_check.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_folder.h"

namespace fuzz {

void require(bool holds, const char* what, const std::string& detail) {
    if (holds) {
        return;
    }
    std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

const std::string& scratchFolder() {
    // Lives until exit, when its destructor removes the folder and its files.
    static const TempFolder folder;
    static const std::string path = folder.path();
    return path;
}

void writeWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so a failure while flushing the bytes also aborts, with
    // the path as the detail.
    require(static_cast<bool>(out), "the scratch file could be written", path);
}

bool isProfileSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a';
}

bool isPlainProfileValue(const std::string& value) {
    // The explicit length of 3 puts the NUL into the search set; the bare literal would end before
    // it.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return false;
    }
    if (!value.empty() && (isProfileSpace(value.front()) || isProfileSpace(value.back()))) {
        return false;
    }
    // A lone quote byte is not quoted: both ends must match and the size must be at least 2, so
    // "\"a\"" is rejected but "\"" passes.
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front();
    return !quoted;
}

std::string printable(const std::string& text, std::size_t limit) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A backslash is escaped too, so an input holding the text \x41 cannot be read as an
        // escaped byte; byte 0xE9 becomes \xE9 through kHex[14] and kHex[9].
        if (c >= 0x20 && c <= 0x7E && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    if (text.size() > limit) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

}  // namespace fuzz
