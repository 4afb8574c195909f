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
