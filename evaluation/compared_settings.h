// The reply settings `parley eval` measures side by side: one row each, the
// settings a user can change to make the learned replies answer fewer
// messages better. `--compare`, `parley tune` and the report page all go
// through this table.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/reply_options.h"

struct EvalSettings {
    std::uint32_t selection = ReplyOptions::kWordsAndLength;
    std::uint32_t minSharedWords = 0;
    std::uint32_t minScore = 0;  // rules 1 and 2 only (the engine ignores it under rule 0)

    bool operator==(const EvalSettings& other) const {
        return selection == other.selection && minSharedWords == other.minSharedWords &&
               minScore == other.minScore;
    }
};

// The rows compared, the default settings first (every difference is taken
// against it): Selection 0 and 1, each with Min Shared Words 0, 1 and 2; then
// Selection 1 with Min Score 15, 20, 25 and 30, and Selection 2 with Min Score
// 0, 15, 20, 25 and 30.
const std::vector<EvalSettings>& comparedSettings();

// The row's keys put into `options`, every other field kept.
ReplyOptions withSettings(ReplyOptions options, const EvalSettings& settings);

// The row `options` stands in.
EvalSettings settingsOf(const ReplyOptions& options);
