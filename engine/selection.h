// The scoring helpers of learned-reply selection (engine/selection.cpp), shared
// with the rules' word modes and the companion's explanation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the shuffle of a candidate list of `count` entries puts its front
// entry: draws the count - 1 random values of the shuffle from the
// responder's generator, or, given `state`, from a generator state of the
// caller's own (engine/random.h).
std::size_t shuffledFront(std::size_t count);
std::size_t shuffledFront(std::size_t count, std::uint32_t& state);

// Whole-word matcher: how many words of `phrase` occur in `text` as whole words
// (only each word's first occurrence is examined); wordCount gets the number of
// words in phrase.
std::int32_t countMatchedWords(const std::string& text, const std::string& phrase,
                               std::int32_t& wordCount);
