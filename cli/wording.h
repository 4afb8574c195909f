// Plain English for the companion's messages, written once.
#pragma once

#include <cstdint>
#include <string>

// `count` and the noun that agrees with it: "1 word", "0 words", "2 words".
inline std::string plural(std::uint64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
