// Learned-reply selection: every pair is scored by whole-word matches and
// length, and one of the best-scoring responses is chosen at random.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "engine/selection.h"
#include "engine/text.h"

namespace {

constexpr std::uint32_t kRandomMax = 32767;

// True when the first occurrence of `word` in `text` stands as a whole word.
// Only the first occurrence is looked at, even if a free-standing one follows.
bool firstOccurrenceIsWhole(std::string_view text, std::string_view word) {
    const std::size_t at = text.find(word);
    if (at == std::string_view::npos) {
        return false;
    }
    const std::size_t end = at + word.size();
    const bool freeBefore = at == 0 || !isWordChar(text[at - 1]);
    const bool freeAfter = end == text.size() || !isWordChar(text[end]);
    return freeBefore && freeAfter;
}

// The shuffle of the candidate list draws one value for each k = 1 .. n-1 and
// swaps the entries at k and j = r mod (k+1). Position k is untouched before
// step k, so a swap with j = 0 brings the k-th candidate to the front, and no
// later step moves the front except another j = 0. The front entry is thus the
// last candidate whose draw gives 0 (the first when none does): it is followed
// without moving the list, and every draw is still made.
template <typename Draw>
std::size_t frontOfShuffle(std::size_t count, Draw draw) {
    std::size_t front = 0;
    for (std::size_t k = 1; k < count; ++k) {
        std::uint32_t r = static_cast<std::uint32_t>(draw());
        const std::size_t range = k + 1;
        if (range > kRandomMax) {
            r = r * (kRandomMax + 1u) + kRandomMax;
        }
        if (r % range == 0) {
            front = k;
        }
    }
    return front;
}

}  // namespace

std::size_t shuffledFront(std::size_t count) {
    return frontOfShuffle(count, [] { return drawRandom(); });
}

std::size_t shuffledFront(std::size_t count, std::uint32_t& state) {
    return frontOfShuffle(count, [&state] { return drawRandom(state); });
}

std::int32_t countMatchedWords(const std::string& text, const std::string& phrase,
                               std::int32_t& wordCount) {
    wordCount = 0;
    std::int32_t matched = 0;
    forEachWord(phrase, [&](std::string_view word) {
        ++wordCount;
        if (firstOccurrenceIsWhole(text, word)) {
            ++matched;
        }
    });
    return matched;
}
