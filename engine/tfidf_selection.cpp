/*
 * Keeps an inverted index from each distinct word to the pairs whose messages hold it, plus each
 * pair's list of word ids, both filled in stored order by update through addPair. bestPairs first
 * brings the per-pair norms up to date for the current pair count, then adds weights only to the
 * pairs reached through the message's words. The norms and the score scratch are rebuilt together,
 * so score_ has one slot per indexed pair whenever a query runs.
 */
#include "engine/tfidf_selection.h"

#include <algorithm>
#include <cmath>

#include "engine/terms.h"

void TfidfIndex::clear() {
    *this = TfidfIndex{};
}

void TfidfIndex::update(const std::vector<LearnedPair>& pairs) {
    // A shorter list cannot extend what is indexed, so the index starts over and the loop below
    // then indexes from position 0.
    if (pairs.size() < pairCount_) {
        clear();
    }
    for (std::size_t i = pairCount_; i < pairs.size(); ++i) {
        addPair(pairs[i].message);
    }
}

void TfidfIndex::addPair(std::string_view message) {
    // The leading 0 means pair p's words lie in [firstWordOfPair_[p], firstWordOfPair_[p + 1]).
    if (firstWordOfPair_.empty()) {
        firstWordOfPair_.push_back(0);
    }
    const std::uint32_t pair = static_cast<std::uint32_t>(pairCount_);
    forEachTerm(message, [&](std::string_view word) {
        const auto [it, added] =
            ids_.emplace(std::string(word), static_cast<std::uint32_t>(pairsOfWord_.size()));
        if (added) {
            pairsOfWord_.emplace_back();
        }
        std::vector<std::uint32_t>& holders = pairsOfWord_[it->second];
        // A word repeated in one message is held once.
        if (holders.empty() || holders.back() != pair) {
            holders.push_back(pair);
            wordsOfPair_.push_back(it->second);
        }
    });
    firstWordOfPair_.push_back(wordsOfPair_.size());
    ++pairCount_;
}

// Since df never exceeds the pair count, idf is at least 1; with 3 pairs, df 1 gives ln(4 / 2) + 1
// ≈ 1.69 and df 0 gives ln 4 + 1 ≈ 2.39.
double TfidfIndex::idfOf(std::size_t documentCount) const {
    return std::log((static_cast<double>(pairCount_) + 1.0) /
                    (static_cast<double>(documentCount) + 1.0)) +
           1.0;
}

double TfidfIndex::idf(const std::string& word) const {
    const auto it = ids_.find(word);
    return it == ids_.end() ? 0.0 : idfOf(pairsOfWord_[it->second].size());
}

double TfidfIndex::messageLength(std::string_view message) const {
    double sum = 0.0;
    for (const std::string& word : distinctTermsOf(message)) {
        const auto it = ids_.find(word);
        const double idf = idfOf(it == ids_.end() ? 0 : pairsOfWord_[it->second].size());
        sum += idf * idf;
    }
    return std::sqrt(sum);
}

// Every weight depends on the number of pairs, so the lengths are computed
// again, once, after the index grew.
void TfidfIndex::refreshNorms() {
    if (normsFor_ == pairCount_ && norm_.size() == pairCount_) {
        return;
    }
    std::vector<double> weight(pairsOfWord_.size());
    for (std::size_t id = 0; id < weight.size(); ++id) {
        const double idf = idfOf(pairsOfWord_[id].size());
        weight[id] = idf * idf;
    }
    norm_.assign(pairCount_, 0.0);
    for (std::size_t pair = 0; pair < pairCount_; ++pair) {
        double sum = 0.0;
        for (std::size_t at = firstWordOfPair_[pair]; at < firstWordOfPair_[pair + 1]; ++at) {
            sum += weight[wordsOfPair_[at]];
        }
        norm_[pair] = std::sqrt(sum);
    }
    normsFor_ = pairCount_;
    score_.assign(pairCount_, 0.0);
}

const std::vector<std::uint32_t>& TfidfIndex::bestPairs(std::string_view message, double& best) {
    candidates_.clear();
    if (pairCount_ == 0) {
        return candidates_;
    }
    refreshNorms();
    touched_.clear();
    // Each distinct word of the message adds its weight to every pair holding
    // it, in the message's order, so equal word sets sum to equal values.
    for (const std::string& word : distinctTermsOf(message)) {
        const auto it = ids_.find(word);
        if (it == ids_.end()) {
            continue;
        }
        const std::vector<std::uint32_t>& holders = pairsOfWord_[it->second];
        const double idf = idfOf(holders.size());
        const double weight = idf * idf;
        for (std::uint32_t pair : holders) {
            // Every weight is at least 1, so a score of 0 means the pair has not been reached in
            // this query yet.
            if (score_[pair] == 0.0) {
                touched_.push_back(pair);
            }
            score_[pair] += weight;
        }
    }
    double highest = 0.0;
    for (std::uint32_t pair : touched_) {
        // A pair reached here holds at least one word, so its norm is at least 1 and the division
        // is defined.
        score_[pair] /= norm_[pair];
        highest = std::max(highest, score_[pair]);
    }
    for (std::uint32_t pair : touched_) {
        if (score_[pair] >= highest * (1.0 - kTfidfTieTolerance)) {
            candidates_.push_back(pair);
        }
        // Resetting only the touched slots leaves score_ all zeros for the next query without a
        // pass over every pair.
        score_[pair] = 0.0;
    }
    if (candidates_.empty()) {
        return candidates_;
    }
    // touched_ lists pairs in the order they were first reached, so sorting gives stored order.
    std::sort(candidates_.begin(), candidates_.end());
    best = highest;
    return candidates_;
}
