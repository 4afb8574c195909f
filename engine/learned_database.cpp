// The learned database: its pairs, the files they came from, and the choice of
// the pair that answers a message.
#include "engine/learned_database.h"

#include "engine/learned_choice.h"
#include "engine/reply_options.h"
#include "engine/selection.h"
#include "engine/terms.h"
#include "engine/text.h"

void LearnedDatabase::clear() {
    // Swapping with an empty vector releases the storage as well.
    std::vector<LearnedPair>().swap(pairs_);
    text_.clear();
    textBytes_ = 0;
    index_.clear();
    files_.clear();
    // The records of the files read into it go with the database, and an
    // empty database is not full.
    std::vector<LogFileRecord>().swap(logFiles_);
    ingestStats_.databaseFull = false;
    std::vector<std::uint32_t>().swap(lines_);
    selection_.clear();
    repeats_.clear();
}

void LearnedDatabase::add(std::string_view message, std::string_view response) {
    // Both texts are one text of the store, split where the message ends.
    text_.append(message);
    text_.append(response);
    const std::string_view both = text_.close();
    textBytes_ += both.size();
    pairs_.push_back(LearnedPair{both.substr(0, message.size()), both.substr(message.size())});
    lines_.push_back(0);
}

const std::string& LearnedDatabase::source(std::size_t pair) const {
    static const std::string kNoFile;
    for (const LearnedFile& file : files_) {
        if (pair >= file.firstPair && pair < file.endPair) {
            return file.contact;
        }
    }
    return kNoFile;
}

void LearnedDatabase::addFile(const std::string& contact, const std::vector<LearnedPair>& pairs) {
    const std::size_t firstPair = pairs_.size();
    for (const LearnedPair& pair : pairs) {
        add(pair.message, pair.response);
    }
    recordFile(contact, std::string(), firstPair);
}

LearnedDatabase::Origin LearnedDatabase::origin(std::size_t pair) const {
    Origin origin;
    if (pair < lines_.size()) {
        origin.line = lines_[pair];
    }
    for (const LearnedFile& file : files_) {
        if (pair >= file.firstPair && pair < file.endPair) {
            origin.path = file.path;
        }
    }
    return origin;
}

void LearnedDatabase::recordFile(const std::string& contact, const std::string& path,
                                 std::size_t firstPair) {
    files_.push_back(LearnedFile{normalizeName(contact), path, firstPair, pairs_.size()});
}

// Under the default options every pair is scored as 10 x matched words -
// |length difference|, and one of the pairs sharing the best score (0 or more)
// is chosen by the shuffle; the index finds those pairs without splitting and
// searching every stored message.
std::vector<RankedPair> LearnedDatabase::rankByWords(const ReplyOptions& options,
                                                     const std::string& contact,
                                                     const std::string& message,
                                                     std::size_t limit) const {
    if (options.learnAcrossContacts) {
        return rankByWordsAndLength(CandidatePool{pairs_, pairs_, nullptr}, message, limit);
    }
    const LearnedSelection::ContactPairs& own =
        selection_.pairsOf(normalizeName(contact), pairs_, files_);
    return rankByWordsAndLength(CandidatePool{pairs_, own.pairs, &own.positions}, message, limit);
}

LearnedChoice LearnedDatabase::choose(const ReplyOptions& options, const std::string& contact,
                                      const std::string& message,
                                      std::uint32_t* randomState) const {
    LearnedChoice choice;
    const std::vector<LearnedPair>* pairs = &pairs_;
    const std::vector<std::uint32_t>* positions = nullptr;
    LearnedIndex* words = &index_;
    TfidfIndex* tfidf = &selection_.allTfidf();
    GramIndex& grams = selection_.allGrams();
    if (!options.learnAcrossContacts) {
        LearnedSelection::ContactPairs& own =
            selection_.pairsOf(normalizeName(contact), pairs_, files_);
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
        selectCandidates(*words, *tfidf, grams, CandidatePool{pairs_, *pairs, positions}, message,
                         options.selection, score);
    choice.tfidfFellBack = score.fellBack;
    choice.bestScore = score.best;
    choice.bestPoints = score.points;
    if (found.empty()) {
        choice.outcome = LearnedChoice::Outcome::NoCandidate;
        return choice;
    }
    for (std::uint32_t at : found) {
        choice.candidates.push_back(positions ? (*positions)[at] : at);
    }
    const std::size_t count = choice.candidates.size();
    choice.chosen =
        choice.candidates[randomState ? shuffledFront(count, *randomState) : shuffledFront(count)];
    choice.sharedWords = sharedTermCount(message, pairs_[choice.chosen].message);
    choice.outcome = floorsOutcome(options.selection, options.minSharedWords, options.minScore,
                                   choice.sharedWords, choice.bestScore);
    return choice;
}
