// The opt-in choice of a learned pair (see engine/learned_choice.h).
#include "engine/learned_choice.h"

#include "engine/bot.h"
#include "engine/reply_options.h"
#include "engine/selection.h"
#include "engine/terms.h"
#include "engine/text.h"

const std::vector<std::uint32_t>& selectCandidates(LearnedIndex& words, TfidfIndex& tfidf,
                                                   const std::vector<LearnedPair>& pairs,
                                                   std::string_view message,
                                                   std::uint32_t selection, bool& fellBack) {
    fellBack = false;
    if (selection == ReplyOptions::kTfidf) {
        tfidf.update(pairs);
        double best = 0.0;
        const std::vector<std::uint32_t>& found = tfidf.bestPairs(message, best);
        if (!found.empty()) {
            return found;
        }
        fellBack = true;
    }
    words.update(pairs);
    std::int64_t best = 0;
    return words.bestPairs(message, best);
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

void Bot::addLearnedFile(const std::string& contact, const std::vector<LearnedPair>& pairs) {
    const std::size_t firstPair = learned_.size();
    for (const LearnedPair& pair : pairs) {
        addLearned(pair.message, pair.response);
    }
    recordLearnedFile(contact, firstPair);
}

// Without any opt-in setting this draws and chooses exactly as learnedReply.
LearnedChoice Bot::chooseLearned(const std::string& contact, const std::string& message) const {
    LearnedChoice choice;
    const std::vector<LearnedPair>* pairs = &learned_;
    const std::vector<std::uint32_t>* positions = nullptr;
    LearnedIndex* words = &learnedIndex_;
    TfidfIndex* tfidf = &learnedSelection_.allTfidf();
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
    const std::vector<std::uint32_t>& found = selectCandidates(
        *words, *tfidf, *pairs, message, replyOptions_.selection, choice.tfidfFellBack);
    if (found.empty()) {
        choice.outcome = LearnedChoice::Outcome::NoCandidate;
        return choice;
    }
    for (std::uint32_t at : found) {
        choice.candidates.push_back(positions ? (*positions)[at] : at);
    }
    choice.chosen = choice.candidates[shuffledFront(choice.candidates.size())];
    choice.sharedWords = sharedTermCount(message, learned_[choice.chosen].message);
    choice.outcome = choice.sharedWords < replyOptions_.minSharedWords
                         ? LearnedChoice::Outcome::TooFewSharedWords
                         : LearnedChoice::Outcome::Reply;
    return choice;
}
