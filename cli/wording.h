// Plain English for the companion's messages, written once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `count` (any whole number) and the noun that agrees with it: "1 word",
// "0 words", "2 words", "-1 words".
template <typename Count>
std::string plural(Count count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The possessive of a name: "fox's", "computers'" (a name ending in s or S
// takes the apostrophe alone).
inline std::string possessive(const std::string& name) {
    const bool endsInS = !name.empty() && (name.back() == 's' || name.back() == 'S');
    return name + (endsInS ? "'" : "'s");
}

// `count` with its thousands grouped by commas: "28,102", "30,000", "999".
inline std::string groupedNumber(std::uint64_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}
