// The opt-in choice of a learned pair (see engine/learned_choice.h).
#include "engine/learned_choice.h"

#include "engine/bot.h"
#include "engine/reply_options.h"
#include "engine/selection.h"
#include "engine/terms.h"
#include "engine/text.h"

const std::vector<std::uint32_t>& selectCandidates(LearnedIndex& words, TfidfIndex& tfidf,
                                                   GramIndex& grams, const CandidatePool& pool,
                                                   std::string_view message,
                                                   std::uint32_t selection, CandidateScore& score) {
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
    words.update(pool.pairs);
    std::int64_t best = 0;
    return words.bestPairs(message, best);
}

bool reachesMinScore(double best, std::uint32_t minScore) {
    return best >= minScore / 100.0 * (1.0 - kGramTieTolerance);
}

void LearnedSelection::clear() {
    *this = LearnedSelection{};
}

LearnedSelection::ContactPairs& LearnedSelection::pairsOf(const std::string& contact,
                                                          const std::vector<LearnedPair>& all,
                                                          const std::vector<LearnedFile>& files) {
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
        for (std::size_t at = file.firstPair; at < file.endPair && at < all.size(); ++at) {
            found.positions.push_back(static_cast<std::uint32_t>(at));
            found.pairs.push_back(all[at]);
        }
    }
    // Names that own no file are not kept: any number of them costs nothing.
    if (found.pairs.empty()) {
        none_ = ContactPairs{};
        return none_;
    }
    return byContact_.emplace(contact, std::move(found)).first->second;
}

const std::string& Bot::learnedSource(std::size_t pair) const {
    static const std::string kNoFile;
    for (const LearnedFile& file : learnedFiles_) {
        if (pair >= file.firstPair && pair < file.endPair) {
            return file.contact;
        }
    }
    return kNoFile;
}

void Bot::recordLearnedFile(const std::string& contact, std::size_t firstPair) {
    learnedFiles_.push_back(LearnedFile{normalizeName(contact), firstPair, learned_.size()});
}

// Without any opt-in setting this draws and chooses exactly as learnedReply.
LearnedChoice Bot::chooseLearned(const std::string& contact, const std::string& message) const {
    LearnedChoice choice;
    const std::vector<LearnedPair>* pairs = &learned_;
    const std::vector<std::uint32_t>* positions = nullptr;
    LearnedIndex* words = &learnedIndex_;
    TfidfIndex* tfidf = &learnedSelection_.allTfidf();
    GramIndex& grams = learnedSelection_.allGrams();
    if (!replyOptions_.learnAcrossContacts) {
        LearnedSelection::ContactPairs& own =
            learnedSelection_.pairsOf(normalizeName(contact), learned_, learnedFiles_);
        pairs = &own.pairs;
        positions = &own.positions;
        words = &own.words;
        tfidf = &own.tfidf;
    }
    choice.pairsConsidered = pairs->size();
    if (pairs->empty()) {
        return choice;
    }
    CandidateScore score;
    const std::vector<std::uint32_t>& found =
        selectCandidates(*words, *tfidf, grams, CandidatePool{learned_, *pairs, positions}, message,
                         replyOptions_.selection, score);
    choice.tfidfFellBack = score.fellBack;
    choice.bestScore = score.best;
    if (found.empty()) {
        choice.outcome = LearnedChoice::Outcome::NoCandidate;
        return choice;
    }
    for (std::uint32_t at : found) {
        choice.candidates.push_back(positions ? (*positions)[at] : at);
    }
    choice.chosen = choice.candidates[shuffledFront(choice.candidates.size())];
    choice.sharedWords = sharedTermCount(message, learned_[choice.chosen].message);
    const bool scored = replyOptions_.selection != ReplyOptions::kWordsAndLength;
    if (choice.sharedWords < replyOptions_.minSharedWords) {
        choice.outcome = LearnedChoice::Outcome::TooFewSharedWords;
    } else if (scored && !reachesMinScore(choice.bestScore, replyOptions_.minScore)) {
        choice.outcome = LearnedChoice::Outcome::BelowMinScore;
    } else {
        choice.outcome = LearnedChoice::Outcome::Reply;
    }
    return choice;
}
