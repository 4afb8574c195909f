// Learned-reply selection: every pair is scored by whole-word matches and
// length, and one of the best-scoring responses is chosen at random.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/bot.h"
#include "engine/random.h"
#include "engine/text.h"

namespace {

constexpr std::int64_t kPointsPerWord = 10;
constexpr int kRandomMax = 32767;

// True when the first occurrence of `word` in `text` stands as a whole word.
// Only the first occurrence is looked at, even if a free-standing one follows.
bool firstOccurrenceIsWhole(std::string_view text, std::string_view word) {
    const std::size_t at = text.find(word);
    if (at == std::string_view::npos)
        return false;
    const std::size_t end = at + word.size();
    const bool freeBefore = at == 0 || !isWordChar(text[at - 1]);
    const bool freeAfter = end == text.size() || !isWordChar(text[end]);
    return freeBefore && freeAfter;
}

// The draws and swaps of the shuffle, in this order, so that the same
// generator state always gives the same choice.
void shuffle(std::vector<const std::string*>& candidates) {
    for (std::size_t k = 1; k < candidates.size(); ++k) {
        std::int64_t r = drawRandom();
        const std::int64_t range = static_cast<std::int64_t>(k) + 1;
        if (range > kRandomMax)
            r = r * (kRandomMax + 1) + kRandomMax;
        const std::size_t j = static_cast<std::size_t>(r % range);
        std::swap(candidates[k], candidates[j]);
    }
}

}  // namespace

std::int32_t countMatchedWords(const std::string& text, const std::string& phrase,
                               std::int32_t& wordCount) {
    wordCount = 0;
    std::int32_t matched = 0;
    const std::string_view words(phrase);
    std::size_t at = 0;
    while (at < words.size()) {
        while (at < words.size() && isWhiteSpace(words[at]))
            ++at;
        const std::size_t start = at;
        while (at < words.size() && !isWhiteSpace(words[at]))
            ++at;
        if (at == start)
            break;
        ++wordCount;
        if (firstOccurrenceIsWhole(text, words.substr(start, at - start)))
            ++matched;
    }
    return matched;
}

std::string Bot::learnedReply(const std::string& message) const {
    if (learned_.empty())
        return std::string();
    // Only pairs scoring 0 or more can qualify. Scores are kept in 64 bits so
    // that no text length can overflow them.
    std::int64_t best = 0;
    std::vector<const std::string*> candidates;
    const std::int64_t messageLength = static_cast<std::int64_t>(message.size());
    for (const LearnedPair& pair : learned_) {
        std::int32_t wordCount = 0;
        const std::int64_t matched = countMatchedWords(message, pair.message, wordCount);
        std::int64_t difference = messageLength - static_cast<std::int64_t>(pair.message.size());
        if (difference < 0)
            difference = -difference;
        const std::int64_t score = kPointsPerWord * matched - difference;
        if (score > best) {
            candidates.clear();
            best = score;
        }
        if (score == best)
            candidates.push_back(&pair.response);
    }
    if (candidates.empty())
        return std::string();
    shuffle(candidates);
    return *candidates.front();
}
