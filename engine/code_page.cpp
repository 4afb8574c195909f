#include "engine/code_page.h"

#include <cstddef>
#include <cstdint>

#include "platform/windows1252.h"

namespace {

// The character of one Windows-1252 byte, or 0 for an undefined one.
char32_t windows1252Char(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        return kWindows1252High[byte - 0x80];
    }
    return byte;
}

// The byte of `c` in Windows-1252; false when it has none.
bool windows1252Byte(char32_t c, char& byte) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<char>(c);
        return true;
    }
    for (std::size_t i = 0; i < 32; ++i) {
        if (kWindows1252High[i] != 0 && kWindows1252High[i] == c) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

// The character that starts at text[at] and its length in bytes; false for a
// malformed sequence (a stray continuation byte, a cut or over-long sequence,
// a surrogate, past U+10FFFF).
bool nextUtf8(std::string_view text, std::size_t at, char32_t& c, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        c = lead;
        length = 1;
        return true;
    }
    if (lead < 0xC2 || lead > 0xF4) {
        return false;
    }
    length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > text.size()) {
        return false;
    }
    c = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) {
            return false;
        }
        c = (c << 6) | (next & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    return c >= least && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A capital of the Latin-1 and Latin Extended-A ranges lowered; every other
// character as it is.
char32_t lowerLatin(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;
    }
    if (c == 0x178) {
        return 0xFF;  // Y with diaeresis, whose small letter is in Latin-1
    }
    // Latin Extended-A pairs a capital with the small letter after it, the
    // capital even in two runs and odd in the run between (and I with a dot
    // above and the long s, U+0130 and U+017F, have no such partner).
    const bool evenRun = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenRun && c % 2 == 0 && c != 0x130) || (oddRun && c % 2 == 1)) {
        return c + 1;
    }
    return c;
}

}  // namespace

bool isUtf8(std::string_view text) {
    char32_t c = 0;
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size(); at += length) {
        if (!nextUtf8(text, at, c, length)) {
            return false;
        }
    }
    return true;
}

bool hasHighByte(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

bool windows1252ToUtf8(std::string_view text, std::string& utf8) {
    utf8.clear();
    for (char byte : text) {
        const char32_t c = windows1252Char(static_cast<unsigned char>(byte));
        if (c == 0 && byte != '\0') {
            return false;
        }
        appendUtf8(c, utf8);
    }
    return true;
}

bool utf8ToWindows1252(std::string_view text, std::string& windows1252) {
    windows1252.clear();
    char32_t c = 0;
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size(); at += length) {
        char byte = 0;
        if (!nextUtf8(text, at, c, length) || !windows1252Byte(c, byte)) {
            return false;
        }
        windows1252 += byte;
    }
    return true;
}

std::string caselessName(std::string_view text) {
    std::string folded;
    folded.reserve(text.size() + text.size() / 2);
    if (isUtf8(text)) {
        char32_t c = 0;
        std::size_t length = 0;
        for (std::size_t at = 0; at < text.size(); at += length) {
            nextUtf8(text, at, c, length);
            appendUtf8(lowerLatin(c), folded);
        }
        return folded;
    }
    for (char byte : text) {
        const unsigned char value = static_cast<unsigned char>(byte);
        const char32_t c = windows1252Char(value);
        // An undefined byte stays a character of its own number.
        appendUtf8(lowerLatin(c == 0 ? value : c), folded);
    }
    return folded;
}
