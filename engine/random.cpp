#include "engine/random.h"

namespace {
// The generator's one process-wide state: 1 at load, never reseeded, so that
// the same messages give the same choices after each restart.
std::uint32_t state = 1;
}  // namespace

int drawRandom(std::uint32_t& from) {
    // Unsigned arithmetic wraps modulo 2^32 as the generator requires.
    from = from * 214013u + 2531011u;
    return static_cast<int>((from >> 16) & 0x7FFFu);
}

int drawRandom() {
    return drawRandom(state);
}

std::uint32_t randomState() {
    return state;
}

void setRandomState(std::uint32_t newState) {
    state = newState;
}
