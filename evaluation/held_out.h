// How well the learned replies imitate the user, measured on the user's own
// logs ("parley eval"). A part of the logs is held out; for each of its pairs
// the reply the settings choose from the rest (the engine's own learned
// choice: learned replies only, no trigger words, no rules) is compared with
// what the user really answered.
//
//  - Learn Across Contacts=1: each log file is held out in turn (one contact's
//    conversation, none of which is learned while it is tested), learning
//    from every other file. When that would learn more than 2,000,000 pairs
//    in all (files x pairs), the files are held out in 20 groups instead
//    (file f in group f % 20), each learning from the other groups: a
//    message is still answered only from pairs learned outside its file, but
//    with the weights (IDF, norms) the bot would have without its whole
//    group. The learned indexes are built 20 times instead of once per file.
//  - Learn Across Contacts=0: holding out a whole file would leave its contact
//    no pair, so the last third (rounded down) of each file's pairs is held
//    out, learning from the rest of every file; each contact is answered from
//    the earlier part of its own files, as the plug-in would.
// Ignore Contacts and the reply limit decide whom the bot answers, not what:
// they are not part of the measure.
//
// Words are those of engine/terms.h; a text is a bag of its words (lines
// joined). Word F1 of a reply against the real answer is 2 x shared words /
// (words of both), shared counting each word min(times in one, times in
// other); a reply or an answer without words, or no reply, scores 0. Key-word
// F1 leaves out the stop list (evaluation/word_bags.h). Tied candidates count
// as the exact average over them; the same for "a random reply of yours"
// (every response learned from) and the maximum for "the best reply in your
// logs". Intervals are bootstraps over files (evaluation/bootstrap.h).
//
// A reply the settings withhold (Min Shared Words, Min Score: the outcome
// Bot::chooseLearned gives) counts as no reply. The engine is asked once per
// message and rule with both floors at 0; each row then keeps the candidates
// its floors let through, as chooseLearned decides them (floorsOutcome of
// engine/learned_choice.h).
//
// One measure judges every setting: word F1 on the messages the setting
// answers, beside how many it answers. The verdict against a random reply
// compares the two on the same answered messages; the comparison of settings
// compares each row with the default on the messages each answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "evaluation/bootstrap.h"
#include "evaluation/compared_settings.h"
#include "evaluation/eval_progress.h"
#include "evaluation/verdict.h"

enum class HoldOut {
    WholeFiles,           // each file in turn, learning from the others
    LastThirdOfEachFile,  // Learn Across Contacts=0
};

struct EvalFigures {
    double answered = 0;   // percent of tested messages
    double wordF1 = 0;     // percent, no reply counting 0
    double keywordF1 = 0;  // percent, no reply counting 0
};

// The Min Score values `parley eval` shows a row for under Selection 1 and 2.
inline constexpr std::array<std::uint32_t, 5> kMinScoresShown = {0, 15, 20, 25, 30};

// The bot's figures had Min Score been `minScore` (the other settings as they
// are), over the answered messages only, beside a random reply's over the
// same messages: does answering fewer messages answer them better?
struct MinScoreFigures {
    std::uint32_t minScore = 0;
    double answered = 0;           // percent of tested messages
    double answeredWordF1 = 0;     // percent, over the answered messages (0 when none is)
    double answeredKeywordF1 = 0;  // the same for key words
    double randomWordF1 = 0;       // a random reply of yours on the same answered messages
    double randomKeywordF1 = 0;
};

// One row of the comparison. The differences are this row minus the first
// row of the table (the default settings), each with its interval.
struct SettingsResult {
    EvalSettings settings;
    EvalFigures figures;
    // Word and key-word F1 over the answered messages only (0 when none is),
    // and a random reply's word F1 over the same messages.
    double answeredWordF1 = 0;
    double answeredKeywordF1 = 0;
    double answeredRandomWordF1 = 0;
    Interval answered, wordF1, keywordF1, answeredWordF1Difference, answeredKeywordF1Difference;
    // This row's word F1 minus a random reply's, on the messages it answers.
    Interval minusRandom;
};

// One held-out message with what the bot would answer under the settings.
struct EvalExample {
    std::string contact;  // whose file it was held out of
    std::string message;  // what the contact wrote, as logged
    std::string answer;   // what the user really answered (lines end CR LF)
    LearnedChoice::Outcome outcome = LearnedChoice::Outcome::NoPairs;
    std::string reply;        // the learned reply when outcome is Reply (lines end CR LF)
    std::string fromContact;  // the file the reply was learned from
    std::string fromMessage;  // what that contact had written there
    std::size_t sharedWords = 0;
    double bestScore = 0;  // rules 1 and 2: the score Min Score is held to
};

struct EvalRequest {
    // Rows to compare (comparedSettings(), or none); the first is the default.
    std::vector<EvalSettings> compared;
    // Held-out messages to show, drawn at random with a fixed seed; an
    // exchange that repeats one drawn already is not shown again.
    std::size_t examples = 0;
    // Whole files held out in this many groups (file f in group f % groups,
    // learning from the files of the other groups); 0: as described above.
    std::size_t heldOutGroups = 0;
    // Threads testing the held-out groups at once; 0: as many as the machine
    // runs at once, up to 4. The report is the same for any number.
    std::size_t workers = 0;
};

struct EvalReport {
    // Stopped through EvalProgress::cancel before the end: no figure is set.
    bool cancelled = false;
    HoldOut holdOut = HoldOut::WholeFiles;
    std::size_t files = 0;
    // Whole files: the groups they were held out in (files when one at a
    // time); 0 under LastThirdOfEachFile.
    std::size_t heldOutGroups = 0;
    std::size_t filesTested = 0;  // files whose held-out part holds a pair
    std::size_t tested = 0;
    EvalFigures bot, random, best;
    // The bot's figures had Min Shared Words been 0, 1 and 2.
    std::vector<EvalFigures> byMinSharedWords;
    // A row per kMinScoresShown under Selection 1 and 2; none under
    // Selection 0, which ignores Min Score.
    std::vector<MinScoreFigures> byMinScore;
    // Bot minus random word F1 over every message (no reply counting 0),
    // points, with its interval.
    double difference = 0, low = 0, high = 0;
    // The measure every verdict and recommendation uses: word F1 on the
    // messages the bot answers, its own beside a random reply's on those same
    // messages, and the bot minus random with its interval; the verdict is
    // what that interval says. A setting is judged on what it says, beside how
    // many messages it answers (bot.answered).
    double answeredWordF1 = 0, answeredRandomWordF1 = 0;
    Interval minusRandom;
    Verdict verdict = Verdict::NoClearDifference;
    std::vector<SettingsResult> compared;
    // The row clearly better than the default on word and key-word F1 for each
    // answered message (both intervals above 0), and not clearly worse than a
    // random reply on the messages it answers, the one with the higher word
    // F1 among several; none when no row is.
    std::optional<std::size_t> recommended;
    std::vector<EvalExample> examples;
};

// Evaluates the loaded `bot` (its learned files and reply options), reading it
// only. With fewer than two learned log files nothing can be held out: false,
// with report.files set. Stopped through `progress.cancel`: false, with
// report.cancelled set and no figure.
bool evaluate(const Bot& bot, EvalReport& report, const EvalRequest& request = {},
              const EvalProgress& progress = {});

// The comparison of the reply settings of comparedSettings() on `bot`
// (evaluate with those rows), as `parley tune` makes it.
bool compareSettings(const Bot& bot, EvalReport& report, const EvalProgress& progress = {});

// The row recommended among `rows` (the first being the default), as
// EvalReport::recommended.
std::optional<std::size_t> recommendedRow(const std::vector<SettingsResult>& rows);
