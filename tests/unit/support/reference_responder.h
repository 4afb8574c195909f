// The responder's learned-reply selection and log-file reading written the
// plain way, step by step as the behaviour is defined: every pair scored with a
// split and one substring search per word, a candidate list of copies and a
// real shuffle, and a log file read line by line with std::getline. The
// differential tests hold the engine's fast paths to these results, and the
// benchmarks time them side by side. Nothing here shares code with the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/learned_pair.h"

namespace reference {

// The generator of the responder, kept apart from the engine's so that a test
// can compare the two states after each choice.
struct Generator {
    std::uint32_t state = 1;
    int draw();
};

// A learned pair holding its own texts.
struct Pair {
    std::string message;
    std::string response;
};
bool operator==(const Pair& a, const Pair& b);
std::ostream& operator<<(std::ostream& out, const Pair& pair);

// Copies of a Bot's learned pairs, and views of `pairs` (valid while they are).
std::vector<Pair> copiesOf(const std::vector<LearnedPair>& learned);
std::vector<LearnedPair> viewsOf(const std::vector<Pair>& pairs);

// Words of `phrase` whose first occurrence in `text` stands as a whole word.
std::int32_t countMatchedWords(const std::string& text, const std::string& phrase);

// Indices of the candidates of the running best over every pair, in stored
// order; `best` gets the final running best (starting at 0).
std::vector<std::size_t> candidates(const std::vector<Pair>& learned, const std::string& message,
                                    std::int64_t& best);

// The whole selection: scan, shuffle of response copies, first entry.
std::string learnedReply(const std::vector<Pair>& learned, const std::string& message,
                         Generator& generator);

// The room left in the learned database: pairs, and bytes of texts
// (messages and responses together).
struct Room {
    std::size_t pairs = SIZE_MAX;
    std::size_t textBytes = SIZE_MAX;
};

// The pairs one log file gives for `contact` (the file name without ".log"),
// reading the file with std::getline; nothing when it cannot be opened. A
// UTF-8 byte-order mark at the file's start is dropped. The reading stops
// once `room.pairs` pairs are kept, or at the user line that would take the
// kept texts and the pending pair past `room.textBytes`.
std::vector<Pair> ingestLogFile(const std::string& path, std::string contact, Room room = {});

// The pairs of every ".log" file below `root`, folders and files in name
// order, each file read as ingestLogFile reads it.
std::vector<Pair> ingestLogTree(const std::string& root);

}  // namespace reference
