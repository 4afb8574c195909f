// parley_eval_bench: "parley eval", "eval --compare" (which "tune" runs) and
// "report" on a full learned database: 30,000 pairs of real chat lines in
// 5,000 log files, a few large and the rest small, as years of logs of
// thousands of contacts fill it. Prints each run's wall time beside its goal
// and the process's peak memory; built natively and for 32-bit Windows, where
// it runs under Wine. An argument sets how many threads test the held-out
// groups (EvalRequest::workers; as many as the machine runs, up to 4, when
// none is given).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

#include "bench_data.h"
#include "engine/bot.h"
#include "evaluation/held_out.h"

namespace {

constexpr std::size_t kPairs = 30000;
constexpr std::size_t kFiles = 5000;
constexpr std::size_t kLargeFiles = 5;
constexpr std::size_t kPairsPerLargeFile = 2000;
constexpr std::size_t kReportExamples = 5;
#ifdef _WIN32
constexpr double kGoalSeconds = 180;  // 32-bit build under Wine
#else
constexpr double kGoalSeconds = 30;
#endif
constexpr double kGoalMegabytes = 200;
constexpr double kMegabyte = 1024.0 * 1024.0;

// The most memory the process has held at once, in bytes (0 when not known).
double peakBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) {
        return static_cast<double>(counters.PeakWorkingSetSize);
    }
    return 0;
#else
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
#endif
}

// The database: kLargeFiles files of kPairsPerLargeFile pairs, then the rest
// of the pairs spread over the other files, four or five each.
void fillBot(Bot& bot) {
    const std::vector<reference::Pair> pairs = bench::fullDatabase(kPairs);
    std::size_t next = 0;
    for (std::size_t file = 0; file < kFiles; ++file) {
        const std::size_t smallFiles = kFiles - kLargeFiles;
        const std::size_t rest = kPairs - kLargeFiles * kPairsPerLargeFile;
        std::size_t count = kPairsPerLargeFile;
        if (file >= kLargeFiles) {
            const std::size_t small = file - kLargeFiles;
            count = rest / smallFiles + (small < rest % smallFiles ? 1 : 0);
        }
        std::vector<LearnedPair> filePairs;
        for (std::size_t i = 0; i < count && next < pairs.size(); ++i, ++next) {
            filePairs.push_back({pairs[next].message, pairs[next].response});
        }
        bot.learned().addFile("friend" + std::to_string(file), filePairs);
    }
}

struct RunFigures {
    const char* name;
    double seconds;
    double processorSeconds;  // natively: the time this process ran (others share the machine)
    std::size_t groups;
};

RunFigures timeRun(const char* name, const Bot& bot, const EvalRequest& request) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t startClock = std::clock();
    EvalReport report;
    const bool measured = evaluate(bot, report, request);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = static_cast<double>(std::clock() - startClock) / CLOCKS_PER_SEC;
    if (!measured) {
        std::cout << name << ": nothing measured\n";
    }
    return {name, seconds, processor, report.heldOutGroups};
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t workers = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 0;
    Bot bot;
    fillBot(bot);
    std::cout << "Evaluation on a full database: " << bot.learned().count() << " pairs in "
              << bot.learned().files().size() << " files (" << kLargeFiles << " of "
              << kPairsPerLargeFile << " pairs, the rest of 4 or 5), held-out groups tested by "
              << (workers > 0
                      ? std::to_string(workers) + (workers == 1 ? " thread" : " threads")
                      : "as many threads as the machine runs at once (" +
                            std::to_string(std::thread::hardware_concurrency()) + "), up to 4")
              << "\n"
              << std::flush;
    EvalRequest eval;
    eval.workers = workers;
    EvalRequest compare = eval;
    compare.compared = comparedSettings();
    EvalRequest report = compare;
    report.examples = kReportExamples;
    std::vector<RunFigures> runs;
    runs.push_back(timeRun("eval", bot, eval));
    runs.push_back(timeRun("eval --compare, tune", bot, compare));
    runs.push_back(timeRun("report", bot, report));
    for (const RunFigures& run : runs) {
        std::cout << std::fixed << std::setprecision(1) << "  " << std::left << std::setw(22)
                  << run.name << std::right << std::setw(7) << run.seconds << " s (goal under "
                  << kGoalSeconds << " s: " << (run.seconds <= kGoalSeconds ? "met" : "NOT met")
                  << "), " << run.groups << " held-out groups";
#ifndef _WIN32
        std::cout << "; processor " << run.processorSeconds << " s";
#endif
        std::cout << "\n";
    }
    const double megabytes = peakBytes() / kMegabyte;
    std::cout << "  peak memory " << std::setprecision(0) << megabytes << " MB (goal under "
              << kGoalMegabytes << " MB: " << (megabytes < kGoalMegabytes ? "met" : "NOT met")
              << ")\n";
    return 0;
}
