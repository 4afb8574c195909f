// Shows control and high bytes of a text as \xNN, so that a failing case can
// be read.
#pragma once

#include <string>

inline std::string visible(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) {
            shown.push_back(static_cast<char>(c));
        } else {
            static const char* digits = "0123456789ABCDEF";
            shown += "\\x";
            shown.push_back(digits[c >> 4]);
            shown.push_back(digits[c & 15]);
        }
    }
    return "'" + shown + "'";
}
