// The reply settings `parley eval` measures side by side: one row each, the
// settings a user can change to make the learned replies answer fewer
// messages better. `--compare`, `parley tune` and the report page all go
// through this table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reply_options.h"

struct EvalSettings {
    std::uint32_t selection = ReplyOptions::kWordsAndLength;
    std::uint32_t minSharedWords = 0;

    bool operator==(const EvalSettings& other) const {
        return selection == other.selection && minSharedWords == other.minSharedWords;
    }
};

// The rows compared, the default settings first (every difference is taken
// against it): Selection 0 and 1, each with Min Shared Words 0, 1 and 2.
const std::vector<EvalSettings>& comparedSettings();

// "Selection=1, Min Shared Words=2".
std::string describeSettings(const EvalSettings& settings);

// The row's keys put into `options`, every other field kept.
ReplyOptions withSettings(ReplyOptions options, const EvalSettings& settings);

// The row `options` stands in.
EvalSettings settingsOf(const ReplyOptions& options);
