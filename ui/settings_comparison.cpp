/*
 * Runs one settings comparison at a time on its own thread and reports to a window through posted
 * messages. startComparison creates a Run held in `current`. The Run's thread learns the logs into
 * a Bot of its own and runs compareSettings with a cancel flag that points at run.stop. It stores
 * the outcome under the run's lock, and only then sets finished and posts kComparisonDone. The
 * user-interface thread reads the outcome through comparisonOutcome once the run has finished, and
 * comparisonSentence turns it into the dialog's text.
 */
#include "ui/settings_comparison.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/bot.h"
#include "evaluation/held_out.h"
#include "ui/selection_labels.h"

namespace {

// One comparison: its thread, the request to stop, whom to tell, and the
// outcome once it is there.
struct Run {
    // Joined only by stopComparison.
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    // Atomic because the user-interface thread clears it while the run's thread reads it in tell.
    std::atomic<HWND> window{nullptr};
    // Guards outcome; finished is set only after outcome is stored.
    std::mutex lock;
    ComparisonOutcome outcome;
};

// The comparison started last, null before the first.
std::unique_ptr<Run> current;

// Posting, not sending, means the thread never waits for the user-interface thread, which may
// itself be waiting in stopComparison's join.
void tell(Run& run, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = run.window.load();
    if (window != nullptr) {
        PostMessageA(window, message, wParam, lParam);
    }
}

// Checked in order: stopped, then too few logs, then nothing tested. Otherwise, with no
// recommendation the row is compared[0], the default's row, so answered equals defaultAnswered.
ComparisonOutcome outcomeOf(bool evaluated, const EvalReport& report, bool stopped) {
    ComparisonOutcome outcome;
    outcome.files = report.files;
    outcome.tested = report.tested;
    if (stopped) {
        outcome.kind = ComparisonOutcome::Kind::Stopped;
    } else if (!evaluated) {
        outcome.kind = ComparisonOutcome::Kind::TooFewLogs;
    } else if (report.tested == 0 || report.compared.empty()) {
        outcome.kind = ComparisonOutcome::Kind::NothingToMeasure;
    } else {
        outcome.defaultAnswered = report.compared[0].figures.answered;
        outcome.kind = report.recommended ? ComparisonOutcome::Kind::Recommended
                                          : ComparisonOutcome::Kind::NoneClearlyBetter;
        const SettingsResult& row = report.compared[report.recommended.value_or(0)];
        outcome.settings = row.settings;
        outcome.answered = row.figures.answered;
    }
    return outcome;
}

// The thread's work: a Bot of its own learns the logs as the plug-in's Bot
// did, then the comparison `parley tune` makes, which looks at `run.stop` at
// each step.
void compare(Run& run, BotSettings settings, IngestOptions ingest) {
    Bot bot;
    bot.settings() = settings;
    bot.learned().setIngestOptions(ingest);
    bot.learned().loadLogs(settings.logFolders);
    EvalProgress progress;
    progress.cancel = &run.stop;
    progress.onStep = [&run](std::size_t done, std::size_t total, const std::string&) {
        tell(run, kComparisonProgress, done, static_cast<LPARAM>(total));
    };
    EvalReport report;
    // A stop raised while the logs load skips the comparison, and outcomeOf then reports Stopped.
    const bool evaluated = !run.stop && compareSettings(bot, report, progress);
    {
        std::lock_guard<std::mutex> hold(run.lock);
        run.outcome = outcomeOf(evaluated, report, run.stop || report.cancelled);
    }
    // This store comes after the outcome, so comparisonOutcome never sees finished before the
    // outcome is stored.
    run.finished = true;
    tell(run, kComparisonDone, 0, 0);
}

std::string oneDecimal(double value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string describe(const EvalSettings& settings) {
    // Selection 1, floors 2 and 3 give "\"Word weights\", min shared words 2, answer only when
    // sure at a score of 3".
    std::string text = "\"" + selectionName(settings.selection) + "\"";
    if (settings.minSharedWords > 0) {
        text += ", min shared words " + std::to_string(settings.minSharedWords);
    }
    if (settings.selection != ReplyOptions::kWordsAndLength && settings.minScore > 0) {
        text += ", answer only when sure at a score of " + std::to_string(settings.minScore);
    }
    return text;
}

std::string measuredOn(const ComparisonOutcome& outcome) {
    return "measured on " + plural(outcome.tested, "message", "messages") + " of " +
           plural(outcome.files, "log file", "log files") + ".";
}

}  // namespace

bool startComparison(const BotSettings& settings, const IngestOptions& ingest, HWND window) {
    if (comparisonRunning()) {
        return false;
    }
    // A std::thread still joinable when reset destroys it would end the program.
    stopComparison();  // joins a finished thread
    current = std::make_unique<Run>();
    current->window = window;
    Run& run = *current;
    // The thread holds the Run by reference; it stays in current until the next start, which joins
    // first.
    current->thread = std::thread([&run, settings, ingest] { compare(run, settings, ingest); });
    return true;
}

void stopComparison() {
    if (current == nullptr) {
        return;
    }
    // Cleared before stop is raised, so the run posts nothing more to the dialog; the join then
    // waits for the thread.
    current->window = nullptr;
    current->stop = true;
    if (current->thread.joinable()) {
        current->thread.join();
    }
}

bool comparisonRunning() {
    return current != nullptr && !current->finished;
}

std::optional<ComparisonOutcome> comparisonOutcome() {
    if (current == nullptr || !current->finished) {
        return std::nullopt;
    }
    std::lock_guard<std::mutex> hold(current->lock);
    return current->outcome;
}

std::string comparisonSentence(const ComparisonOutcome& outcome) {
    using Kind = ComparisonOutcome::Kind;
    switch (outcome.kind) {
        case Kind::Recommended:
            return "Clearly closer to your own words on your logs: " + describe(outcome.settings) +
                   ". It answers " + oneDecimal(outcome.answered) +
                   " of 100 messages (the default " + oneDecimal(outcome.defaultAnswered) + "); " +
                   measuredOn(outcome);
        case Kind::NoneClearlyBetter:
            return "None is clearly better than the default on your logs. The default answers " +
                   oneDecimal(outcome.defaultAnswered) + " of 100 messages; " + measuredOn(outcome);
        case Kind::TooFewLogs:
            return "Found " + plural(outcome.files, "log file", "log files") +
                   " in the log folders; at least two are needed to hold one out and learn "
                   "from the others.";
        case Kind::NothingToMeasure:
            return "The " + plural(outcome.files, "log file", "log files") +
                   " hold no message that you answered: nothing to measure.";
        case Kind::Stopped:
            // Stopped, and any kind not listed, read "Stopped.".
            break;
    }
    return "Stopped.";
}
