// Ingestion of chat logs (LearnedDatabase::ingestLogFile over every file) beside reading
// the same files in large blocks and counting their lines, beside the plain
// ingestion that reads them with a std::getline loop (a string per line), and,
// for scale, beside a bare std::getline loop that only splits the lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <limits>
#include <vector>

#include "bench_data.h"
#include "bench_runs.h"
#include "engine/bot.h"
#include "support/reference_responder.h"

namespace bench {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;
constexpr double kGoalOfReading = 0.40;
constexpr double kGoalOfPlain = 4;
// Each run is repeated and its fastest repetition compared: the machines are
// shared, and a neighbour's burst can slow one run by half.
constexpr int kRepetitions = 7;

// The two sets of files: the real logs as they are, and the large ones.
struct FileSet {
    const char* name;
    const std::vector<LogFile>& (*files)();
};
const FileSet kSets[] = {{"real", &logFiles}, {"large", &largeLogFiles}};

// The runs of one set, in report order.
enum Run { kRead, kEngine, kGetline, kReference, kRunCount };
const char* const kRunNames[kRunCount] = {"read_and_count_lines", "engine", "getline_loop",
                                          "reference_getline_parse"};

std::string benchmarkName(const FileSet& set, Run run) {
    return std::string("ingestion/") + set.name + "/" + kRunNames[run];
}

std::uintmax_t totalBytes(const std::vector<LogFile>& files) {
    std::uintmax_t total = 0;
    for (const LogFile& file : files) {
        total += file.bytes;
    }
    return total;
}

void readAndCountLines(benchmark::State& state, const std::vector<LogFile>& files) {
    std::vector<char> block(kReadBlock);
    for (auto _ : state) {
        const std::size_t lines = bench::readAndCountLines(files, block);
        benchmark::DoNotOptimize(lines);
    }
}

// Freeing the previous database is no part of reading the logs (and its cost
// depends on the allocator's mood): it happens with the clock stopped, for the
// engine and the plain reading alike. The database has room for every pair of
// the large logs (57,000), so that the engine reads all that the plain reading
// reads.
void engineIngestion(benchmark::State& state, const std::vector<LogFile>& files) {
    Bot bot(LearnedDatabase::CapacityForTests{std::numeric_limits<std::uint32_t>::max()});
    for (auto _ : state) {
        for (const LogFile& file : files) {
            bot.learned().ingestLogFile(file.path, file.contact);
        }
        benchmark::DoNotOptimize(bot.learned().count());
        state.PauseTiming();
        bot.learned().clear();
        state.ResumeTiming();
    }
}

void getlineLoop(benchmark::State& state, const std::vector<LogFile>& files) {
    std::string line;
    for (auto _ : state) {
        std::size_t lines = 0;
        for (const LogFile& file : files) {
            std::ifstream in(file.path, std::ios::binary);
            while (std::getline(in, line)) {
                ++lines;
            }
        }
        benchmark::DoNotOptimize(lines);
    }
}

void referenceIngestion(benchmark::State& state, const std::vector<LogFile>& files) {
    std::vector<std::vector<reference::Pair>> read;
    for (auto _ : state) {
        for (const LogFile& file : files) {
            read.push_back(reference::ingestLogFile(file.path, file.contact));
        }
        benchmark::DoNotOptimize(read.data());
        state.PauseTiming();
        read.clear();
        state.ResumeTiming();
    }
}

void (*const kRunBodies[kRunCount])(benchmark::State&, const std::vector<LogFile>&) = {
    &readAndCountLines, &engineIngestion, &getlineLoop, &referenceIngestion};

void reportSet(const FileSet& set, const Results& results, std::ostream& out) {
    double seconds[kRunCount];
    for (int run = 0; run < kRunCount; ++run) {
        const auto found = results.find(benchmarkName(set, static_cast<Run>(run)));
        if (found == results.end()) {
            return;
        }
        seconds[run] = found->second;
    }
    const std::vector<LogFile>& files = set.files();
    const double megabytes = static_cast<double>(totalBytes(files)) / 1e6;
    const double ofReading = seconds[kRead] / seconds[kEngine];
    const double ofPlain = seconds[kReference] / seconds[kEngine];
    const double ofGetline = seconds[kGetline] / seconds[kEngine];
    out << std::fixed << "Ingestion, " << set.name << " logs: " << files.size() << " files, "
        << std::setprecision(2) << megabytes << " MB\n"
        << std::setprecision(0) << "  reading, counting lines        " << megabytes / seconds[kRead]
        << " MB/s\n"
        << "  ingestion                      " << megabytes / seconds[kEngine] << " MB/s\n"
        << "  plain std::getline ingestion   " << megabytes / seconds[kReference] << " MB/s\n"
        << "  bare std::getline line loop    " << megabytes / seconds[kGetline] << " MB/s\n"
        << "  ingestion / reading            " << ofReading * 100 << " % (goal "
        << kGoalOfReading * 100 << " %: " << (ofReading >= kGoalOfReading ? "met" : "NOT met")
        << ")\n"
        << std::setprecision(1) << "  ingestion / plain getline      " << ofPlain << " x (goal "
        << kGoalOfPlain << " x: " << (ofPlain >= kGoalOfPlain ? "met" : "NOT met") << "; at most "
        << seconds[kReference] / seconds[kRead] << " x, as ingestion also reads the files)\n"
        << "  ingestion / bare getline loop  " << ofGetline
        << " x (a loop that only splits lines)\n\n";
}

}  // namespace

void registerIngestionBenchmarks() {
    for (const FileSet& set : kSets) {
        for (int run = 0; run < kRunCount; ++run) {
            benchmark::RegisterBenchmark(benchmarkName(set, static_cast<Run>(run)).c_str(),
                                         [&set, run](benchmark::State& state) {
                                             const std::vector<LogFile>& files = set.files();
                                             kRunBodies[run](state, files);
                                             state.SetBytesProcessed(static_cast<std::int64_t>(
                                                 state.iterations() * totalBytes(files)));
                                         })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.3)
                ->Repetitions(kRepetitions);
        }
    }
}

void reportIngestion(const Results& results, std::ostream& out) {
    for (const FileSet& set : kSets) {
        reportSet(set, results, out);
    }
}

}  // namespace bench
