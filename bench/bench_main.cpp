// parley_bench: runs the ingestion benchmarks, then prints the summaries that
// compare the engine's ingestion with its reference runs of the same program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "bench_runs.h"

namespace {

// The console output, plus each run's processor time per iteration kept for the
// summary: the machines are shared, and wall time counts the other programs.
// A benchmark repeated several times keeps its fastest repetition, the one
// least disturbed by them; the console then shows its statistics only.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    explicit CollectingReporter(bench::Results& results)
        : ConsoleReporter(OO_Tabular), results_(results) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) {
                shown.push_back(run);
                continue;
            }
            if (run.repetitions <= 1) {
                shown.push_back(run);
            }
            if (run.iterations > 0) {
                keepFastest(run.run_name.function_name, run.cpu_accumulated_time / run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(shown);
    }

  private:
    void keepFastest(const std::string& name, double seconds) {
        const auto found = results_.find(name);
        if (found == results_.end() || seconds < found->second) {
            results_[name] = seconds;
        }
    }

    bench::Results& results_;
};

}  // namespace

// The runs free what they built with the clock stopped. glibc hands large
// freed areas back to the system at once and the next run faults every page
// of them in again, which costs a run more than its own work on a virtual
// machine and depends on how its memory happened to be freed (a run that
// allocates in blocks pays it, one that allocates small strings does not).
// Keeping freed memory in the process times every run on its own work;
// PARLEY_BENCH_TRIM=1 leaves the allocator as it is, to see that cost.
void keepFreedMemory() {
    if (std::getenv("PARLEY_BENCH_TRIM")) {
        return;
    }
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
}

int main(int argc, char** argv) {
    keepFreedMemory();
    bench::registerIngestionBenchmarks();
    bench::registerSettingsBenchmarks();
    bench::registerEvalBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    bench::Results results;
    CollectingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\n";
    bench::reportIngestion(results, std::cout);
    bench::reportSettings(results, std::cout);
    bench::reportEval(results, std::cout);
    return 0;
}
