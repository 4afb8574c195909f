#include "engine/learned_index.h"

#include <algorithm>
#include <limits>

#include "engine/text.h"

namespace {

constexpr std::int64_t kPointsPerWord = 10;
constexpr std::uint64_t kHashStart = 14695981039346656037ull;  // FNV-1a, 64 bits
constexpr std::uint64_t kHashFactor = 1099511628211ull;
constexpr std::size_t kFirstTableSize = 1024;
// Rough cost of one stored word's substring search, in byte steps per byte of
// message, against one step per byte of each piece looked up by hash.
constexpr std::size_t kScanBytesPerStep = 8;

std::uint64_t hashByte(std::uint64_t hash, char c) {
    return (hash ^ static_cast<unsigned char>(c)) * kHashFactor;
}

std::uint64_t hashOf(std::string_view text) {
    std::uint64_t hash = kHashStart;
    for (char c : text)
        hash = hashByte(hash, c);
    return hash;
}

// A piece [begin, end) of the message may be a whole-word occurrence only when
// no word character touches it on either side.
bool freeBefore(std::string_view text, std::size_t begin) {
    return begin == 0 || !isWordChar(text[begin - 1]);
}
bool freeAfter(std::string_view text, std::size_t end) {
    return end == text.size() || !isWordChar(text[end]);
}

std::int64_t lengthDifference(std::size_t a, std::size_t b) {
    return a > b ? static_cast<std::int64_t>(a - b) : static_cast<std::int64_t>(b - a);
}

// Calls visit(word) for each run of non-white-space bytes of `text`, in order.
template <typename Visit>
void forEachWord(std::string_view text, Visit visit) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isWhiteSpace(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !isWhiteSpace(text[at]))
            ++at;
        if (at > start)
            visit(text.substr(start, at - start));
    }
}

}  // namespace

void LearnedIndex::clear() {
    *this = LearnedIndex{};
}

void LearnedIndex::update(const std::vector<LearnedPair>& pairs) {
    if (pairs.size() < pairCount()) {
        const Strategy strategy = strategy_;
        clear();
        strategy_ = strategy;
    }
    for (std::size_t i = pairCount(); i < pairs.size(); ++i)
        addPair(pairs[i].message);
    matchCount_.resize(pairCount(), 0);
    seenStamp_.resize(words_.size(), stamp_);
}

void LearnedIndex::addPair(std::string_view message) {
    const std::uint32_t pair = static_cast<std::uint32_t>(pairCount());
    pairLengths_.push_back(message.size());
    pairsOfLength_[message.size()].push_back(pair);
    // A word repeated in one message is listed once per occurrence: each one
    // counts as a match of its own.
    forEachWord(message, [&](std::string_view word) {
        pairsOfWord_[internWord(word, hashOf(word))].push_back(pair);
    });
}

std::uint32_t LearnedIndex::internWord(std::string_view word, std::uint64_t hash) {
    const std::uint32_t known = findWord(word, hash);
    if (known != kNoWord)
        return known;
    if ((words_.size() + 1) * 2 > table_.size())
        growTable();
    const std::uint32_t id = static_cast<std::uint32_t>(words_.size());
    words_.emplace_back(word);
    pairsOfWord_.emplace_back();
    longestWord_ = std::max(longestWord_, word.size());
    const std::size_t mask = table_.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (table_[at].word != kNoWord)
        at = (at + 1) & mask;
    table_[at] = Slot{hash, id};
    return id;
}

std::uint32_t LearnedIndex::findWord(std::string_view piece, std::uint64_t hash) const {
    if (table_.empty())
        return kNoWord;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask; table_[at].word != kNoWord;
         at = (at + 1) & mask) {
        if (table_[at].hash == hash && words_[table_[at].word] == piece)
            return table_[at].word;
    }
    return kNoWord;
}

void LearnedIndex::growTable() {
    std::vector<Slot> old;
    old.swap(table_);
    table_.resize(std::max(kFirstTableSize, old.size() * 2));
    const std::size_t mask = table_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.word == kNoWord)
            continue;
        std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
        while (table_[at].word != kNoWord)
            at = (at + 1) & mask;
        table_[at] = slot;
    }
}

void LearnedIndex::matchedWords(std::string_view message, std::vector<std::uint32_t>& ids) {
    ids.clear();
    if (words_.empty())
        return;
    const bool scan = strategy_ == Strategy::WordScan ||
                      (strategy_ == Strategy::Automatic && useWordScan(message));
    if (scan)
        matchByWordScan(message, ids);
    else
        matchByPieces(message, ids);
}

// Looking up pieces costs, per possible start, up to the longest stored word or
// the next white space; searching each distinct word costs about a pass over
// the message each. A message made of thousands of punctuation marks against a
// very long stored word is the case where the word scan wins.
bool LearnedIndex::useWordScan(std::string_view message) const {
    std::size_t pieceSteps = 0;
    std::size_t runEnd = 0;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (isWhiteSpace(message[i]) || !freeBefore(message, i))
            continue;
        if (runEnd <= i) {
            runEnd = i;
            while (runEnd < message.size() && !isWhiteSpace(message[runEnd]))
                ++runEnd;
        }
        pieceSteps += std::min(longestWord_, runEnd - i);
    }
    const std::size_t scanSteps = words_.size() * (message.size() / kScanBytesPerStep + 1);
    return pieceSteps > scanSteps;
}

// A stored word has no white space, so its first occurrence, if it stands as a
// whole word, is a piece of the message that holds no white space and has no
// word character on either side. Every such piece up to the longest stored word
// is looked up by hash. The first time a word is met at a free piece decides it:
// either no occurrence lies before (the piece is its first occurrence: matched)
// or one does, and that earlier occurrence, not being a free piece, is not
// whole (unmatched).
void LearnedIndex::matchByPieces(std::string_view message, std::vector<std::uint32_t>& ids) {
    if (++stamp_ == 0) {
        std::fill(seenStamp_.begin(), seenStamp_.end(), 0);
        stamp_ = 1;
    }
    const std::size_t size = message.size();
    for (std::size_t begin = 0; begin < size; ++begin) {
        if (isWhiteSpace(message[begin]) || !freeBefore(message, begin))
            continue;
        const std::size_t limit = begin + std::min(longestWord_, size - begin);
        std::uint64_t hash = kHashStart;
        for (std::size_t end = begin; end < limit && !isWhiteSpace(message[end]);) {
            hash = hashByte(hash, message[end]);
            ++end;
            if (!freeAfter(message, end))
                continue;
            const std::uint32_t id = findWord(message.substr(begin, end - begin), hash);
            if (id == kNoWord || seenStamp_[id] == stamp_)
                continue;
            seenStamp_[id] = stamp_;
            const std::string_view before = message.substr(0, end - 1);
            if (before.find(words_[id]) == std::string_view::npos)
                ids.push_back(id);
        }
    }
}

void LearnedIndex::matchByWordScan(std::string_view message,
                                   std::vector<std::uint32_t>& ids) const {
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        const std::string& word = words_[id];
        const std::size_t at = message.find(word);
        if (at != std::string_view::npos && freeBefore(message, at) &&
            freeAfter(message, at + word.size()))
            ids.push_back(id);
    }
}

void LearnedIndex::countMatches(const std::vector<std::uint32_t>& ids) {
    touched_.clear();
    for (std::uint32_t id : ids) {
        for (std::uint32_t pair : pairsOfWord_[id]) {
            if (matchCount_[pair]++ == 0)
                touched_.push_back(pair);
        }
    }
}

// Only a pair that holds a matched word can score above 0; a pair without one
// scores minus its length difference, so it reaches 0 only at the message's
// own length. The running best of a full scan therefore ends with exactly the
// pairs scoring the highest score, in stored order, which is what is gathered.
void LearnedIndex::bestPairs(std::string_view message, std::vector<std::uint32_t>& candidates,
                             std::int64_t& best) {
    candidates.clear();
    matchedWords(message, wordIds_);
    countMatches(wordIds_);
    const std::size_t size = message.size();
    auto scoreOf = [&](std::uint32_t pair) {
        return kPointsPerWord * matchCount_[pair] - lengthDifference(size, pairLengths_[pair]);
    };
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t pair : touched_)
        highest = std::max(highest, scoreOf(pair));
    const auto sameLength = pairsOfLength_.find(size);
    if (sameLength != pairsOfLength_.end())
        highest = std::max<std::int64_t>(highest, 0);
    if (highest >= 0) {
        for (std::uint32_t pair : touched_) {
            if (scoreOf(pair) == highest)
                candidates.push_back(pair);
        }
        // At 0, the pairs of the same length without a matched word tie too.
        if (highest == 0 && sameLength != pairsOfLength_.end()) {
            for (std::uint32_t pair : sameLength->second) {
                if (matchCount_[pair] == 0)
                    candidates.push_back(pair);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        best = highest;
    }
    for (std::uint32_t pair : touched_)
        matchCount_[pair] = 0;
}
