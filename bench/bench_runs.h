// The benchmark groups of parley_bench and the summaries printed after them.
#pragma once

#include <map>
#include <ostream>
#include <string>

namespace bench {

// Seconds per iteration of each benchmark that ran, by its name.
using Results = std::map<std::string, double>;

// Ingestion of the real logs beside reading the same files and counting their
// lines, and beside a plain std::getline loop. The summary gives MB/s and ratios.
void registerIngestionBenchmarks();
void reportIngestion(const Results& results, std::ostream& out);

// The settings file of 5,000 to 40,000 rules loaded into a new Bot and saved
// again. The summary gives the time per run and per rule.
void registerSettingsBenchmarks();
void reportSettings(const Results& results, std::ostream& out);

// "parley eval" over all the data with each selection rule, and the choice of
// a pair under each rule per message of the mix.
void registerEvalBenchmarks();
void reportEval(const Results& results, std::ostream& out);

}  // namespace bench
