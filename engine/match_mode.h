// Records of the responder's two collections.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a rule's phrase is compared with an incoming message. The numbers are the
// ones the settings file stores under "exact%d"; a hand-edited file may hold
// any other number, which is kept and matches only through equality.
enum MatchMode : std::int32_t {
    ExactPhrase = 0,
    ContainsPhrase = 1,
    AllWords = 2,
    AnyWords = 3,
};

// One learned record: a line the contact wrote and what the user answered.
// Both fields are non-empty; `response` is one or more lines, each ending CR LF.
// The texts belong to the Bot's store of learned texts (engine/text_store.h)
// and live as long as the pair is in the database.
struct LearnedPair {
    std::string_view message;
    std::string_view response;
};

// One of the user's rules. `message` always equals its key in Bot::setResponses.
struct SetResponse {
    std::string message;
    std::string response;
    std::int32_t mode = ExactPhrase;
};
