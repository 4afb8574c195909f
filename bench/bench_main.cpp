// parley_bench: runs every benchmark, then prints the summaries that compare
// each fast path with its reference run of the same program.
#include <benchmark/benchmark.h>

#include <iostream>

#include "bench_runs.h"

namespace {

// The console output, plus each run's processor time per iteration kept for the
// summary: the machines are shared, and wall time counts the other programs.
class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    explicit CollectingReporter(bench::Results& results)
        : ConsoleReporter(OO_Tabular), results_(results) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                results_[run.run_name.function_name] = run.cpu_accumulated_time / run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    bench::Results& results_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::registerSelectionBenchmarks();
    bench::registerIngestionBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::Results results;
    CollectingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::cout << "\n";
    bench::reportSelection(results, std::cout);
    bench::reportIngestion(results, std::cout);
    return 0;
}
