// "parley eval" over every chat log of the data folder, with each selection
// rule, and the TF-IDF rule's cost per message beside the default rule's on
// the full database of the selection benchmark.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iomanip>
#include <set>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_runs.h"
#include "evaluation/held_out.h"
#include "engine/bot.h"

namespace bench {
namespace {

// Compared in reportEval with each eval run's seconds per iteration.
constexpr double kEvalGoalSeconds = 10;  // "seconds, not minutes"
constexpr std::size_t kDatabaseSize = 30000;

// Every folder holding a log file, as one folder list.
std::string allLogFolders() {
    // The set removes duplicate folders and sorts them; each folder is followed by ";", the last
    // one too.
    std::set<std::string> folders;
    for (const LogFile& file : logFiles()) {
        folders.insert(std::filesystem::path(file.path).parent_path().string());
    }
    std::string list;
    for (const std::string& folder : folders) {
        list += folder + ";";
    }
    return list;
}

Bot& loadedBot() {
    // Built on first use from every folder of logs and kept behind a pointer that is not deleted,
    // so it stays valid for the report after all runs; both eval runs share it.
    static Bot* const bot = [] {
        auto* b = new Bot;
        b->settings().logFolders = allLogFolders();
        b->learned().loadLogs(b->settings().logFolders);
        return b;
    }();
    return *bot;
}

// Stored and reworded contact lines from each folder of logs, as the selection
// bench measures.
constexpr std::size_t kMixLinesPerSource = 20;

// Two bots fed the same database: words keeps its default reply options, tfidf selects with
// kTfidf.
struct TfidfInputs {
    std::vector<Message> mix;
    Bot words, tfidf;
};

TfidfInputs& tfidfInputs() {
    static TfidfInputs* const built = [] {
        auto* in = new TfidfInputs;
        const std::vector<reference::Pair> database = fullDatabase(kDatabaseSize);
        in->mix = realLineMix(kMixLinesPerSource);
        ReplyOptions options;
        options.selection = ReplyOptions::kTfidf;
        in->tfidf.settings().replyOptions = options;
        for (const reference::Pair& pair : database) {
            in->words.learned().add(pair.message, pair.response);
            in->tfidf.learned().add(pair.message, pair.response);
        }
        // The indexes are built outside the timing.
        in->words.chooseLearned("friend", "");
        in->tfidf.chooseLearned("friend", "");
        return in;
    }();
    return *built;
}

std::string evalName(std::uint32_t selection) {
    // Registration and report both build names here, so the Results keys match; the selection's
    // numeric value is part of the name.
    return "eval/all_data/selection_" + std::to_string(selection);
}

std::string choiceName(const char* rule, std::size_t message) {
    // Calls tfidfInputs(), so naming a choice benchmark builds the whole database if it isn't
    // built yet.
    return std::string("choice/") + rule + "/" + std::to_string(message) + "_" +
           tfidfInputs().mix[message].kind;
}

}  // namespace

void registerEvalBenchmarks() {
    for (std::uint32_t selection : {ReplyOptions::kWordsAndLength, ReplyOptions::kTfidf}) {
        // Each eval run is registered with one iteration: a single evaluate call over all the data
        // is the measured unit.
        benchmark::RegisterBenchmark(evalName(selection).c_str(),
                                     [selection](benchmark::State& state) {
                                         Bot& bot = loadedBot();
                                         ReplyOptions options;
                                         options.selection = selection;
                                         // Both eval runs share one Bot, so each sets its own
                                         // selection rule rather than keep the previous run's.
                                         bot.settings().replyOptions = options;
                                         EvalReport report;
                                         for (auto _ : state) {
                                             evaluate(bot, report);
                                             benchmark::DoNotOptimize(report.tested);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    // The mix size is known only once the inputs exist, so registration builds them, before any
    // timing starts.
    for (std::size_t i = 0; i < tfidfInputs().mix.size(); ++i) {
        for (const char* rule : {"words", "tfidf"}) {
            benchmark::RegisterBenchmark(
                choiceName(rule, i).c_str(),
                [i, rule](benchmark::State& state) {
                    TfidfInputs& in = tfidfInputs();
                    // Any rule other than "words" gets the TF-IDF bot.
                    const Bot& bot = std::string(rule) == "words" ? in.words : in.tfidf;
                    for (auto _ : state) {
                        benchmark::DoNotOptimize(bot.chooseLearned("friend", in.mix[i].text));
                    }
                })
                ->Unit(benchmark::kMicrosecond)
                ->MinTime(0.1);
        }
    }
}

void reportEval(const Results& results, std::ostream& out) {
    // Loads the shared Bot even when the eval runs were filtered out, to print its file and pair
    // counts.
    const Bot& bot = loadedBot();
    out << std::fixed << std::setprecision(2) << "parley eval over every log of the data ("
        << bot.learned().files().size() << " files, " << bot.learned().count() << " pairs):\n";
    for (std::uint32_t selection : {ReplyOptions::kWordsAndLength, ReplyOptions::kTfidf}) {
        const auto found = results.find(evalName(selection));
        if (found == results.end()) {
            continue;
        }
        out << "  Selection=" << selection << "  " << found->second << " s (goal under "
            << kEvalGoalSeconds << " s: " << (found->second < kEvalGoalSeconds ? "met" : "NOT met")
            << ")\n";
    }
    double words = 0, tfidf = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < tfidfInputs().mix.size(); ++i) {
        const auto w = results.find(choiceName("words", i));
        const auto t = results.find(choiceName("tfidf", i));
        // Messages missing either timing are left out, so both means cover the same messages.
        if (w == results.end() || t == results.end()) {
            continue;
        }
        words += w->second;
        tfidf += t->second;
        ++count;
    }
    if (count > 0) {
        // Seconds times 1e6 give microseconds; nothing is printed when no message has both
        // timings.
        out << std::setprecision(1) << "Choice over " << kDatabaseSize << " pairs, mean of "
            << count << " messages: words and length " << words / count * 1e6 << " us, TF-IDF "
            << tfidf / count * 1e6 << " us per message\n";
    }
    out << "\n";
}

}  // namespace bench
