// How the opt-in reply settings choose a learned pair: the rule (whole words
// and length, or TF-IDF), the pairs a contact may be answered from, and the
// floor of shared words. Used by the composition, by `parley explain` and by
// `parley eval`, so that all three decide alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
        Reply,             // `chosen` answers
        NoPairs,           // nothing to choose from (for this contact)
        NoCandidate,       // no pair scores 0 or more under the words-and-length rule
        TooFewSharedWords  // the chosen pair shares fewer words than the floor
    };
    Outcome outcome = Outcome::NoPairs;
    std::size_t pairsConsidered = 0;
    std::vector<std::uint32_t> candidates;  // database positions tied at the best, stored order
    std::uint32_t chosen = 0;               // meaningful when candidates is not empty
    std::size_t sharedWords = 0;            // of the chosen pair's message and the message
    bool tfidfFellBack = false;             // TF-IDF found no shared word: rule 0 decided
};

// The pairs tied at the best score for `message` among `pairs` under
// `selection` (ReplyOptions), positions into `pairs` in stored order. Each
// index is brought up to date with `pairs` first; only the one(s) the rule
// needs are touched. `fellBack` tells whether TF-IDF found no shared word and
// the words-and-length rule decided. The list lives in one of the indexes
// until its next query.
const std::vector<std::uint32_t>& selectCandidates(LearnedIndex& words, TfidfIndex& tfidf,
                                                   const std::vector<LearnedPair>& pairs,
                                                   std::string_view message,
                                                   std::uint32_t selection, bool& fellBack);

// Indexes derived from the database for the opt-in rules: TF-IDF over every
// pair, and per contact the pairs of that contact's own log files with their
// own indexes, built on a contact's first message. Owned by the Bot, emptied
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
    // The pairs learned from files named after `contact` (normalised). A
    // contact with none gets an empty entry that is not kept.
    ContactPairs& pairsOf(const std::string& contact, const std::vector<LearnedPair>& all,
                          const std::vector<LearnedFile>& files);

  private:
    TfidfIndex allTfidf_;
    std::map<std::string, ContactPairs> byContact_;
    std::size_t builtFor_ = 0;  // database size the contact entries were built from
    ContactPairs none_;
};
