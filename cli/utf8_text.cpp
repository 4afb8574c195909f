/*
 * Makes bytes of no known encoding into UTF-8: utf8Text walks the input with validUtf8Length,
 * copying each valid sequence unchanged and handing each run of other bytes to the caller's
 * decoder, of which latin1Text is one.
 */
#include "cli/utf8_text.h"

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8LeadLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

std::size_t validUtf8Length(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = utf8LeadLength(lead);
    if (length <= 1) {
        return length;
    }
    // The second byte's range rules out overlong forms, surrogates and code
    // points past U+10FFFF.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    // The remaining-bytes test comes first so byte(1) is never read past the end; E0 80 80 fails
    // because E0 needs A0 or more (an overlong form), and ED A0 80 fails because ED allows at most
    // 9F (a surrogate).
    if (bytes.size() - at < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

// With latin1Text, bytes 41 E9 42 give 41 C3 A9 42: 41 is copied, E9 leads a three-byte form but
// 42 is no continuation, so E9 starts a run, and when 42 proves valid that run is decoded before
// 42 is copied.
std::string utf8Text(std::string_view bytes, CodePageDecoder decode) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t runStart = 0;  // the start of the run of bytes that are not UTF-8
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = validUtf8Length(bytes, at);
        if (length == 0) {
            ++at;
            continue;
        }
        if (runStart < at) {
            text += decode(bytes.substr(runStart, at - runStart));
        }
        text.append(bytes.substr(at, length));
        at += length;
        runStart = at;
    }
    if (runStart < at) {
        text += decode(bytes.substr(runStart, at - runStart));
    }
    return text;
}

std::string latin1Text(std::string_view run) {
    std::string text;
    for (const char c : run) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
            continue;
        }
        // 0xE9 becomes 0xC3 0xA9: the top two bits go into the 110xxxxx lead byte, the low six
        // into the continuation byte.
        text += static_cast<char>(0xC0 | (byte >> 6));
        text += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return text;
}
