// One record of the learned database.
#pragma once

#include <string_view>

// A line the contact wrote and what the user answered. Both fields are
// non-empty; `response` is one or more lines, each ending CR LF. The texts
// belong to the learned database's store of texts (engine/text_store.h) and live as
// long as the pair is in the database.
struct LearnedPair {
    std::string_view message;
    std::string_view response;
};
