#include "evaluation/compared_settings.h"

const std::vector<EvalSettings>& comparedSettings() {
    static const std::vector<EvalSettings> kRows = {
        {ReplyOptions::kWordsAndLength, 0}, {ReplyOptions::kWordsAndLength, 1},
        {ReplyOptions::kWordsAndLength, 2}, {ReplyOptions::kTfidf, 0},
        {ReplyOptions::kTfidf, 1},          {ReplyOptions::kTfidf, 2},
    };
    return kRows;
}

std::string describeSettings(const EvalSettings& settings) {
    return "Selection=" + std::to_string(settings.selection) +
           ", Min Shared Words=" + std::to_string(settings.minSharedWords);
}

ReplyOptions withSettings(ReplyOptions options, const EvalSettings& settings) {
    options.selection = settings.selection;
    options.minSharedWords = settings.minSharedWords;
    return options;
}

EvalSettings settingsOf(const ReplyOptions& options) {
    return {options.selection, options.minSharedWords};
}
