// How the opt-in reply settings choose a learned pair: the rule (whole words
// and length, TF-IDF, or character 3-grams), the pairs a contact may be
// answered from, and the floors of shared words and of the score. Used by the
// composition, by `parley explain` and by `parley eval`, so that all three
// decide alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gram_selection.h"
#include "engine/learned_index.h"
#include "engine/learned_pair.h"
#include "engine/tfidf_selection.h"

// One log file's pairs in the learned database: positions [firstPair,
// endPair), learned from `contact` (the file name without ".log", normalised
// as contact names are), read from `path`.
struct LearnedFile {
    std::string contact;
    std::string path;  // the file as ingestLogFile was given it
    std::size_t firstPair = 0;
    std::size_t endPair = 0;
};

// What chooseLearned decided for one message.
struct LearnedChoice {
    enum class Outcome {
        Reply,              // `chosen` answers
        NoPairs,            // nothing to choose from (for this contact)
        NoCandidate,        // no pair scores 0 or more under the words-and-length rule
        TooFewSharedWords,  // the chosen pair shares fewer words than the floor
        BelowMinScore       // (checked after the words) the best score is under Min Score
    };
    Outcome outcome = Outcome::NoPairs;
    std::size_t pairsConsidered = 0;
    std::vector<std::uint32_t> candidates;  // database positions tied at the best, stored order
    std::uint32_t chosen = 0;               // meaningful when candidates is not empty
    std::size_t sharedWords = 0;            // of the chosen pair's message and the message
    bool tfidfFellBack = false;             // rule 1 or 2 found nothing shared: rule 0 decided
    double bestScore = 0;                   // rules 1 and 2: the candidates' cosine, 0 to 1
    std::int64_t bestPoints = 0;  // rule 0 decided: the candidates' words-and-length score
};

// The pairs a message may be answered from: `pairs`, the pairs of `database`
// at `positions` (ascending; null when `pairs` is `database` itself).
struct CandidatePool {
    const std::vector<LearnedPair>& database;
    const std::vector<LearnedPair>& pairs;
    const std::vector<std::uint32_t>* positions;
};

// What selectCandidates found beside the tied pairs.
struct CandidateScore {
    bool fellBack = false;    // rule 1 or 2 found nothing shared: rule 0 decided
    double best = 0;          // rules 1 and 2: the cosine of the tie; 0 when rule 0 decided
    std::int64_t points = 0;  // rule 0 decided: the tie's words-and-length score
};

// The pairs tied at the best score for `message` among `pool.pairs` under
// `selection` (ReplyOptions), positions into `pool.pairs` in stored order.
// TF-IDF and the words-and-length rule weigh `pool.pairs` alone; the 3-gram
// rule weighs the whole `pool.database` (`grams` indexes it) and keeps the
// pairs of the pool. Each index is brought up to date first; only the one(s)
// the rule needs are touched. The list lives in one of the indexes until its
// next query.
const std::vector<std::uint32_t>& selectCandidates(LearnedIndex& words, TfidfIndex& tfidf,
                                                   GramIndex& grams, const CandidatePool& pool,
                                                   std::string_view message,
                                                   std::uint32_t selection, CandidateScore& score);

// One pair of a ranking under the whole-words-and-length rule.
struct RankedPair {
    std::uint32_t pair = 0;                 // database position
    std::int64_t points = 0;                // 10 x matched words - length difference
    std::vector<std::string> matchedWords;  // in the pair's message order, repeats each time
    std::int64_t lengthDifference = 0;
};

// The `limit` pairs of `pool.pairs` that score highest for `message` (cleaned)
// under the whole-words-and-length rule, highest first, then in stored order:
// a pair's words count as countMatchedWords counts them (the first occurrence
// in the message standing as a whole word, repeats each time). Scores every
// pair in turn. The choice under that rule draws from the pairs that share the
// first one's score when it is 0 or more (the candidates); the ranking shows
// the pairs behind them. Positions are database positions.
std::vector<RankedPair> rankByWordsAndLength(const CandidatePool& pool, std::string_view message,
                                             std::size_t limit);

// Whether a best score reaches Min Score (hundredths); scores a rounding away
// (a relative kGramTieTolerance) below it count as reaching it.
bool reachesMinScore(double best, std::uint32_t minScore);

// What the floors make of a chosen pair that shares `sharedWords` words with
// the message, its tie scoring `bestScore`: TooFewSharedWords under
// `minSharedWords`, then (rules 1 and 2 only) BelowMinScore when the score
// does not reach `minScore`, else Reply.
LearnedChoice::Outcome floorsOutcome(std::uint32_t selection, std::uint32_t minSharedWords,
                                     std::uint32_t minScore, std::size_t sharedWords,
                                     double bestScore);

// Indexes derived from the database for the opt-in rules: TF-IDF and 3-grams
// over every pair, and per contact the pairs of that contact's own log files with their
// own indexes, built on a contact's first message. Owned by the learned database, emptied
// with the database.
class LearnedSelection {
  public:
    struct ContactPairs {
        std::vector<std::uint32_t> positions;  // into the database
        std::vector<LearnedPair> pairs;
        LearnedIndex words;
        TfidfIndex tfidf;
    };

    void clear();
    TfidfIndex& allTfidf() { return allTfidf_; }
    GramIndex& allGrams() { return allGrams_; }
    // The pairs learned from files named after `contact` (normalised). A
    // contact with none gets an empty entry that is not kept.
    ContactPairs& pairsOf(const std::string& contact, const std::vector<LearnedPair>& all,
                          const std::vector<LearnedFile>& files);

  private:
    TfidfIndex allTfidf_;
    GramIndex allGrams_;
    std::map<std::string, ContactPairs> byContact_;
    std::size_t builtFor_ = 0;  // database size the contact entries were built from
    ContactPairs none_;
};
