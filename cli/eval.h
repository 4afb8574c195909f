// "parley eval": how well the learned replies imitate the user, measured on
// the user's own logs. Each log file is held out in turn (one contact's
// conversation, none of which is learned while it is tested); for each of its
// pairs the reply the current settings choose from the other files (learned
// replies only: no trigger words, no rules) is compared with what the user
// really answered.
//
// Words are those of engine/terms.h; a text is a bag of its words (lines
// joined). F1 of a reply against the real answer is 2 x shared words / (words
// of both), shared counting each word min(times in one, times in other); a
// reply or an answer without words, or no reply, scores 0. Key words leave out
// the stop list: the most frequent words of all stored messages and responses
// (by count, then by bytes) up to the first that brings them to half of all
// word occurrences. Tied candidates count as the exact average over them; the
// same for "a random reply of yours" (every response of the training files)
// and the maximum for "the best reply in your logs". Bot minus random is the
// word F1 difference over all tested pairs, with a 95 % interval from a
// bootstrap over files (2000 draws, a fixed seed).
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/bot.h"

struct EvalFigures {
    double answered = 0;   // percent of tested pairs
    double wordF1 = 0;     // percent
    double keywordF1 = 0;  // percent
};

struct EvalReport {
    std::size_t files = 0;
    std::size_t tested = 0;
    EvalFigures bot, random, best;
    // The bot's figures had Min Shared Words been 0, 1 and 2.
    std::vector<EvalFigures> byMinSharedWords;
    double difference = 0, low = 0, high = 0;  // bot minus random word F1, points
    std::string verdict;                       // "better than", "no better than", "worse than"
};

// Evaluates the loaded `bot` (its learned files and reply options). With fewer
// than two learned log files nothing can be held out: false. `progress` is
// called after each held-out file with (done, total).
bool evaluate(const Bot& bot, EvalReport& report,
              const std::function<void(std::size_t, std::size_t)>& progress = {});

// The command: builds the Bot as "reply" does, prints the report (text, or
// JSON when options.json). Returns 0, or 1 when fewer than two log files were
// read (said on `err`).
int evalCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);
