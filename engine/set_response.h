// One of the user's rules.
#pragma once

#include <cstdint>
#include <string>

#include "engine/match_mode.h"

// `message` always equals its key in SetResponses::all; `mode` is a MatchMode
// or, from a hand-edited file, any other number.
struct SetResponse {
    std::string message;
    std::string response;
    std::int32_t mode = ExactPhrase;
};
