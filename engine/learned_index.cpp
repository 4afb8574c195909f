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
    seenStamp_.resize(words_.size(), stamp_);
    matchedStamp_.resize(words_.size(), matchedQuery_);
}

void LearnedIndex::addPair(std::string_view message) {
    const std::uint32_t pair = static_cast<std::uint32_t>(pairCount());
    pairsOfLength_[message.size()].push_back(pair);
    // A word repeated in one message is listed once per occurrence: each one
    // counts as a match of its own.
    std::vector<std::uint32_t> ids;
    forEachWord(message,
                [&](std::string_view word) { ids.push_back(internWord(word, hashOf(word))); });
    if (message.size() > std::numeric_limits<std::uint32_t>::max() ||
        ids.size() > std::numeric_limits<std::uint16_t>::max()) {
        pairs_.emplace_back();
        outsize_.push_back(OutsizePair{pair, message.size(), std::move(ids)});
        return;
    }
    pairs_.push_back(PairSlot{static_cast<std::uint32_t>(message.size()), 0, 0});
    for (std::uint32_t id : ids)
        pairsOfWord_[id].push_back(pair);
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
    addPrefixes(word);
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

namespace {
// The part of a hash the prefix table keeps (never 0, the free mark), and the
// slot it starts probing at.
std::uint32_t prefixTag(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32) | 1u;
}
}  // namespace

void LearnedIndex::addPrefixes(std::string_view word) {
    std::uint64_t hash = kHashStart;
    for (char c : word) {
        hash = hashByte(hash, c);
        if (isPrefix(hash))
            continue;
        if ((prefixCount_ + 1) * 2 > prefixes_.size())
            growPrefixes();
        const std::size_t mask = prefixes_.size() - 1;
        std::size_t at = static_cast<std::size_t>(hash) & mask;
        while (prefixes_[at] != 0)
            at = (at + 1) & mask;
        prefixes_[at] = prefixTag(hash);
        ++prefixCount_;
    }
}

bool LearnedIndex::isPrefix(std::uint64_t hash) const {
    if (prefixes_.empty())
        return false;
    const std::size_t mask = prefixes_.size() - 1;
    const std::uint32_t tag = prefixTag(hash);
    for (std::size_t at = static_cast<std::size_t>(hash) & mask; prefixes_[at] != 0;
         at = (at + 1) & mask) {
        if (prefixes_[at] == tag)
            return true;
    }
    return false;
}

// Slots keep only the high half of the hash, so the words' prefixes are hashed
// again into the larger table.
void LearnedIndex::growPrefixes() {
    prefixes_.assign(std::max(kFirstTableSize, prefixes_.size() * 2), 0);
    prefixCount_ = 0;
    const std::size_t mask = prefixes_.size() - 1;
    for (const std::string& word : words_) {
        std::uint64_t hash = kHashStart;
        for (char c : word) {
            hash = hashByte(hash, c);
            if (isPrefix(hash))
                continue;
            std::size_t at = static_cast<std::size_t>(hash) & mask;
            while (prefixes_[at] != 0)
                at = (at + 1) & mask;
            prefixes_[at] = prefixTag(hash);
            ++prefixCount_;
        }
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
            if (!isPrefix(hash))
                break;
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

// Each matched occurrence raises its pair's score by 10. The running highest
// score and the pairs that hold it are kept as the counts grow: a pair's score
// only rises, so it equals any value once at most, and a pair that rises above
// the others restarts the list. At the end the list holds exactly the pairs
// whose final score is the highest (unsorted).
std::int64_t LearnedIndex::scoreMatchedPairs(std::size_t messageLength) {
    if (++pairStamp_ == 0) {
        for (PairSlot& slot : pairs_)
            slot.stamp = 0;
        pairStamp_ = 1;
    }
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t id : wordIds_) {
        for (std::uint32_t pair : pairsOfWord_[id]) {
            PairSlot& slot = pairs_[pair];
            if (slot.stamp != pairStamp_) {
                slot.stamp = pairStamp_;
                slot.matched = 0;
            }
            ++slot.matched;
            const std::int64_t score =
                kPointsPerWord * slot.matched - lengthDifference(messageLength, slot.length);
            if (score > highest) {
                highest = score;
                candidates_.clear();
            }
            if (score == highest)
                candidates_.push_back(pair);
        }
    }
    scoreOutsizePairs(messageLength, highest);
    return highest;
}

void LearnedIndex::scoreOutsizePairs(std::size_t messageLength, std::int64_t& highest) {
    if (outsize_.empty())
        return;
    if (++matchedQuery_ == 0) {
        std::fill(matchedStamp_.begin(), matchedStamp_.end(), 0);
        matchedQuery_ = 1;
    }
    for (std::uint32_t id : wordIds_)
        matchedStamp_[id] = matchedQuery_;
    for (const OutsizePair& outsize : outsize_) {
        std::int64_t matched = 0;
        for (std::uint32_t id : outsize.words)
            matched += matchedStamp_[id] == matchedQuery_;
        const std::int64_t score =
            kPointsPerWord * matched - lengthDifference(messageLength, outsize.length);
        if (score > highest) {
            highest = score;
            candidates_.clear();
        }
        if (score == highest)
            candidates_.push_back(outsize.pair);
    }
}

// Only a pair that holds a matched word can score above 0; a pair without one
// scores minus its length difference, so it reaches 0 only at the message's
// own length. The running best of a full scan therefore ends with exactly the
// pairs scoring the highest score, in stored order, which is what is gathered.
const std::vector<std::uint32_t>& LearnedIndex::bestPairs(std::string_view message,
                                                          std::int64_t& best) {
    candidates_.clear();
    matchedWords(message, wordIds_);
    std::int64_t highest = scoreMatchedPairs(message.size());
    // A pair of the message's own length scores 0 without a matched word and at
    // least 10 with one: at 0 the whole group ties, untouched by any word.
    const auto sameLength = pairsOfLength_.find(message.size());
    const bool lengthTies = sameLength != pairsOfLength_.end();
    if (lengthTies && highest < 0) {
        highest = 0;
        candidates_.clear();
    }
    if (highest < 0) {
        candidates_.clear();
        return candidates_;
    }
    std::sort(candidates_.begin(), candidates_.end());
    if (highest == 0 && lengthTies) {
        const std::size_t touchedTies = candidates_.size();
        candidates_.insert(candidates_.end(), sameLength->second.begin(), sameLength->second.end());
        std::inplace_merge(candidates_.begin(), candidates_.begin() + touchedTies,
                           candidates_.end());
    }
    best = highest;
    return candidates_;
}
