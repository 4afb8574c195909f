// Which learned pairs repeat one learned before: the same message and the same
// response, byte for byte. Ingestion asks it for every pair it meets (to count
// the repeats, and to skip them under Skip Repeats=1).
//
// Holds the indexes of pairs in a vector it does not own (the learned
// database's), in one open-addressed table: no allocation per pair. Each call
// is given that vector, whose pairs must not have changed since they were
// remembered. Nothing here throws or fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/learned_pair.h"

class RepeatFinder {
  public:
    // Whether `pairs` holds, among the pairs remembered, one whose message and
    // response are `message` and `response`.
    bool seen(const std::vector<LearnedPair>& pairs, std::string_view message,
              std::string_view response) const;
    // Remembers pairs[remembered()], the next pair, for later calls of seen.
    void rememberNext(const std::vector<LearnedPair>& pairs);
    // How many of the pairs, from the first, are remembered: the pairs after
    // them are for the caller to remember.
    std::size_t remembered() const { return keys_.size(); }
    // Forgets every pair, releasing the memory.
    void clear();

  private:
    static std::size_t keyOf(std::string_view message, std::string_view response);
    // Puts pair `index`, of key `key`, into the first free slot of its probe.
    void place(std::size_t key, std::uint32_t index);

    std::vector<std::size_t> keys_;     // per pair remembered, its key
    std::vector<std::uint32_t> slots_;  // a pair's index + 1, or 0 when free
};
