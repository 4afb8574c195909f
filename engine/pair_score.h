// The score of one learned pair for an incoming message: 10 points for each of
// the pair's words found in the message, less the difference of their lengths
// in bytes. Selection keeps the pairs that share the highest score.
#pragma once

#include <cstddef>
#include <cstdint>

// Points one matched word adds to a pair's score.
constexpr std::int64_t kPointsPerMatchedWord = 10;

// |a - b|, without the wrap-round of subtracting sizes.
constexpr std::int64_t lengthDifference(std::size_t a, std::size_t b) {
    return a > b ? static_cast<std::int64_t>(a - b) : static_cast<std::int64_t>(b - a);
}

// The score of a pair whose message holds `matchedWords` matched words (each
// occurrence counted) and is `pairLength` bytes long, for a message of
// `messageLength` bytes.
constexpr std::int64_t pairScore(std::int64_t matchedWords, std::size_t messageLength,
                                 std::size_t pairLength) {
    return kPointsPerMatchedWord * matchedWords - lengthDifference(messageLength, pairLength);
}
