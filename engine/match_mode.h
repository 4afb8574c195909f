// How a rule's phrase is compared with an incoming message.
#pragma once

#include <cstdint>

// The numbers are the ones the settings file stores under "exact%d"; a
// hand-edited file may hold any other number, which is kept and matches only
// through equality.
enum MatchMode : std::int32_t {
    ExactPhrase = 0,
    ContainsPhrase = 1,
    AllWords = 2,
    AnyWords = 3,
};

// The mode as a person reads it ("exact phrase", ...), as the companion and
// the reply journal name it; any other number matches through equality only.
inline const char* matchModeName(std::int32_t mode) {
    switch (mode) {
        case ExactPhrase:
            return "exact phrase";
        case ContainsPhrase:
            return "contains phrase";
        case AllWords:
            return "all words";
        case AnyWords:
            return "any words";
        default:
            return "equality only";
    }
}
