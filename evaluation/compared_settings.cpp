/*
 * Holds the compared rows as one table built on the first call, and converts between a row and the
 * three ReplyOptions fields it sets.
 */
#include "evaluation/compared_settings.h"

const std::vector<EvalSettings>& comparedSettings() {
    static const std::vector<EvalSettings> kRows = {
        {ReplyOptions::kWordsAndLength, 0, 0}, {ReplyOptions::kWordsAndLength, 1, 0},
        {ReplyOptions::kWordsAndLength, 2, 0}, {ReplyOptions::kTfidf, 0, 0},
        {ReplyOptions::kTfidf, 1, 0},          {ReplyOptions::kTfidf, 2, 0},
        {ReplyOptions::kTfidf, 0, 15},         {ReplyOptions::kTfidf, 0, 20},
        {ReplyOptions::kTfidf, 0, 25},         {ReplyOptions::kTfidf, 0, 30},
        {ReplyOptions::kGrams, 0, 0},          {ReplyOptions::kGrams, 0, 15},
        {ReplyOptions::kGrams, 0, 20},         {ReplyOptions::kGrams, 0, 25},
        {ReplyOptions::kGrams, 0, 30},
    };
    return kRows;
}

// options is taken by value, so the caller's object is left as it was and the result differs from
// it only in selection, minSharedWords and minScore.
ReplyOptions withSettings(ReplyOptions options, const EvalSettings& settings) {
    options.selection = settings.selection;
    options.minSharedWords = settings.minSharedWords;
    options.minScore = settings.minScore;
    return options;
}

// withSettings(options, settingsOf(options)) gives back options unchanged, since the two read and
// write the same three fields.
EvalSettings settingsOf(const ReplyOptions& options) {
    return {options.selection, options.minSharedWords, options.minScore};
}
