// Texts as bags of words for `parley eval`'s figures: word ids over every text
// of a database, the key-word list (which words are too common to count), and
// word F1 / key-word F1 of a reply against a real answer. Words are those of
// engine/terms.h. Plain values; nothing here fails on any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A bag of words: (word id, times) sorted by id, with its total and the same
// for key words only.
struct Bag {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> counts;
    std::uint32_t words = 0;
    std::uint32_t keywords = 0;
};

// Word ids for every text counted, and which of them are stop words.
class Vocabulary {
  public:
    std::uint32_t id(std::string_view word);
    // Counts every word of `text` towards the stop list.
    void count(std::string_view text);
    // Stop words: the most frequent words (by count, then by bytes) up to the
    // first that brings them to half of all word occurrences; when the top
    // words make exactly half, no further word is added.
    void markStopWords();
    bool isStop(std::uint32_t id) const { return id < stop_.size() && stop_[id]; }
    std::size_t size() const { return counts_.size(); }
    // The bag of `text`; words not seen before get new ids (never stop words).
    Bag bagOf(std::string_view text);
    // The ids of the distinct words of `text` that have one, ascending; words
    // not seen before are left out (no text counted holds them).
    std::vector<std::uint32_t> knownIds(std::string_view text) const;

  private:
    std::unordered_map<std::string, std::uint32_t> ids_;
    std::vector<std::uint64_t> counts_;
    std::uint64_t total_ = 0;
    std::vector<bool> stop_;
};

// How many ids two ascending lists of distinct ids share.
std::size_t sharedIdCount(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

// 2 x shared / (a + b); 0 when nothing is shared.
double f1(std::uint64_t shared, std::uint64_t a, std::uint64_t b);

// Word and key-word F1 of a reply against an answer, fractions from 0 to 1.
struct Scores {
    double word = 0;
    double keyword = 0;
};
Scores scoreBags(const Bag& reply, const Bag& answer, const Vocabulary& vocabulary);
