/*
 * Turns texts into bags of word ids and scores a reply against an answer by word and key-word F1.
 * Vocabulary gives each word an id the first time it is seen. Run count over the texts and then
 * markStopWords before bagOf or scoreBags, because both read the stop list and see only the words
 * marked by then. Ids can be compared only with ids from the same Vocabulary.
 */
#include "evaluation/word_bags.h"

#include <algorithm>

#include "engine/terms.h"

// On a duplicate, emplace keeps the existing id; a new word gets the next index, so ids stay dense
// and each one indexes counts_.
std::uint32_t Vocabulary::id(std::string_view word) {
    const auto [it, added] =
        ids_.emplace(std::string(word), static_cast<std::uint32_t>(counts_.size()));
    if (added) {
        counts_.push_back(0);
    }
    return it->second;
}

void Vocabulary::count(std::string_view text) {
    forEachTerm(text, [&](std::string_view word) {
        ++counts_[id(word)];
        ++total_;
    });
}

void Vocabulary::markStopWords() {
    std::vector<std::pair<const std::string*, std::uint32_t>> ranked;
    for (const auto& [word, id] : ids_) {
        ranked.emplace_back(&word, id);
    }
    // Ties in count are broken by bytes, so the stop list does not depend on hash-map order.
    std::sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
        const std::uint64_t ca = counts_[a.second], cb = counts_[b.second];
        return ca != cb ? ca > cb : *a.first < *b.first;
    });
    stop_.assign(counts_.size(), false);
    std::uint64_t covered = 0;
    for (const auto& entry : ranked) {
        // The check comes before marking. With counts 3,3,2,2 (total 10), the first two words
        // bring covered to 6, 6 x 2 >= 10, so exactly two are marked. With a total of 0, none is.
        if (covered * 2 >= total_) {
            break;
        }
        stop_[entry.second] = true;
        covered += counts_[entry.second];
    }
}

Bag Vocabulary::bagOf(std::string_view text) {
    Bag bag;
    std::vector<std::uint32_t> ids;
    forEachTerm(text, [&](std::string_view word) { ids.push_back(id(word)); });
    // Sorting groups equal ids into runs, and each run becomes one (id, times) entry in ascending
    // order, as scoreBags expects.
    std::sort(ids.begin(), ids.end());
    for (std::size_t at = 0; at < ids.size();) {
        std::size_t end = at;
        while (end < ids.size() && ids[end] == ids[at]) {
            ++end;
        }
        const std::uint32_t times = static_cast<std::uint32_t>(end - at);
        bag.counts.emplace_back(ids[at], times);
        bag.words += times;
        if (!isStop(ids[at])) {
            bag.keywords += times;
        }
        at = end;
    }
    return bag;
}

std::vector<std::uint32_t> Vocabulary::knownIds(std::string_view text) const {
    std::vector<std::uint32_t> ids;
    forEachTerm(text, [&](std::string_view word) {
        const auto found = ids_.find(std::string(word));
        if (found != ids_.end()) {
            ids.push_back(found->second);
        }
    });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::size_t sharedIdCount(const std::vector<std::uint32_t>& a,
                          const std::vector<std::uint32_t>& b) {
    std::size_t shared = 0;
    for (auto x = a.begin(), y = b.begin(); x != a.end() && y != b.end();) {
        if (*x < *y) {
            ++x;
        } else if (*y < *x) {
            ++y;
        } else {
            ++shared;
            ++x;
            ++y;
        }
    }
    return shared;
}

// When shared > 0, a + b > 0, so the division is by a nonzero number; shared 2, a 3, b 5 gives
// 0.5.
double f1(std::uint64_t shared, std::uint64_t a, std::uint64_t b) {
    return shared == 0 ? 0.0 : 2.0 * static_cast<double>(shared) / static_cast<double>(a + b);
}

// Walks both sorted lists once.
Scores scoreBags(const Bag& reply, const Bag& answer, const Vocabulary& vocabulary) {
    std::uint64_t shared = 0, sharedKeys = 0;
    auto a = reply.counts.begin();
    auto b = answer.counts.begin();
    while (a != reply.counts.end() && b != answer.counts.end()) {
        if (a->first < b->first) {
            ++a;
        } else if (b->first < a->first) {
            ++b;
        } else {
            // A reply of "a a b" against an answer of "a" shares one "a", not two.
            const std::uint32_t both = std::min(a->second, b->second);
            shared += both;
            if (!vocabulary.isStop(a->first)) {
                sharedKeys += both;
            }
            ++a;
            ++b;
        }
    }
    return {f1(shared, reply.words, answer.words), f1(sharedKeys, reply.keywords, answer.keywords)};
}
