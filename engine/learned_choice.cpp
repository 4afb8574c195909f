// The opt-in choice of a learned pair (see engine/learned_choice.h).
#include "engine/learned_choice.h"

#include <algorithm>

#include "engine/pair_score.h"
#include "engine/reply_options.h"
#include "engine/selection.h"
#include "engine/terms.h"
#include "engine/text.h"

const std::vector<std::uint32_t>& selectCandidates(LearnedIndex& words, TfidfIndex& tfidf,
                                                   GramIndex& grams, const CandidatePool& pool,
                                                   std::string_view message,
                                                   std::uint32_t selection, CandidateScore& score) {
    // The score is reset on every call. TF-IDF that finds nothing goes straight to whole words
    // without trying grams, and grams falls back to whole words; fellBack records either case.
    score = CandidateScore{};
    if (selection == ReplyOptions::kTfidf) {
        tfidf.update(pool.pairs);
        double best = 0.0;
        const std::vector<std::uint32_t>& found = tfidf.bestPairs(message, best);
        if (!found.empty()) {
            // The index leaves out the message's own length, the same for
            // every pair; the score is the whole cosine.
            score.best = best / tfidf.messageLength(message);
            return found;
        }
        score.fellBack = true;
    }
    if (selection == ReplyOptions::kGrams) {
        grams.update(pool.database);
        double best = 0.0;
        const std::vector<std::uint32_t>& found = grams.bestPairs(message, best, pool.positions);
        if (!found.empty()) {
            score.best = best;
            return found;
        }
        score.fellBack = true;
    }
    // Reached for whole-words selection and for either fallback; the best points land in
    // score.points.
    words.update(pool.pairs);
    return words.bestPairs(message, score.points);
}

std::vector<RankedPair> rankByWordsAndLength(const CandidatePool& pool, std::string_view message,
                                             std::size_t limit) {
    const std::string text(message);
    std::vector<RankedPair> ranked;
    ranked.reserve(pool.pairs.size());
    for (std::size_t i = 0; i < pool.pairs.size(); ++i) {
        RankedPair pair;
        // With positions, the local index i is mapped to the pair's index in the whole list;
        // without them, i is used as it stands.
        pair.pair = pool.positions ? (*pool.positions)[i] : static_cast<std::uint32_t>(i);
        forEachWord(pool.pairs[i].message, [&](std::string_view word) {
            std::int32_t words = 0;
            // A word of the pair's message is kept as matched only when countMatchedWords returns
            // 1 for it against the message.
            if (countMatchedWords(text, std::string(word), words) == 1) {
                pair.matchedWords.emplace_back(word);
            }
        });
        pair.lengthDifference = lengthDifference(message.size(), pool.pairs[i].message.size());
        pair.points = pairScore(static_cast<std::int64_t>(pair.matchedWords.size()), message.size(),
                                pool.pairs[i].message.size());
        ranked.push_back(std::move(pair));
    }
    // Only the first limit entries are sorted, highest points first and the lower pair index first
    // on ties, and the rest are cut off; a limit of 0 gives an empty result.
    const std::size_t shown = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(shown),
                      ranked.end(), [](const RankedPair& a, const RankedPair& b) {
                          return a.points != b.points ? a.points > b.points : a.pair < b.pair;
                      });
    ranked.resize(shown);
    return ranked;
}

bool reachesMinScore(double best, std::uint32_t minScore) {
    // minScore is in hundredths and best is a fraction: a minScore of 40 compares best with 0.40
    // lowered by the kGramTieTolerance share, so a best just under 0.40 within that tolerance
    // still passes.
    return best >= minScore / 100.0 * (1.0 - kGramTieTolerance);
}

LearnedChoice::Outcome floorsOutcome(std::uint32_t selection, std::uint32_t minSharedWords,
                                     std::uint32_t minScore, std::size_t sharedWords,
                                     double bestScore) {
    // The shared-words floor applies to every selection and is checked first, so it decides the
    // outcome when both floors fail.
    if (sharedWords < minSharedWords) {
        return LearnedChoice::Outcome::TooFewSharedWords;
    }
    if (selection != ReplyOptions::kWordsAndLength && !reachesMinScore(bestScore, minScore)) {
        return LearnedChoice::Outcome::BelowMinScore;
    }
    return LearnedChoice::Outcome::Reply;
}

void LearnedSelection::clear() {
    *this = LearnedSelection{};
}

LearnedSelection::ContactPairs& LearnedSelection::pairsOf(const std::string& contact,
                                                          const std::vector<LearnedPair>& all,
                                                          const std::vector<LearnedFile>& files) {
    // The cache is keyed by contact and dropped whole whenever the pair count changes. A change of
    // pairs that keeps the same count keeps the old lists.
    if (builtFor_ != all.size()) {
        byContact_.clear();
        builtFor_ = all.size();
    }
    const auto known = byContact_.find(contact);
    if (known != byContact_.end()) {
        return known->second;
    }
    ContactPairs found;
    for (const LearnedFile& file : files) {
        if (file.contact != contact) {
            continue;
        }
        // The range is clamped to the pair list, so a file whose endPair runs past it contributes
        // only the pairs that exist.
        for (std::size_t at = file.firstPair; at < file.endPair && at < all.size(); ++at) {
            found.positions.push_back(static_cast<std::uint32_t>(at));
            found.pairs.push_back(all[at]);
        }
    }
    // Names that own no file are not kept: any number of them costs nothing.
    if (found.pairs.empty()) {
        // none_ is reset on every miss, so changes a caller makes to the empty result are not seen
        // on the next call.
        none_ = ContactPairs{};
        return none_;
    }
    return byContact_.emplace(contact, std::move(found)).first->second;
}
