#include "engine/learned_index.h"

#include <algorithm>
#include <limits>

#include "engine/pair_score.h"
#include "engine/posting_walk.h"
#include "engine/text.h"

namespace {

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
    for (char c : text) {
        hash = hashByte(hash, c);
    }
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

// Linear probing in a table whose size is a power of two and which always has
// a free slot: the first slot from where `hash` starts at which `stop` holds.
template <typename Entry, typename Stop>
std::size_t probe(const std::vector<Entry>& table, std::uint64_t hash, Stop stop) {
    const std::size_t mask = table.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (!stop(table[at])) {
        at = (at + 1) & mask;
    }
    return at;
}

// The next stamp of a query counter. When the counter wraps round to 0,
// `reset` first clears every mark left by earlier queries, so that none of them
// can pass for the new stamp.
template <typename Stamp, typename Reset>
Stamp nextStamp(Stamp& stamp, Reset reset) {
    if (++stamp == 0) {
        reset();
        stamp = 1;
    }
    return stamp;
}

// The part of a hash the prefix table keeps (never 0, the free mark).
std::uint32_t prefixTag(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32) | 1u;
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
    for (std::size_t i = pairCount(); i < pairs.size(); ++i) {
        addPair(pairs[i].message);
    }
    seenStamp_.resize(words_.size(), stamp_);
    matchedStamp_.resize(words_.size(), matchedQuery_);
}

// A word repeated in one message counts once per occurrence: the pair is listed
// once with the word, and again in the word's repeats for each further one.
void LearnedIndex::addPair(std::string_view message) {
    const std::uint32_t pair = static_cast<std::uint32_t>(pairCount());
    pairsOfLength_[message.size()].push_back(pair);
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
    for (std::uint32_t id : ids) {
        std::vector<std::uint32_t>& holders = pairsOfWord_[id];
        if (holders.empty() || holders.back() != pair) {
            holders.push_back(pair);
            continue;
        }
        Repeats& repeats = repeats_[id];
        repeats.pairs.push_back(pair);
        const auto firstOfPair =
            std::find_if(repeats.pairs.rbegin(), repeats.pairs.rend(),
                         [pair](std::uint32_t other) { return other != pair; });
        repeats.most = std::max(repeats.most,
                                static_cast<std::uint32_t>(firstOfPair - repeats.pairs.rbegin()));
    }
}

std::uint32_t LearnedIndex::internWord(std::string_view word, std::uint64_t hash) {
    const std::uint32_t known = findWord(word, hash);
    if (known != kNoWord) {
        return known;
    }
    if ((words_.size() + 1) * 2 > table_.size()) {
        growTable();
    }
    const std::uint32_t id = static_cast<std::uint32_t>(words_.size());
    words_.push_back(word);
    pairsOfWord_.emplace_back();
    addPrefixes(word);
    longestWord_ = std::max(longestWord_, word.size());
    table_[probe(table_, hash, [](const Slot& slot) { return slot.word == kNoWord; })] =
        Slot{hash, id};
    return id;
}

std::uint32_t LearnedIndex::findWord(std::string_view piece, std::uint64_t hash) const {
    if (table_.empty()) {
        return kNoWord;
    }
    return table_[probe(table_, hash,
                        [&](const Slot& slot) {
                            return slot.word == kNoWord ||
                                   (slot.hash == hash && words_[slot.word] == piece);
                        })]
        .word;
}

void LearnedIndex::growTable() {
    std::vector<Slot> old;
    old.swap(table_);
    table_.resize(std::max(kFirstTableSize, old.size() * 2));
    for (const Slot& slot : old) {
        if (slot.word != kNoWord) {
            table_[probe(table_, slot.hash, [](const Slot& s) { return s.word == kNoWord; })] =
                slot;
        }
    }
}

void LearnedIndex::addPrefixes(std::string_view word) {
    std::uint64_t hash = kHashStart;
    for (char c : word) {
        hash = hashByte(hash, c);
        if (isPrefix(hash)) {
            continue;
        }
        if ((prefixCount_ + 1) * 2 > prefixes_.size()) {
            growPrefixes(word.size());  // this word's prefixes included
            return;
        }
        insertPrefix(hash);
    }
}

void LearnedIndex::insertPrefix(std::uint64_t hash) {
    prefixes_[probe(prefixes_, hash, [](std::uint32_t tag) { return tag == 0; })] = prefixTag(hash);
    ++prefixCount_;
}

bool LearnedIndex::isPrefix(std::uint64_t hash) const {
    if (prefixes_.empty()) {
        return false;
    }
    const std::uint32_t tag = prefixTag(hash);
    return prefixes_[probe(prefixes_, hash,
                           [tag](std::uint32_t slot) { return slot == 0 || slot == tag; })] == tag;
}

// Slots keep only the high half of the hash, so the words' prefixes are hashed
// again into the larger table, sized so that the prefixes known and `adding`
// more fill at most half of it.
void LearnedIndex::growPrefixes(std::size_t adding) {
    std::size_t size = std::max(kFirstTableSize, prefixes_.size() * 2);
    while (size < (prefixCount_ + adding + 1) * 2) {
        size *= 2;
    }
    prefixes_.assign(size, 0);
    prefixCount_ = 0;
    for (std::string_view word : words_) {
        std::uint64_t hash = kHashStart;
        for (char c : word) {
            hash = hashByte(hash, c);
            if (!isPrefix(hash)) {
                insertPrefix(hash);
            }
        }
    }
}

void LearnedIndex::matchedWords(std::string_view message, std::vector<std::uint32_t>& ids) {
    ids.clear();
    if (words_.empty()) {
        return;
    }
    const bool scan = strategy_ == Strategy::WordScan ||
                      (strategy_ == Strategy::Automatic && useWordScan(message));
    if (scan) {
        matchByWordScan(message, ids);
    } else {
        matchByPieces(message, ids);
    }
}

// Looking up pieces costs, per possible start, up to the longest stored word or
// the next white space; searching each distinct word costs about a pass over
// the message each. A message made of thousands of punctuation marks against a
// very long stored word is the case where the word scan wins.
bool LearnedIndex::useWordScan(std::string_view message) const {
    std::size_t pieceSteps = 0;
    std::size_t runEnd = 0;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (isWhiteSpace(message[i]) || !freeBefore(message, i)) {
            continue;
        }
        if (runEnd <= i) {
            runEnd = i;
            while (runEnd < message.size() && !isWhiteSpace(message[runEnd])) {
                ++runEnd;
            }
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
    nextStamp(stamp_, [this] { std::fill(seenStamp_.begin(), seenStamp_.end(), 0); });
    const std::size_t size = message.size();
    for (std::size_t begin = 0; begin < size; ++begin) {
        if (isWhiteSpace(message[begin]) || !freeBefore(message, begin)) {
            continue;
        }
        const std::size_t limit = begin + std::min(longestWord_, size - begin);
        std::uint64_t hash = kHashStart;
        for (std::size_t end = begin; end < limit && !isWhiteSpace(message[end]);) {
            hash = hashByte(hash, message[end]);
            ++end;
            if (!isPrefix(hash)) {
                break;
            }
            if (!freeAfter(message, end)) {
                continue;
            }
            const std::uint32_t id = findWord(message.substr(begin, end - begin), hash);
            if (id == kNoWord || seenStamp_[id] == stamp_) {
                continue;
            }
            seenStamp_[id] = stamp_;
            const std::string_view before = message.substr(0, end - 1);
            if (before.find(words_[id]) == std::string_view::npos) {
                ids.push_back(id);
            }
        }
    }
}

void LearnedIndex::matchByWordScan(std::string_view message,
                                   std::vector<std::uint32_t>& ids) const {
    for (std::uint32_t id = 0; id < words_.size(); ++id) {
        const std::string_view word = words_[id];
        const std::size_t at = message.find(word);
        if (at != std::string_view::npos && freeBefore(message, at) &&
            freeAfter(message, at + word.size())) {
            ids.push_back(id);
        }
    }
}

// The lists of the message's matched words, shortest first: a short list
// rarely holds a pair that ties with many others, and the bounds of the long
// ones left are what lets the walk stop early.
void LearnedIndex::planLists() {
    lists_.clear();
    for (std::uint32_t id : wordIds_) {
        const std::vector<std::uint32_t>& holders = pairsOfWord_[id];
        if (!holders.empty()) {
            lists_.push_back(BoundedList{holders.data(), holders.data() + holders.size(),
                                         kPointsPerMatchedWord, 0});
        }
        const auto repeats = repeats_.find(id);
        if (repeats != repeats_.end()) {
            const std::vector<std::uint32_t>& again = repeats->second.pairs;
            lists_.push_back(BoundedList{again.data(), again.data() + again.size(),
                                         kPointsPerMatchedWord * repeats->second.most, 0});
        }
    }
    std::sort(lists_.begin(), lists_.end(), [](const BoundedList& a, const BoundedList& b) {
        return a.end - a.begin < b.end - b.begin;
    });
    std::int64_t left = 0;
    for (auto list = lists_.rbegin(); list != lists_.rend(); ++list) {
        left += list->bound;
        list->boundLeft = left;
    }
}

std::int64_t LearnedIndex::scoreOf(std::uint32_t pair, std::size_t messageLength) const {
    const PairSlot& slot = pairs_[pair];
    return pairScore(slot.stamp == pairStamp_ ? slot.matched : 0, messageLength, slot.length);
}

// The whole-words rule's side of the pruned walk (engine/posting_walk.h): an
// entry adds one matched word to its pair; a list's bound, with the lists after
// it, is what it can add to one pair. `threshold` is never below 0, the least a
// candidate scores.
struct LearnedIndex::Walk {
    LearnedIndex& index;
    std::size_t messageLength;

    std::size_t listCount() const { return index.lists_.size(); }
    bool unmetCannotReach(std::size_t list, std::int64_t threshold) const {
        return index.lists_[list].boundLeft < threshold;
    }
    // A pair met first in a list whose bound, with the lists after it, cannot
    // make up for its length difference is passed over: it cannot reach the
    // threshold, which only rises.
    void walkList(std::size_t next, std::int64_t& threshold) {
        const BoundedList& list = index.lists_[next];
        for (const std::uint32_t* at = list.begin; at != list.end; ++at) {
            PairSlot& slot = index.pairs_[*at];
            if (slot.stamp != index.pairStamp_) {
                if (list.boundLeft - lengthDifference(messageLength, slot.length) < threshold) {
                    continue;
                }
                slot.stamp = index.pairStamp_;
                slot.matched = 0;
                index.metPairs_.push_back(*at);
            }
            ++slot.matched;
            threshold = std::max(threshold, pairScore(slot.matched, messageLength, slot.length));
        }
    }
    void dropMetThatCannotReach(std::size_t list, std::int64_t threshold) {
        const std::int64_t bound = index.lists_[list].boundLeft;
        std::vector<std::uint32_t>& met = index.metPairs_;
        met.erase(std::remove_if(met.begin(), met.end(),
                                 [&](std::uint32_t pair) {
                                     return index.scoreOf(pair, messageLength) + bound < threshold;
                                 }),
                  met.end());
    }
    std::vector<std::uint32_t>& met() { return index.metPairs_; }
    std::uint32_t pairOf(std::uint32_t pair) const { return pair; }
    const std::uint32_t* listBegin(std::size_t list) const { return index.lists_[list].begin; }
    const std::uint32_t* listEnd(std::size_t list) const { return index.lists_[list].end; }
    void addEntries(std::uint32_t pair, std::size_t, std::uint32_t count, std::int64_t& threshold) {
        index.pairs_[pair].matched = static_cast<std::uint16_t>(index.pairs_[pair].matched + count);
        threshold = std::max(threshold, index.scoreOf(pair, messageLength));
    }
};

// The highest final score among the pairs that hold a matched word, and the
// pairs that hold it in candidates_ (unsorted). Pairs left out by the bounds
// score below a score some pair reaches, or below 0.
std::int64_t LearnedIndex::scoreMatchedPairs(std::size_t messageLength) {
    nextStamp(pairStamp_, [this] {
        for (PairSlot& slot : pairs_) {
            slot.stamp = 0;
        }
    });
    metPairs_.clear();
    planLists();
    std::int64_t threshold = 0;
    Walk walk{*this, messageLength};
    walkPostingLists(walk, threshold);
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t pair : metPairs_) {
        const std::int64_t score = scoreOf(pair, messageLength);
        if (score > highest) {
            highest = score;
            candidates_.clear();
        }
        if (score == highest) {
            candidates_.push_back(pair);
        }
    }
    scoreOutsizePairs(messageLength, highest);
    return highest;
}

void LearnedIndex::scoreOutsizePairs(std::size_t messageLength, std::int64_t& highest) {
    if (outsize_.empty()) {
        return;
    }
    nextStamp(matchedQuery_, [this] { std::fill(matchedStamp_.begin(), matchedStamp_.end(), 0); });
    for (std::uint32_t id : wordIds_) {
        matchedStamp_[id] = matchedQuery_;
    }
    for (const OutsizePair& outsize : outsize_) {
        std::int64_t matched = 0;
        for (std::uint32_t id : outsize.words) {
            matched += matchedStamp_[id] == matchedQuery_;
        }
        const std::int64_t score = pairScore(matched, messageLength, outsize.length);
        if (score > highest) {
            highest = score;
            candidates_.clear();
        }
        if (score == highest) {
            candidates_.push_back(outsize.pair);
        }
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
