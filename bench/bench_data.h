// The inputs of the benchmarks, built from the real chat logs of the shared
// data folder: the log files, a full learned database and a message mix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/reference_responder.h"

namespace bench {

struct LogFile {
    std::string path;
    std::string contact;  // the file name without ".log"
    std::uintmax_t bytes = 0;
};

// Every "*.log" file under the data folder, in path order.
const std::vector<LogFile>& logFiles();

// Larger logs made of the real ones, for throughput without the cost of
// opening a file per kilobyte: `files` files in a temporary folder (removed at
// exit), each holding every line of every real log `copies` times, the lines
// of each log's contact given to this file's contact, all others to the user.
const std::vector<LogFile>& largeLogFiles();

// `count` pairs: the pairs of the real logs, then copies of them with varied
// words (one word of each message changed per copy, the words rotated), so that
// the vocabulary grows as a real database's would.
std::vector<reference::Pair> fullDatabase(std::size_t count);

// One incoming message of the selection mix, cleaned as the composition cleans
// it. `kind` is "stored" (a contact's line as the logs hold it), "reworded" (the
// same line with a word cut and another moved) or, for the odd messages that
// are reported apart, "empty", "unshared" or "long".
struct Message {
    std::string kind;
    std::string source;  // the folder of logs the line comes from
    std::string text;
};

// Contact lines of every folder of logs (each user of the IRC logs, the corpus),
// `perSource` stored and `perSource` reworded from each, then the odd messages.
// The same mix on every machine and build: the picks use a fixed seed.
std::vector<Message> realLineMix(std::size_t perSource);

// Reads every file in 64 KB blocks into `block` and counts its line feeds: the
// least any reading of the logs costs, the yardstick of the ingestion figures.
std::size_t readAndCountLines(const std::vector<LogFile>& files, std::vector<char>& block);

}  // namespace bench
