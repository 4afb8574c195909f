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

// One incoming message of the mix, cleaned as the composition cleans it.
struct Message {
    std::string kind;  // "typical", "stored", "unshared", "empty", "long"
    std::string text;
};

// Lines the user wrote, lines stored as contact lines, lines that share no
// word with the database, the empty message and long messages.
std::vector<Message> messageMix(const std::vector<reference::Pair>& database);

}  // namespace bench
