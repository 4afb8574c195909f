// The TF-IDF cosine rule for choosing a learned pair, indexed so that a message
// looks only at the pairs that share one of its words.
//
// Words are those of engine/terms.h. Over the N indexed stored messages, a
// word held by df of them weighs idf = ln((N + 1) / (df + 1)) + 1. A stored
// message is the set of its distinct words; its score for a message is the sum
// of idf^2 over the distinct words both hold, divided by its own vector length
// sqrt(sum of idf^2 over its distinct words). The message's own length is the
// same for every pair and is left out. Scores that differ only by rounding
// (a relative 1e-12) tie.
//
// Positions index the pair list given to update(); the index keeps no texts
// of its own beyond the distinct words. Single-threaded; queries reuse
// scratch space held here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/learned_pair.h"

class TfidfIndex {
  public:
    void clear();

    // Indexes the pairs of `pairs` not indexed yet; a list shorter than what
    // is indexed is indexed afresh.
    void update(const std::vector<LearnedPair>& pairs);

    std::size_t pairCount() const { return pairCount_; }

    // The pairs sharing the highest score for `message`, in stored order;
    // empty when no stored message shares a word with it. `best` gets that
    // score (unchanged when empty). Valid until the next call.
    const std::vector<std::uint32_t>& bestPairs(std::string_view message, double& best);

    // The weight of a word over the indexed messages (for explanations);
    // 0 for a word no stored message holds.
    double idf(const std::string& word) const;

    // The vector length of `message`: sqrt(sum of idf^2 over its distinct
    // words), a word no stored message holds weighing as df 0. A best score
    // divided by it is the cosine, 0 to 1. 0 for a message without words.
    double messageLength(std::string_view message) const;

  private:
    void addPair(std::string_view message);
    void refreshNorms();
    double idfOf(std::size_t documentCount) const;

    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<std::vector<std::uint32_t>> pairsOfWord_;  // each pair once, stored order
    std::vector<std::uint32_t> wordsOfPair_;               // distinct ids, pair after pair
    std::vector<std::size_t> firstWordOfPair_;             // into wordsOfPair_, one past the end
    std::vector<double> norm_;                             // per pair, for pairCount_ pairs
    std::size_t pairCount_ = 0;
    std::size_t normsFor_ = 0;  // the pair count the norms were computed for

    // Scratch of one query.
    std::vector<double> score_;
    std::vector<std::uint32_t> touched_;
    std::vector<std::uint32_t> candidates_;
};

// Scores at most this relatively far from the best tie with it.
inline constexpr double kTfidfTieTolerance = 1e-12;
