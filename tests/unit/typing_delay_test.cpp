// The wait before a reply: Delay ms per byte, never wrapping round to a short
// wait however large the delay or the reply.
#include "engine/typing_delay.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TypingDelay, IsDelayTimesBytesUpToTheLongestTimerPeriod) {
    const struct {
        std::uint32_t perByteMs;
        std::size_t bytes;
        std::uint32_t expected;
    } cases[] = {
        {2000, 8, 16000},
        {0, 100, 0},
        {5, 0, 0},
        {1, 0x7FFFFFFF, 0x7FFFFFFF},
        {0x7FFFFFFF, 1, 0x7FFFFFFF},
        {0x40000000, 2, 0x7FFFFFFF},     // 2^31: one past the longest period
        {2147483648u, 100, 0x7FFFFFFF},  // its 32-bit product would be 0
        {0xFFFFFFFF, 1, 0x7FFFFFFF},
        {0xFFFFFFFF, 1023, 0x7FFFFFFF},
        {65536, 65536, 0x7FFFFFFF},  // a 32-bit product of 0 again
        {21474836, 100, 2147483600},
        {21474837, 100, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typingDelay(c.perByteMs, c.bytes), c.expected)
            << c.perByteMs << " ms x " << c.bytes << " bytes";
    }
}

}  // namespace
