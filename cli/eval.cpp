/*
 * Measures how well the learned replies imitate the user and prints the result. evalCommand fills
 * an EvalRequest with the list of compared settings and the number of examples. measureBot then
 * loads the Bot and runs evaluate, with a terminal-only progress line and a stop on interrupt.
 * When nothing could be measured, measureBot says why on `err` and returns false. After a
 * measurement, the report goes out either as text (method, figures table, per-floor and Min Score
 * rows, optional comparison and examples) or as one indented JSON object. settingsJson,
 * comparisonDocument and printComparison are not file-local.
 */
#include "cli/eval.h"

#include <chrono>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/bot_loader.h"
#include "cli/eval_words.h"
#include "cli/json_text.h"
#include "cli/log_review.h"
#include "cli/log_folders.h"
#include "engine/decision.h"
#include "cli/wording.h"
#include "cli/progress_display.h"
#include "settings/settings_keys.h"

nlohmann::json settingsJson(const EvalSettings& settings) {
    return {{"selection", settings.selection},
            {"min_shared_words", settings.minSharedWords},
            {"min_score", settings.minScore}};
}

namespace {

// No progress is shown during the first second, so a quick run prints nothing to `err`. After that
// the line is rewritten at most four times a second. Exit code 1 signals that nothing was
// measured.
constexpr auto kQuietTime = std::chrono::seconds(1);
constexpr auto kProgressPeriod = std::chrono::milliseconds(250);
constexpr int kNothingMeasured = 1;

void printFiguresRow(std::ostream& out, const char* label, const EvalFigures& figures) {
    // The widths 30, 9, 14 and 16 match the two header lines in printText, so the figures sit
    // under "answers", "words" and "key words". The label is left-aligned and the figures
    // right-aligned.
    out << "  " << std::left << std::setw(30) << label << std::right << std::setw(9)
        << fixed(figures.answered) << std::setw(14) << fixed(figures.wordF1) << std::setw(16)
        << fixed(figures.keywordF1) << "\n";
}

// How the messages were held out, and what the database's repeats do (the
// sentence of repeatsSentence, when it has one).
void printMethod(const EvalReport& report, const ReplyOptions& options, const std::string& repeats,
                 std::ostream& out) {
    // Chooses one of three wordings. Whole files dealt into fewer groups than there are files;
    // each file held out alone; or, when learning across contacts is off, the last third of each
    // file. For example, 40 files in 10 groups take the first branch, and 12 files in 12 groups
    // take the second.
    if (report.holdOut == HoldOut::WholeFiles && report.heldOutGroups < report.files) {
        out << "Held out: your " << report.files << " log files in " << report.heldOutGroups
            << " groups in turn (the files dealt into the groups one by one), to measure in "
               "seconds; the bot answered the "
            << report.tested << " messages of each group from the other groups only. Unlike "
            << "holding out one file at a time, the words' weights are those without the whole "
               "group; the figures move by far less than their intervals.\n";
    } else if (report.holdOut == HoldOut::WholeFiles) {
        out << "Held out: each of your " << report.files
            << " log files in turn (that contact's whole conversation); the bot answered its "
            << report.tested << " messages from the other files, as if it had never seen it.\n";
    } else {
        out << "Held out: " << learnAcrossContactsOff()
            << " answers a contact only from its own log, so a\n"
            << "whole file cannot be held out. The last third of each file's messages ("
            << report.tested << " of them) was held out instead, and the bot answered each from "
            << "the earlier part of its contact's own files.\n";
    }
    // With 10 files of which 8 were tested, this prints "2 of the 10 files".
    if (report.filesTested < report.files) {
        out << (report.files - report.filesTested) << " of the " << report.files
            << " files held no message to test and were left out.\n";
    }
    // An empty `repeats` means there is no sentence about repeated pairs, and the line is skipped.
    if (!repeats.empty()) {
        out << repeats << ".\n";
    }
    out << "Settings measured: " << measuredSettings(options) << ".\n"
        << "Not part of this measure: " << unmeasuredSettings()
        << "; they decide whom the bot answers, not what it says.\n\n";
}

void printText(const EvalReport& report, const ReplyOptions& options, const std::string& repeats,
               std::ostream& out) {
    printMethod(report, options, repeats, out);
    out << kScaleSentence << "\n\n";
    out << "  " << std::setw(30) << "" << std::right << std::setw(9) << "answers" << std::setw(14)
        << "words" << std::setw(16) << "key words"
        << "\n";
    out << "  " << std::setw(30) << "" << std::setw(9) << "(in 100)" << std::setw(14) << "(in 100)"
        << std::setw(16) << "(in 100)"
        << "\n";
    printFiguresRow(out, "Your bot", report.bot);
    printFiguresRow(out, "A random reply of yours", report.random);
    printFiguresRow(out, "The best reply in your logs", report.best);
    out << "\nFor each message it answers, your bot shares "
        << fixed(perAnswered(report.bot.wordF1, report.bot.answered)) << " words in 100 ("
        << fixed(perAnswered(report.bot.keywordF1, report.bot.answered))
        << " key words in 100) with what you really answered.\n";
    out << "Bot minus random, on the messages it answers: " << signedFixed(report.minusRandom.value)
        << " words in 100 (95 % interval " << fixed(report.minusRandom.low) << " to "
        << fixed(report.minusRandom.high) << "; " << sureText(report.verdict) << ")\n";
    out << "Verdict: " << verdictSentence(report) << "\n\n";
    // Min Score is named in the heading only when the selection is not kWordsAndLength. That
    // matches printMinScores, which gets no Min Score rows in that case.
    out << "With each " << setting_names::kMinSharedWords << " ("
        << settingText(setting_names::kSelection, options.selection);
    if (options.selection != ReplyOptions::kWordsAndLength) {
        out << ", " << settingText(setting_names::kMinScore, options.minScore);
    }
    out << "):\n";
    // The row's index is the floor itself: byMinSharedWords[0] is Min Shared Words 0, [1] is 1,
    // and so on.
    for (std::size_t floor = 0; floor < report.byMinSharedWords.size(); ++floor) {
        const EvalFigures& figures = report.byMinSharedWords[floor];
        out << "  " << settingText(setting_names::kMinSharedWords, floor) << ": answers "
            << fixed(figures.answered) << " of 100 messages; shares " << fixed(figures.wordF1)
            << " words in 100 (" << fixed(perAnswered(figures.wordF1, figures.answered))
            << " for each message it answers), " << fixed(figures.keywordF1)
            << " key words in 100 (" << fixed(perAnswered(figures.keywordF1, figures.answered))
            << ")\n";
    }
}

// The rows of Min Score under the current rule, or why there are none.
void printMinScores(const EvalReport& report, const ReplyOptions& options, std::ostream& out) {
    out << "\n";
    // Empty when the current selection has no Min Score; a sentence then says why, and no rows
    // follow.
    if (report.byMinScore.empty()) {
        out << setting_names::kMinScore << " applies to " << setting_names::kSelection
            << "=1 and 2 only; under " << settingText(setting_names::kSelection, options.selection)
            << " " << setting_names::kMinSharedWords << " serves instead (above).\n";
        return;
    }
    out << minScoreSentence() << "\n";
    out << "With each " << setting_names::kMinScore << " ("
        << settingText(setting_names::kSelection, options.selection) << ", "
        << settingText(setting_names::kMinSharedWords, options.minSharedWords) << "):\n";
    for (const MinScoreFigures& row : report.byMinScore) {
        // The label and its colon are built in their own stream so that setw(13) pads them as one
        // field. Streamed apart, the width would apply only to the first piece.
        std::ostringstream name;
        name << settingText(setting_names::kMinScore, row.minScore) << ":";
        out << "  " << std::left << std::setw(13) << name.str() << std::right << " answers "
            << fixed(row.answered) << " of 100 messages; for each message it answers, shares "
            << fixed(row.answeredWordF1) << " words in 100 (a random reply of yours "
            << fixed(row.randomWordF1) << "), " << fixed(row.answeredKeywordF1)
            << " key words in 100 (random " << fixed(row.randomKeywordF1) << ")\n";
    }
}

void printExamples(const EvalReport& report, std::ostream& out) {
    out << "\nExamples: " << report.examples.size()
        << " held-out messages drawn at random (not the best ones)\n";
    std::size_t number = 0;
    for (const EvalExample& example : report.examples) {
        out << "  " << ++number << ". " << oneLine(example.contact)
            << " wrote:  " << oneLine(example.message) << "\n";
        out << "     you answered:        " << oneLine(example.answer) << "\n";
        // Any outcome other than Reply prints "(nothing)" in place of the reply.
        out << "     the bot would answer: "
            << (example.outcome == LearnedChoice::Outcome::Reply ? oneLine(example.reply)
                                                                 : std::string("(nothing)"))
            << "\n";
        out << "     because:             " << exampleSource(example) << "\n";
    }
}

nlohmann::json figuresJson(const EvalFigures& figures) {
    return {{"answered", figures.answered},
            {"word_f1", figures.wordF1},
            {"keyword_f1", figures.keywordF1}};
}

nlohmann::json intervalJson(const Interval& interval) {
    return {{"value", interval.value}, {"low", interval.low}, {"high", interval.high}};
}

nlohmann::json minScoresJson(const EvalReport& report) {
    nlohmann::json rows = nlohmann::json::array();
    for (const MinScoreFigures& row : report.byMinScore) {
        rows.push_back({{"min_score", row.minScore},
                        {"answered", row.answered},
                        {"answered_word_f1", row.answeredWordF1},
                        {"answered_keyword_f1", row.answeredKeywordF1},
                        {"random_answered_word_f1", row.randomWordF1},
                        {"random_answered_keyword_f1", row.randomKeywordF1}});
    }
    return rows;
}

// One entry per compared setting. It holds that setting's figures and settings, its
// per-answered-message figures, its differences from the default under "minus_default", and its
// difference from a random reply.
nlohmann::json comparisonJson(const EvalReport& report) {
    nlohmann::json rows = nlohmann::json::array();
    for (const SettingsResult& row : report.compared) {
        nlohmann::json entry = figuresJson(row.figures);
        entry["settings"] = settingsJson(row.settings);
        entry["answered_word_f1"] = row.answeredWordF1;
        entry["answered_keyword_f1"] = row.answeredKeywordF1;
        entry["random_answered_word_f1"] = row.answeredRandomWordF1;
        entry["minus_default"] = {
            {"answered", intervalJson(row.answered)},
            {"word_f1", intervalJson(row.wordF1)},
            {"keyword_f1", intervalJson(row.keywordF1)},
            {"answered_word_f1", intervalJson(row.answeredWordF1Difference)},
            {"answered_keyword_f1", intervalJson(row.answeredKeywordF1Difference)}};
        entry["minus_random_answered"] = intervalJson(row.minusRandom);
        rows.push_back(entry);
    }
    return rows;
}

nlohmann::json examplesJson(const EvalReport& report) {
    nlohmann::json examples = nlohmann::json::array();
    for (const EvalExample& example : report.examples) {
        const bool replied = example.outcome == LearnedChoice::Outcome::Reply;
        // "reply" is JSON null when the bot would not answer. "source" names Learned for an answer
        // and None otherwise.
        examples.push_back({{"contact", jsonText(example.contact)},
                            {"message", jsonText(example.message)},
                            {"answer", jsonText(example.answer)},
                            {"reply", replied ? nlohmann::json(jsonText(example.reply)) : nullptr},
                            {"from_contact", jsonText(example.fromContact)},
                            {"from_message", jsonText(example.fromMessage)},
                            {"shared_words", example.sharedWords},
                            {"why", exampleSource(example)}});
        examples.back()["source"] =
            replySourceName(replied ? ReplySource::Learned : ReplySource::None);
    }
    return examples;
}

void printJson(const EvalReport& report, std::uint32_t repeats, std::ostream& out) {
    // The floors array carries its index as "min_shared_words", as in the text table.
    // "bot_minus_random" is taken over all messages, while the verdict rests on answered messages,
    // as "verdict_basis" says.
    nlohmann::json floors = nlohmann::json::array();
    for (std::size_t floor = 0; floor < report.byMinSharedWords.size(); ++floor) {
        nlohmann::json entry = figuresJson(report.byMinSharedWords[floor]);
        entry["min_shared_words"] = floor;
        floors.push_back(entry);
    }
    nlohmann::json document = {
        {"files", report.files},
        {"files_tested", report.filesTested},
        {"held_out_groups", report.heldOutGroups},
        {"tested", report.tested},
        {"repeated_pairs", repeats},
        {"hold_out",
         report.holdOut == HoldOut::WholeFiles ? "whole_files" : "last_third_of_each_file"},
        {"not_measured", unmeasuredKeys()},
        {"bot", figuresJson(report.bot)},
        {"random", figuresJson(report.random)},
        {"best", figuresJson(report.best)},
        {"bot_minus_random",
         {{"word_f1", report.difference}, {"low", report.low}, {"high", report.high}}},
        {"answered_word_f1", report.answeredWordF1},
        {"random_answered_word_f1", report.answeredRandomWordF1},
        {"bot_minus_random_answered", intervalJson(report.minusRandom)},
        {"verdict_basis", "answered_messages"},
        {"verdict", std::string(verdictWords(report.verdict)) + " a random reply of yours"},
        {"by_min_shared_words", floors},
        {"by_min_score", minScoresJson(report)}};
    // "selections" and "recommended" appear only after "--compare". "recommended" is null when the
    // report names no setting, and otherwise it indexes `compared` by the optional's value.
    // "examples" is present only when any were drawn.
    if (!report.compared.empty()) {
        document["selections"] = comparisonJson(report);
        document["recommended"] = report.recommended
                                      ? settingsJson(report.compared[*report.recommended].settings)
                                      : nlohmann::json(nullptr);
    }
    if (!report.examples.empty()) {
        document["examples"] = examplesJson(report);
    }
    out << document.dump(2) << "\n";
}

}  // namespace

bool measureBot(const CompanionOptions& options, const std::string& command, Bot& bot,
                EvalRequest request, EvalReport& report, std::ostream& err) {
    // The checks that follow run in a fixed order. Cancellation comes first, since a stopped run
    // leaves a partial report. Then come too few log files and no message to hold out. Each case
    // writes one "parley <command>:" note and returns false, so callers print nothing further.
    loadBot(options, bot, err);
    const auto start = std::chrono::steady_clock::now();
    const bool terminal = isTerminalError(err);
    bool shown = false;
    std::size_t lastLength = 0;
    auto lastShown = start;
    // The stop flag is handed to evaluate through progress.cancel. Its lifetime ends with this
    // function, after evaluate has returned.
    StopOnInterrupt stop;
    EvalProgress progress;
    progress.cancel = stop.stopFlag();
    // On a terminal only: quiet for a quick run; then one line rewritten in
    // place a few times a second, ended when the work ends.
    progress.onStep = [&](std::size_t done, std::size_t total, const std::string& what) {
        const auto now = std::chrono::steady_clock::now();
        // A step is skipped when `err` is not a terminal, in the first second, or within 250 ms of
        // the last shown line, unless it is the last step. For example, step 3 of 10 at 1.1 s is
        // shown; step 4 at 1.2 s is skipped; step 10 of 10 at 1.25 s is shown all the same.
        if (!terminal || now - start < kQuietTime ||
            (now - lastShown < kProgressPeriod && done < total)) {
            return;
        }
        const double seconds = std::chrono::duration<double>(now - start).count();
        const std::string line =
            "parley " + command + ": " + progressText(done, total, what, seconds);
        // Blanks over what a longer earlier line left at its end.
        err << '\r' << line
            << std::string(lastLength > line.size() ? lastLength - line.size() : 0, ' ')
            << std::flush;
        lastLength = line.size();
        shown = true;
        lastShown = now;
    };
    const bool evaluated = evaluate(bot, report, request, progress);
    // The progress line has no line end of its own, so one is written before any later note, and
    // only when a line was shown.
    if (shown) {
        err << "\n";
    }
    if (report.cancelled) {
        err << "parley " << command << ": stopped: nothing measured, nothing written\n";
        return false;
    }
    if (!evaluated) {
        err << "parley " << command << ": found " << plural(report.files, "log file", "log files")
            << "; at least two are needed to hold one out and learn from the others";
        // The capacity sentence is joined with "; " only when it has text; either way the note
        // ends with a line end.
        const std::string full = capacitySentence(bot);
        err << (full.empty() ? "" : "; ") << full << "\n";
        return false;
    }
    if (report.tested == 0) {
        err << "parley " << command << ": the " << report.files
            << " log files hold no message to hold out (a line of the contact that you "
               "answered): nothing to measure\n";
        return false;
    }
    return true;
}

// The comparison part of the JSON that printJson writes with "--compare", plus the counts of
// files, tested messages and held-out groups.
nlohmann::json comparisonDocument(const EvalReport& report) {
    return {{"files", report.files},
            {"tested", report.tested},
            {"held_out_groups", report.heldOutGroups},
            {"selections", comparisonJson(report)},
            {"recommended", report.recommended
                                ? settingsJson(report.compared[*report.recommended].settings)
                                : nlohmann::json(nullptr)}};
}

void printComparison(const EvalReport& report, std::ostream& out) {
    if (report.compared.empty()) {
        return;
    }
    // The first compared row is the default that every difference is taken from. Its description
    // is named in this opening sentence.
    out << "Settings compared on your logs. Each figure is followed by its difference from the "
           "default ("
        << describeSettings(report.compared.front().settings)
        << ") with its 95 % interval; \"sure\" when the interval is clear of 0. A setting is "
           "judged for each message it answers, beside how many it answers.\n";
    for (const SettingsResult& row : report.compared) {
        out << "\n" << describeSettings(row.settings) << "\n";
        out << "  answers " << fixed(row.figures.answered) << " of 100 messages "
            << differenceText(row.answered) << "\n";
        out << "  for each message:          shares " << fixed(row.figures.wordF1)
            << " words in 100 " << differenceText(row.wordF1) << ", "
            << fixed(row.figures.keywordF1) << " key words in 100 " << differenceText(row.keywordF1)
            << "\n";
        out << "  for each answered message: shares " << fixed(row.answeredWordF1)
            << " words in 100 " << differenceText(row.answeredWordF1Difference) << ", "
            << fixed(row.answeredKeywordF1) << " key words in 100 "
            << differenceText(row.answeredKeywordF1Difference) << "\n";
        out << "  a random reply of yours on the same messages: " << fixed(row.answeredRandomWordF1)
            << " words in 100; this setting minus random " << differenceText(row.minusRandom)
            << "\n";
    }
    out << "\n" << recommendationSentence(report) << "\n";
}

// "--compare" asks for every setting from comparedSettings to be measured as well. The examples
// count is passed on as given. Text output is printed in this order: method and table, Min Score
// rows, comparison, examples. JSON gets the number of repeated pairs, while text gets its
// sentence.
int evalCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    EvalRequest request;
    if (options.compare) {
        request.compared = comparedSettings();
    }
    request.examples = options.examples;
    EvalReport report;
    if (!measureBot(options, "eval", bot, request, report, err)) {
        return kNothingMeasured;
    }
    if (options.json) {
        printJson(report, repeatedPairs(bot), out);
    } else {
        printText(report, bot.settings().replyOptions, repeatsSentence(bot), out);
        printMinScores(report, bot.settings().replyOptions, out);
        if (!report.compared.empty()) {
            out << "\n";
            printComparison(report, out);
        }
        if (!report.examples.empty()) {
            printExamples(report, out);
        }
    }
    // The report is flushed before returning 0, so it is complete even on a stream with a
    // Utf8ConsoleBuffer in front.
    out.flush();
    return 0;
}
