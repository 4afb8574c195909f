// Learned selection over a full database of 30,000 pairs: the plain scan of
// every pair against Bot::learnedReply, message by message.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iomanip>
#include <vector>

#include "bench_data.h"
#include "bench_runs.h"
#include "engine/bot.h"
#include "support/reference_responder.h"

namespace bench {
namespace {

constexpr std::size_t kDatabaseSize = 30000;
// Compared with the median, over the mix, of reference time divided by fast time.
constexpr double kGoalRatio = 1000;

// The database is kept as pairs for the reference scan and also loaded into bot for the fast path,
// so both answer from the same data.
struct SelectionInputs {
    std::vector<reference::Pair> database;
    std::vector<Message> mix;
    Bot bot;
};

SelectionInputs& inputs() {
    static SelectionInputs* const built = [] {
        auto* in = new SelectionInputs;
        in->database = fullDatabase(kDatabaseSize);
        // messageMix takes the database, so the mix depends on its pairs.
        in->mix = messageMix(in->database);
        for (const reference::Pair& pair : in->database)
            in->bot.addLearned(pair.message, pair.response);
        in->bot.learnedReply("");  // the index is built outside the timing
        return in;
    }();
    return *built;
}

std::string benchmarkName(const char* path, std::size_t message) {
    // Shared by registration and report so the Results keys match; calling it builds the inputs.
    return std::string("selection/") + path + "/" + std::to_string(message) + "_" +
           inputs().mix[message].kind;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Sorts a copy. With an even count it averages the middle two: {1, 4, 2, 3} sorts to 1 2 3 4
    // and gives 2.5. Callers pass at least one value, since reportSelection returns first when
    // there are no ratios.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

void registerSelectionBenchmarks() {
    for (std::size_t i = 0; i < inputs().mix.size(); ++i) {
        benchmark::RegisterBenchmark(benchmarkName("reference", i).c_str(),
                                     [i](benchmark::State& state) {
                                         SelectionInputs& in = inputs();
                                         // One generator per benchmark, made outside the timing
                                         // loop, so its state carries across iterations.
                                         reference::Generator generator;
                                         for (auto _ : state) {
                                             benchmark::DoNotOptimize(reference::learnedReply(
                                                 in.database, in.mix[i].text, generator));
                                         }
                                     })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
    }
    for (std::size_t i = 0; i < inputs().mix.size(); ++i) {
        benchmark::RegisterBenchmark(
            benchmarkName("fast", i).c_str(),
            [i](benchmark::State& state) {
                SelectionInputs& in = inputs();
                for (auto _ : state)
                    benchmark::DoNotOptimize(in.bot.learnedReply(in.mix[i].text));
            })
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.2);
    }
}

void reportSelection(const Results& results, std::ostream& out) {
    std::vector<double> reference, fast, ratios;
    for (std::size_t i = 0; i < inputs().mix.size(); ++i) {
        const auto r = results.find(benchmarkName("reference", i));
        const auto f = results.find(benchmarkName("fast", i));
        // Messages missing either timing are skipped, keeping the three vectors aligned.
        if (r == results.end() || f == results.end())
            continue;
        reference.push_back(r->second);
        fast.push_back(f->second);
        // A ratio above 1 means the fast path took less time than the reference scan for that
        // message.
        ratios.push_back(r->second / f->second);
    }
    if (ratios.empty())
        return;
    const double ratio = median(ratios);
    // The min and max show the spread of the per-message ratios; the goal is judged on the median
    // only.
    out << std::fixed << std::setprecision(1) << "Selection over " << inputs().database.size()
        << " pairs, " << ratios.size()
        << " messages (typical, stored, unshared, empty, long), medians over the mix:\n"
        << "  reference scan  " << median(reference) * 1e6 << " us per message\n"
        << "  fast path       " << std::setprecision(3) << median(fast) * 1e6 << " us per message\n"
        << std::setprecision(0) << "  ratio           " << ratio << " x (per message, from "
        << *std::min_element(ratios.begin(), ratios.end()) << " to "
        << *std::max_element(ratios.begin(), ratios.end()) << "; goal " << kGoalRatio << ": "
        << (ratio >= kGoalRatio ? "met" : "NOT met") << ")\n\n";
}

}  // namespace bench
