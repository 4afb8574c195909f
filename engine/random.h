// The responder's random generator: one process-wide 32-bit state that starts
// at 1 when the library is loaded and is never reseeded, so that the same
// messages against the same database give the same choices after each restart.
#pragma once

#include <cstdint>

// Advances the state (state * 214013 + 2531011, modulo 2^32) and returns bits
// 16 to 30 of the new state: a value from 0 to 32767.
int drawRandom();
// The same generator on a state of the caller's own, which it advances; the
// responder's state is left as it is.
int drawRandom(std::uint32_t& state);

// The current state. Tests set it to compare two runs from the same start.
std::uint32_t randomState();
void setRandomState(std::uint32_t state);
