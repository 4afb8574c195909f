// A derived index over the learned database that lets selection look only at the
// pairs a message can score on, instead of splitting and searching every stored
// message for every incoming one.
//
// What it holds is rebuilt from the pairs alone: the distinct words of the stored
// messages (found by hash), for each word the pairs that hold it (in stored
// order; a word repeated in one message lists that pair again, once per extra
// occurrence, in a second list of its own), and the pairs grouped by message
// length. The pairs themselves stay in the Bot's ordered sequence; the index
// keeps only positions into it, and views of the words in the pairs' messages,
// so it must be kept in step with that sequence: clear() when the sequence is
// emptied (before its texts are freed), update() before each use.
//
// A query skips what cannot win. Each list of pairs has a bound: the most it can
// add to one pair's score (10 points, times the most times one pair stands in
// it). The message's lists are walked from the shortest, counting matches per
// pair; once the bounds of the lists left add up to less than the best score
// already reached, no pair that none of the walked lists holds can reach it,
// and only the pairs already met that still can are looked up in the lists left.
// The machinery needs of a scoring rule only points per list entry and a bound
// per list, so a rule with per-word weights can use it with weighted bounds.
//
// The results are exactly those of scoring every pair with countMatchedWords and
// the length difference. Single-threaded; a query reuses scratch space held here,
// so even queries change the object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/learned_pair.h"

class LearnedIndex {
  public:
    // Forgets every pair.
    void clear();

    // Indexes the pairs of `pairs` that are not indexed yet. The database only
    // grows between clearings, so `pairs` normally starts with the pairs already
    // indexed; if it holds fewer, the index is rebuilt from scratch.
    void update(const std::vector<LearnedPair>& pairs);

    // Number of pairs indexed.
    std::size_t pairCount() const { return pairs_.size(); }

    // The ids of the distinct stored words that `message` matches as whole words
    // (the first occurrence of the word stands between word boundaries), in no
    // particular order. Ids index word().
    void matchedWords(std::string_view message, std::vector<std::uint32_t>& ids);
    std::string_view word(std::uint32_t id) const { return words_[id]; }

    // The pairs that share the best score for `message`, in stored order: those
    // whose score 10 x matched words - |length difference| equals the highest
    // score, when that is 0 or more; none otherwise. `best` gets that score
    // (unchanged when there is no candidate).
    // The list is held here and stays valid until the next call.
    const std::vector<std::uint32_t>& bestPairs(std::string_view message, std::int64_t& best);

    // How matchedWords finds the words. Automatic picks the cheaper of the two for
    // each message; both give the same result. Tests pin each in turn.
    enum class Strategy { Automatic, Pieces, WordScan };
    void setStrategy(Strategy strategy) { strategy_ = strategy; }

  private:
    void addPair(std::string_view message);
    std::uint32_t internWord(std::string_view word, std::uint64_t hash);
    std::uint32_t findWord(std::string_view piece, std::uint64_t hash) const;
    void growTable();
    void addPrefixes(std::string_view word);
    void insertPrefix(std::uint64_t hash);
    bool isPrefix(std::uint64_t hash) const;
    void growPrefixes(std::size_t adding);
    bool useWordScan(std::string_view message) const;
    void matchByPieces(std::string_view message, std::vector<std::uint32_t>& ids);
    void matchByWordScan(std::string_view message, std::vector<std::uint32_t>& ids) const;
    void planLists();
    std::int64_t scoreMatchedPairs(std::size_t messageLength);
    struct Walk;  // this rule's side of engine/posting_walk.h
    void scoreOutsizePairs(std::size_t messageLength, std::int64_t& highest);
    std::int64_t scoreOf(std::uint32_t pair, std::size_t messageLength) const;

    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t word = kNoWord;
    };
    static constexpr std::uint32_t kNoWord = 0xFFFFFFFFu;

    // Views into the pairs' messages: the first occurrence of each word.
    std::vector<std::string_view> words_;
    // Per word: the pairs that hold it, each once, in stored order.
    std::vector<std::vector<std::uint32_t>> pairsOfWord_;
    // For the words some message holds more than once: that pair again for each
    // further occurrence, in stored order, and the most times one pair stands.
    struct Repeats {
        std::vector<std::uint32_t> pairs;
        std::uint32_t most = 0;
    };
    std::unordered_map<std::uint32_t, Repeats> repeats_;
    std::vector<Slot> table_;  // open addressing, size a power of two, at most half full
    // Hashes of every prefix of every stored word (the words included), by
    // their high half, open addressing at most half full; 0 marks a free slot.
    // Lets a piece of a message stop growing as soon as no stored word begins
    // with it. A false hit only costs a lookup.
    std::vector<std::uint32_t> prefixes_;
    std::size_t prefixCount_ = 0;
    std::size_t longestWord_ = 0;
    // Per pair: its message length, and its matched words in the query whose
    // stamp it carries (a count from an older query reads as 0).
    // Eight bytes, so that the slots a message touches stay in cache.
    struct PairSlot {
        std::uint32_t length = 0;
        std::uint16_t stamp = 0;
        std::uint16_t matched = 0;
    };
    std::vector<PairSlot> pairs_;
    // Pairs whose message does not fit a slot (4 GiB or more, or more than
    // 65535 words): kept out of the word lists and scored from their own list
    // of word ids on every query.
    struct OutsizePair {
        std::uint32_t pair;
        std::size_t length;
        std::vector<std::uint32_t> words;
    };
    std::vector<OutsizePair> outsize_;
    std::vector<std::uint32_t> matchedStamp_;  // per word: query in which it matched
    std::uint32_t matchedQuery_ = 0;
    std::unordered_map<std::size_t, std::vector<std::uint32_t>> pairsOfLength_;
    Strategy strategy_ = Strategy::Automatic;

    // One list of pairs a query walks: each entry adds one matched word to its
    // pair. `bound` is the most the list adds to one pair's score, `boundLeft`
    // that of this list and every list after it in walking order.
    struct BoundedList {
        const std::uint32_t* begin;
        const std::uint32_t* end;
        std::int64_t bound;
        std::int64_t boundLeft;
    };

    // Scratch of one query, kept to avoid allocating per message.
    std::vector<std::uint32_t> seenStamp_;  // per word: query in which it was decided
    std::uint32_t stamp_ = 0;
    std::uint16_t pairStamp_ = 0;
    std::vector<std::uint32_t> wordIds_;
    std::vector<BoundedList> lists_;
    std::vector<std::uint32_t> metPairs_;  // pairs of the query's lists met so far
    std::vector<std::uint32_t> candidates_;
};
