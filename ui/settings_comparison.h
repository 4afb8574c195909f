// "Which setting suits my logs?": the comparison of reply settings that
// `parley eval --compare` and `parley tune` make (evaluation/held_out.h), run
// on a thread of its own so that the host's user-interface thread never
// waits for it. It learns the logs of the given settings' Folder list into a
// Bot of its own and never touches the Bot that answers messages.
//
// One comparison runs at a time; this file alone holds it. The window given
// at the start hears of its progress and its end by posted messages; the
// outcome is then read with comparisonOutcome. stopComparison asks the
// run to stop and waits for it (within about a second: the evaluation looks
// at the request to stop after each step).
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "engine/bot_settings.h"
#include "engine/learned_database.h"
#include "evaluation/compared_settings.h"

// Posted to the window given to startComparison: progress with WPARAM steps
// done and LPARAM steps in all; the end (the outcome is ready).
constexpr UINT kComparisonProgress = WM_APP + 1;
constexpr UINT kComparisonDone = WM_APP + 2;

struct ComparisonOutcome {
    enum class Kind {
        Recommended,        // `settings` answers clearly closer to the user's words
        NoneClearlyBetter,  // no compared row is clearly better than the default
        TooFewLogs,         // fewer than two log files were learned
        NothingToMeasure,   // the logs hold no message the user answered
        Stopped,            // stopComparison came first
    };
    Kind kind = Kind::Stopped;
    EvalSettings settings;       // Recommended: the settings
    double answered = 0;         // Recommended: percent of the tested messages answered
    double defaultAnswered = 0;  // the same under the default settings
    std::size_t tested = 0;      // messages held out and answered from the rest
    std::size_t files = 0;       // log files learned
};

// Starts a comparison on the logs of `settings` (its Folder list and reply
// options, copied), learned under `ingest` (Skip Repeats) as the plug-in
// learned them, telling `window`. False when one is running already.
bool startComparison(const BotSettings& settings, const IngestOptions& ingest, HWND window);

// Asks a running comparison to stop and waits until it has; nothing when none
// runs. The window given at its start hears nothing more.
void stopComparison();

bool comparisonRunning();

// The outcome of the comparison started last, once it has ended; none while
// it runs or before the first. (A kComparisonDone of an earlier run can
// arrive after a new run began: it then finds none.)
std::optional<ComparisonOutcome> comparisonOutcome();

// The outcome in plain words for the dialog: the recommendation or "none is
// clearly better", with how many messages it answers.
std::string comparisonSentence(const ComparisonOutcome& outcome);
