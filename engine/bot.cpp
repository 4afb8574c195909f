// The Bot's learned database: its pairs, the files they came from, and the
// choice of the pair that answers a message.
#include "engine/bot.h"

#include "engine/learned_choice.h"
#include "engine/reply_options.h"
#include "engine/selection.h"
#include "engine/terms.h"
#include "engine/text.h"

void Bot::clearLearned() {
    // Swapping with an empty vector releases the storage as well.
    std::vector<LearnedPair>().swap(learned_);
    learnedText_.clear();
    learnedTextBytes_ = 0;
    learnedIndex_.clear();
    learnedFiles_.clear();
    // The records of the files read into it go with the database, and an
    // empty database is not full.
    std::vector<LogFileRecord>().swap(logFiles_);
    ingestStats_.databaseFull = false;
    std::vector<std::uint32_t>().swap(learnedLines_);
    learnedSelection_.clear();
}

void Bot::addLearned(std::string_view message, std::string_view response) {
    // Both texts are one text of the store, split where the message ends.
    learnedText_.append(message);
    learnedText_.append(response);
    const std::string_view both = learnedText_.close();
    learnedTextBytes_ += both.size();
    learned_.push_back(LearnedPair{both.substr(0, message.size()), both.substr(message.size())});
    learnedLines_.push_back(0);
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

void Bot::addLearnedFile(const std::string& contact, const std::vector<LearnedPair>& pairs) {
    const std::size_t firstPair = learned_.size();
    for (const LearnedPair& pair : pairs) {
        addLearned(pair.message, pair.response);
    }
    recordLearnedFile(contact, std::string(), firstPair);
}

Bot::LearnedOrigin Bot::learnedOrigin(std::size_t pair) const {
    LearnedOrigin origin;
    if (pair < learnedLines_.size()) {
        origin.line = learnedLines_[pair];
    }
    for (const LearnedFile& file : learnedFiles_) {
        if (pair >= file.firstPair && pair < file.endPair) {
            origin.path = file.path;
        }
    }
    return origin;
}

void Bot::recordLearnedFile(const std::string& contact, const std::string& path,
                            std::size_t firstPair) {
    learnedFiles_.push_back(LearnedFile{normalizeName(contact), path, firstPair, learned_.size()});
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

// Every pair is scored as 10 x matched words - |length difference|, and one of
// the pairs sharing the best score (0 or more) is chosen by the shuffle. The
// index finds those pairs without splitting and searching every stored message.
std::string Bot::learnedReply(const std::string& message) const {
    if (learned_.empty()) {
        return std::string();
    }
    learnedIndex_.update(learned_);
    std::int64_t best = 0;
    const std::vector<std::uint32_t>& candidates = learnedIndex_.bestPairs(message, best);
    if (candidates.empty()) {
        return std::string();
    }
    return std::string(learned_[candidates[shuffledFront(candidates.size())]].response);
}
