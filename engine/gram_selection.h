// The character 3-gram rule for choosing a learned pair (Selection=2): the
// message is compared with the stored messages and with the stored responses
// alike, so a pair can win because its answer speaks of what the message asks.
//
// Words are those of engine/terms.h. Each word w gives the 3-byte substrings
// of "^" + w + "$" (a one-byte word gives only "^w$"); a text is the set of
// its distinct grams. Over the N indexed pairs, side s (messages or
// responses) weighs a gram that df of its texts hold with
// idf = ln((N + 1) / (df + 1)) + 1 (df 0 for a gram no text holds). A text's
// norm is sqrt(sum of idf^2 over its grams); cos_s is the sum of idf^2 over
// the grams the message and the pair's side-s text share, divided by both
// norms (0 where a norm is 0); a pair scores 0.5 cos_msg + 0.5 cos_resp.
// The pairs within a relative kGramTieTolerance of the highest score (above
// 0) tie.
//
// Indexed: per side, the pairs that hold each gram, in stored order, and
// each pair's norm (and its inverse rounded up to single precision, which
// bounds the pair cheaply while the walk passes over pairs that cannot win).
// A message walks the lists of its grams from the shortest (the rarest, which
// weigh most), and stops once the lists left cannot bring a pair it has not
// met up to the best score already reached; the pairs met that still can are
// completed by searching the lists left.
//
// Positions index the pair list given to update(); the index keeps no texts.
// Single-threaded; queries reuse scratch space held here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/learned_pair.h"

// Scores at most this relatively far below the best tie with it.
inline constexpr double kGramTieTolerance = 1e-9;

class GramIndex {
  public:
    void clear();

    // Indexes `pairs` afresh unless they are the pairs indexed already (the
    // same count: the database only grows between clearings, and every weight
    // changes with its size).
    void update(const std::vector<LearnedPair>& pairs);

    std::size_t pairCount() const { return pairCount_; }

    // The pairs tied at the highest score for `message`, in stored order;
    // empty when no pair scores above 0. With `allowed` (database positions
    // in ascending order) only those pairs may win, weighed as before, and
    // the result holds positions into `allowed`. `best` gets the highest
    // score (unchanged when empty). Valid until the next call.
    const std::vector<std::uint32_t>& bestPairs(
        std::string_view message, double& best,
        const std::vector<std::uint32_t>* allowed = nullptr);

  private:
    static constexpr int kSides = 2;  // 0: stored messages, 1: stored responses

    struct BuildTexts;
    // One list a query walks: the pairs whose side-`side` text holds one of the
    // message's grams, each adding `weight` (the gram's idf^2) to that side's
    // sum. `weights[s]` is what this list and the lists after it weigh on side
    // s; they can still add to a pair's score, through side s, at most
    // scale[s] x min(sqrt(weights[s]), weights[s] / the pair's norm), and at
    // most `boundLeft` to a pair the walk has not met.
    struct List {
        const std::uint32_t* begin;
        const std::uint32_t* end;
        int side;
        double weight;
        double leastNorm;  // of the texts in the list
        double weights[kSides];
        double reach[kSides];  // scale[s] x sqrt(weights[s])
        double boundLeft;
    };
    // A pair the query met, with its sums of shared weights per side. Each
    // side's sum counts `factor` (its share over both norms, from the norms'
    // inverses rounded up) in the pair's score; `score` is that score as the
    // walk adds it up, up to 6e-8 (relatively) above the score scoreOf()
    // gives and never below it but for rounding; it only guides the pruning.
    struct Met {
        std::uint32_t pair;
        std::uint32_t local;  // its position in `allowed`, or the pair itself
        double sum[kSides];
        double factor[kSides];
        double score;
    };

    // Per pair, what a query reads when it first meets the pair: 1 / its norm
    // on each side rounded up (0 for no grams), for its bound; and the mark of
    // the query that last met it with where its sums are (kPassedOver when it
    // may not win).
    struct PairState {
        float inverse[kSides] = {0, 0};
        std::uint32_t query = 0;
        std::uint32_t met = 0;
    };

    void build(const std::vector<LearnedPair>& pairs);
    void assignGramIds(const BuildTexts& texts);
    void fillPostings(const BuildTexts& texts);
    void computeNorms(const BuildTexts& texts);
    std::uint32_t gramId(std::uint32_t gram) const;
    double idfOf(std::size_t documentCount) const;

    void planLists(std::string_view message);
    double scoreOf(const Met& met) const;
    static double boundFrom(const List& list, const double factor[kSides]);
    double pairBound(const double factor[kSides], std::size_t list) const;
    void add(Met& met, int side, double weight, double& threshold) const;
    bool admit(std::uint32_t pair, PairState& state, const double factor[kSides],
               const std::vector<std::uint32_t>* allowed);
    double walkList(std::size_t index, double threshold, const std::vector<std::uint32_t>* allowed);
    struct Walk;  // this rule's side of engine/posting_walk.h
    void gatherTies(double& best);

    std::size_t pairCount_ = 0;
    // Gram ids: the distinct grams in ascending order, found by their first
    // two bytes (the range of ids that begin with them) and then their third.
    std::vector<std::uint32_t> idsByLead_;  // 65537 entries once built
    std::vector<std::uint8_t> lastByte_;    // per gram id
    // Per side: the pairs holding each gram, gram after gram, and where each
    // gram's list starts (one past the end last); the least norm in each list.
    std::vector<std::uint32_t> postings_[kSides];
    std::vector<std::uint32_t> listStart_[kSides];
    std::vector<float> leastNorm_[kSides];
    std::vector<double> norm_[kSides];  // per pair

    std::vector<PairState> pairs_;  // per pair

    // Scratch of one query.
    std::uint32_t query_ = 0;
    std::vector<std::uint32_t> grams_;
    std::vector<List> lists_;
    std::vector<Met> met_;
    double messageNorm_[kSides] = {0, 0};
    double scale_[kSides] = {0, 0};  // each side's share over the message's norm
    std::vector<std::uint32_t> candidates_;
};
