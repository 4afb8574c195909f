// The words that the opt-in relevance rules and `parley eval` compare: maximal
// runs of ASCII letters, digits and bytes 0x80-0xFF, ASCII capitals lowered.
// Everything else (blanks, punctuation, control bytes) separates words, so
// "Wifi?" and "wifi" are the same word. Pure functions of their input; they
// cannot fail on any bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text.h"

// True for the bytes a word is made of.
inline bool isTermByte(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 0x80;
}

// Calls visit(word) for each word of `text`, in order, repeats included. The
// view is valid during the call only.
template <typename Visit>
void forEachTerm(std::string_view text, Visit visit) {
    std::string word;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && !isTermByte(text[at])) {
            ++at;
        }
        word.clear();
        while (at < text.size() && isTermByte(text[at])) {
            word += lowerAscii(text[at++]);
        }
        if (!word.empty()) {
            visit(std::string_view(word));
        }
    }
}

// The words of `text`, in order, repeats included.
std::vector<std::string> termsOf(std::string_view text);

// The distinct words of `text`, in order of first occurrence.
std::vector<std::string> distinctTermsOf(std::string_view text);

// How many distinct words `a` and `b` have in common.
std::size_t sharedTermCount(std::string_view a, std::string_view b);
