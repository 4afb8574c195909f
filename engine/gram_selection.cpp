#include "engine/gram_selection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/posting_walk.h"
#include "engine/terms.h"

namespace {

constexpr std::uint32_t kNoGram = 0xFFFFFFFFu;
constexpr std::uint32_t kPassedOver = 0xFFFFFFFFu;
constexpr std::size_t kLeads = 1u << 16;  // the first two bytes of a gram
constexpr std::size_t kGramBits = 1u << 24;
constexpr double kHalf = 0.5;  // each side's share of the score
// Bounds and scores are computed in different orders, so a bound may come out
// a few units in the last place low; and the walk adds up scores from the
// norms' inverses rounded up to single precision, up to 6e-8 (relatively)
// high. Passing over only what falls this far (relatively) below the best
// score keeps every pair that could tie.
constexpr double kPruneMargin = 1e-6;

// A gram as a number: its three bytes, the first one highest. Gram order is
// then byte order.
std::uint32_t gramCode(unsigned char a, unsigned char b, unsigned char c) {
    return (static_cast<std::uint32_t>(a) << 16) | (static_cast<std::uint32_t>(b) << 8) | c;
}

// Appends the grams of every word of `text` (repeats included) to `grams`.
// Word bytes are never '^' or '$', so the marks cannot be confused with them.
void appendGrams(std::string_view text, std::vector<std::uint32_t>& grams) {
    forEachTerm(text, [&](std::string_view word) {
        const std::size_t length = word.size();
        auto byteAt = [&](std::size_t i) -> unsigned char {
            return i == 0 ? '^' : i == length + 1 ? '$' : static_cast<unsigned char>(word[i - 1]);
        };
        for (std::size_t i = 0; i < length; ++i) {
            grams.push_back(gramCode(byteAt(i), byteAt(i + 1), byteAt(i + 2)));
        }
    });
}

void sortDistinct(std::vector<std::uint32_t>& values, std::size_t from) {
    std::sort(values.begin() + static_cast<std::ptrdiff_t>(from), values.end());
    values.erase(std::unique(values.begin() + static_cast<std::ptrdiff_t>(from), values.end()),
                 values.end());
}

// The float at or below `value`, so that a bound made from it stays a bound.
float floatAtMost(double value) {
    float narrow = static_cast<float>(value);
    if (static_cast<double>(narrow) > value) {
        narrow = std::nextafter(narrow, 0.0f);
    }
    return narrow;
}

// The float at or above `value`, so that a bound made from it stays a bound.
float floatAtLeast(double value) {
    float narrow = static_cast<float>(value);
    if (static_cast<double>(narrow) < value) {
        narrow = std::nextafter(narrow, std::numeric_limits<float>::infinity());
    }
    return narrow;
}

}  // namespace

// The grams of each pair's texts while the index is built: per side, the
// distinct grams of every text, text after text, and where each text's start.
struct GramIndex::BuildTexts {
    std::vector<std::uint32_t> grams[kSides];
    std::vector<std::size_t> start[kSides];
};

void GramIndex::clear() {
    *this = GramIndex{};
}

void GramIndex::update(const std::vector<LearnedPair>& pairs) {
    if (pairs.size() != pairCount_) {
        build(pairs);
    }
}

void GramIndex::build(const std::vector<LearnedPair>& pairs) {
    clear();
    pairCount_ = pairs.size();
    if (pairs.empty()) {
        return;
    }
    BuildTexts texts;
    for (int side = 0; side < kSides; ++side) {
        texts.start[side].reserve(pairs.size() + 1);
        for (const LearnedPair& pair : pairs) {
            texts.start[side].push_back(texts.grams[side].size());
            appendGrams(side == 0 ? pair.message : pair.response, texts.grams[side]);
            sortDistinct(texts.grams[side], texts.start[side].back());
        }
        texts.start[side].push_back(texts.grams[side].size());
    }
    assignGramIds(texts);
    for (int side = 0; side < kSides; ++side) {
        for (std::uint32_t& gram : texts.grams[side]) {
            gram = gramId(gram);  // ids follow gram order: each text stays sorted
        }
    }
    fillPostings(texts);
    computeNorms(texts);
}

// Every gram any text holds is marked in a bitmap of all 2^24 grams; ids are
// then given in gram order, 256 possible last bytes at a time.
void GramIndex::assignGramIds(const BuildTexts& texts) {
    std::vector<std::uint64_t> present(kGramBits / 64, 0);
    for (int side = 0; side < kSides; ++side) {
        for (std::uint32_t gram : texts.grams[side]) {
            present[gram / 64] |= std::uint64_t{1} << (gram % 64);
        }
    }
    idsByLead_.assign(kLeads + 1, 0);
    for (std::size_t lead = 0; lead < kLeads; ++lead) {
        idsByLead_[lead] = static_cast<std::uint32_t>(lastByte_.size());
        for (std::size_t word = lead * 4; word < lead * 4 + 4; ++word) {
            for (std::uint64_t bits = present[word]; bits != 0; bits &= bits - 1) {
                int bit = 0;
                while (((bits >> bit) & 1u) == 0) {
                    ++bit;
                }
                lastByte_.push_back(static_cast<std::uint8_t>((word % 4) * 64 + bit));
            }
        }
    }
    idsByLead_[kLeads] = static_cast<std::uint32_t>(lastByte_.size());
}

std::uint32_t GramIndex::gramId(std::uint32_t gram) const {
    if (idsByLead_.empty()) {
        return kNoGram;
    }
    const std::uint32_t lead = gram >> 8;
    const std::uint8_t last = static_cast<std::uint8_t>(gram & 0xFFu);
    const auto begin = lastByte_.begin() + idsByLead_[lead];
    const auto end = lastByte_.begin() + idsByLead_[lead + 1];
    const auto at = std::lower_bound(begin, end, last);
    return at != end && *at == last ? static_cast<std::uint32_t>(at - lastByte_.begin()) : kNoGram;
}

// Pairs are visited in stored order, so every list comes out sorted.
void GramIndex::fillPostings(const BuildTexts& texts) {
    const std::size_t gramCount = lastByte_.size();
    for (int side = 0; side < kSides; ++side) {
        std::vector<std::uint32_t>& start = listStart_[side];
        start.assign(gramCount + 1, 0);
        for (std::uint32_t id : texts.grams[side]) {
            ++start[id + 1];
        }
        for (std::size_t id = 0; id < gramCount; ++id) {
            start[id + 1] += start[id];
        }
        std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
        postings_[side].resize(texts.grams[side].size());
        for (std::size_t pair = 0; pair < pairCount_; ++pair) {
            for (std::size_t at = texts.start[side][pair]; at < texts.start[side][pair + 1]; ++at) {
                postings_[side][next[texts.grams[side][at]]++] = static_cast<std::uint32_t>(pair);
            }
        }
    }
}

double GramIndex::idfOf(std::size_t documentCount) const {
    return std::log((static_cast<double>(pairCount_) + 1.0) /
                    (static_cast<double>(documentCount) + 1.0)) +
           1.0;
}

// A text's norm sums its grams in gram order, so texts with the same grams
// get the very same norm whatever the order of their words.
void GramIndex::computeNorms(const BuildTexts& texts) {
    const std::size_t gramCount = lastByte_.size();
    pairs_.assign(pairCount_, PairState{});
    for (int side = 0; side < kSides; ++side) {
        std::vector<double> weight(gramCount);
        for (std::size_t id = 0; id < gramCount; ++id) {
            const double idf = idfOf(listStart_[side][id + 1] - listStart_[side][id]);
            weight[id] = idf * idf;
        }
        norm_[side].assign(pairCount_, 0.0);
        std::vector<double> least(gramCount, std::numeric_limits<double>::infinity());
        for (std::size_t pair = 0; pair < pairCount_; ++pair) {
            const std::size_t first = texts.start[side][pair];
            const std::size_t end = texts.start[side][pair + 1];
            double sum = 0.0;
            for (std::size_t at = first; at < end; ++at) {
                sum += weight[texts.grams[side][at]];
            }
            const double norm = std::sqrt(sum);
            norm_[side][pair] = norm;
            pairs_[pair].inverse[side] = norm > 0.0 ? floatAtLeast(1.0 / norm) : 0.0f;
            for (std::size_t at = first; at < end; ++at) {
                least[texts.grams[side][at]] = std::min(least[texts.grams[side][at]], norm);
            }
        }
        leastNorm_[side].resize(gramCount);
        for (std::size_t id = 0; id < gramCount; ++id) {
            leastNorm_[side][id] = floatAtMost(least[id]);
        }
    }
}

// The message's distinct grams give its norm on each side (a gram no text
// holds weighs as df 0) and, where some text holds them, the lists to walk,
// shortest first: the rarest grams weigh most, and what the long lists left
// can add is what lets the walk stop early.
void GramIndex::planLists(std::string_view message) {
    grams_.clear();
    appendGrams(message, grams_);
    sortDistinct(grams_, 0);
    lists_.clear();
    double squares[kSides] = {0, 0};
    for (std::uint32_t gram : grams_) {
        const std::uint32_t id = gramId(gram);
        for (int side = 0; side < kSides; ++side) {
            const std::uint32_t* begin = nullptr;
            const std::uint32_t* end = nullptr;
            if (id != kNoGram) {
                begin = postings_[side].data() + listStart_[side][id];
                end = postings_[side].data() + listStart_[side][id + 1];
            }
            const double idf = idfOf(static_cast<std::size_t>(end - begin));
            squares[side] += idf * idf;
            if (begin != end) {
                lists_.push_back(
                    List{begin, end, side, idf * idf, leastNorm_[side][id], {0, 0}, {0, 0}, 0});
            }
        }
    }
    for (int side = 0; side < kSides; ++side) {
        messageNorm_[side] = std::sqrt(squares[side]);
        scale_[side] = messageNorm_[side] > 0 ? kHalf / messageNorm_[side] : 0.0;
    }
    std::stable_sort(lists_.begin(), lists_.end(), [](const List& a, const List& b) {
        return a.end - a.begin < b.end - b.begin;
    });
    double weights[kSides] = {0, 0};
    double bounds[kSides] = {0, 0};
    for (auto list = lists_.rbegin(); list != lists_.rend(); ++list) {
        // No entry adds more than its weight over the least norm in the list.
        weights[list->side] += list->weight;
        bounds[list->side] += scale_[list->side] * list->weight / list->leastNorm;
        list->boundLeft = 0;
        for (int side = 0; side < kSides; ++side) {
            list->weights[side] = weights[side];
            list->reach[side] = scale_[side] * std::sqrt(weights[side]);
            list->boundLeft += std::min(bounds[side], list->reach[side]);
        }
    }
}

double GramIndex::scoreOf(const Met& met) const {
    double score = 0.0;
    for (int side = 0; side < kSides; ++side) {
        if (met.sum[side] > 0.0) {
            score += kHalf * (met.sum[side] / (messageNorm_[side] * norm_[side][met.pair]));
        }
    }
    return score;
}

// What `list` and the lists after it can add to the score of a pair whose
// sides count `factor` (the side's share over both norms). On each side, the
// shared weights are at most the weights left; and, their square roots being
// parts of both vectors, at most sqrt(weights left) x the pair's norm.
double GramIndex::boundFrom(const List& list, const double factor[kSides]) {
    double bound = 0.0;
    for (int side = 0; side < kSides; ++side) {
        bound += std::min(list.reach[side], list.weights[side] * factor[side]);
    }
    return bound;
}

double GramIndex::pairBound(const double factor[kSides], std::size_t list) const {
    return list < lists_.size() ? boundFrom(lists_[list], factor) : 0.0;
}

// Adds a shared gram of `weight` on `side` to `met`, and its running score to
// the threshold.
void GramIndex::add(Met& met, int side, double weight, double& threshold) const {
    met.sum[side] += weight;
    met.score += weight * met.factor[side];
    threshold = std::max(threshold, met.score);
}

// Takes in a pair first met in a list, whose sides count `factor`, unless
// only pairs in `allowed` may win and it is not one of them.
bool GramIndex::admit(std::uint32_t pair, PairState& state, const double factor[kSides],
                      const std::vector<std::uint32_t>* allowed) {
    std::uint32_t local = pair;
    if (allowed) {
        const auto at = std::lower_bound(allowed->begin(), allowed->end(), pair);
        if (at == allowed->end() || *at != pair) {
            return false;
        }
        local = static_cast<std::uint32_t>(at - allowed->begin());
    }
    state.met = static_cast<std::uint32_t>(met_.size());
    met_.push_back(Met{pair, local, {0, 0}, {factor[0], factor[1]}, 0.0});
    return true;
}

// Adds the entries of list `index` to their pairs, meeting the pairs it shows
// first; returns the threshold raised by the scores reached. The pair states
// are read a few entries ahead, as the pairs are scattered over the database.
double GramIndex::walkList(std::size_t index, double threshold,
                           const std::vector<std::uint32_t>* allowed) {
    constexpr std::ptrdiff_t kAhead = 8;
    const List& list = lists_[index];
    const std::uint32_t* const end = list.end;
    for (const std::uint32_t* at = list.begin; at != end; ++at) {
        if (end - at > kAhead) {
            __builtin_prefetch(&pairs_[at[kAhead]]);
        }
        PairState& state = pairs_[*at];
        if (state.query != query_) {
            // Later lists add less and the threshold only rises: a pair that
            // cannot reach it now never will.
            state.query = query_;
            state.met = kPassedOver;
            const double factor[kSides] = {scale_[0] * state.inverse[0],
                                           scale_[1] * state.inverse[1]};
            if (boundFrom(list, factor) < threshold * (1.0 - kPruneMargin) ||
                !admit(*at, state, factor, allowed)) {
                continue;
            }
        } else if (state.met == kPassedOver) {
            continue;
        }
        add(met_[state.met], list.side, list.weight, threshold);
    }
    return threshold;
}

// The 3-gram rule's side of the pruned walk (engine/posting_walk.h): an entry
// adds its gram's weight to its pair's side; bounds are compared with a margin
// (kPruneMargin) below the threshold.
struct GramIndex::Walk {
    GramIndex& index;
    const std::vector<std::uint32_t>* allowed;

    std::size_t listCount() const { return index.lists_.size(); }
    bool unmetCannotReach(std::size_t list, double threshold) const {
        return index.lists_[list].boundLeft < threshold * (1.0 - kPruneMargin);
    }
    void walkList(std::size_t list, double& threshold) {
        threshold = index.walkList(list, threshold, allowed);
    }
    void dropMetThatCannotReach(std::size_t list, double threshold) {
        const double cutoff = threshold * (1.0 - kPruneMargin);
        std::vector<Met>& met = index.met_;
        met.erase(std::remove_if(met.begin(), met.end(),
                                 [&](const Met& m) {
                                     return m.score + index.pairBound(m.factor, list) < cutoff;
                                 }),
                  met.end());
    }
    std::vector<Met>& met() { return index.met_; }
    std::uint32_t pairOf(const Met& met) const { return met.pair; }
    const std::uint32_t* listBegin(std::size_t list) const { return index.lists_[list].begin; }
    const std::uint32_t* listEnd(std::size_t list) const { return index.lists_[list].end; }
    // Each list holds a pair once.
    void addEntries(Met& met, std::size_t list, std::uint32_t, double& threshold) const {
        index.add(met, index.lists_[list].side, index.lists_[list].weight, threshold);
    }
};

void GramIndex::gatherTies(double& best) {
    double highest = 0.0;
    for (const Met& met : met_) {
        highest = std::max(highest, scoreOf(met));
    }
    if (highest <= 0.0) {
        return;
    }
    for (const Met& met : met_) {
        if (scoreOf(met) >= highest * (1.0 - kGramTieTolerance)) {
            candidates_.push_back(met.local);
        }
    }
    std::sort(candidates_.begin(), candidates_.end());
    best = highest;
}

const std::vector<std::uint32_t>& GramIndex::bestPairs(std::string_view message, double& best,
                                                       const std::vector<std::uint32_t>* allowed) {
    candidates_.clear();
    met_.clear();
    if (pairCount_ == 0) {
        return candidates_;
    }
    if (++query_ == 0) {
        for (PairState& state : pairs_) {
            state.query = 0;
        }
        query_ = 1;
    }
    planLists(message);
    double threshold = 0.0;
    Walk walk{*this, allowed};
    walkPostingLists(walk, threshold);
    gatherTies(best);
    return candidates_;
}
