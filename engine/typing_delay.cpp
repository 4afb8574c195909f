#include "engine/typing_delay.h"

std::uint32_t typingDelay(std::uint32_t perByteMs, std::size_t bytes) {
    if (perByteMs == 0 || bytes == 0) {
        return 0;
    }
    // Division instead of a wide product: size_t is 32 bits on the plug-in's build.
    if (bytes > kLongestTypingDelay / perByteMs) {
        return kLongestTypingDelay;
    }
    return static_cast<std::uint32_t>(perByteMs * bytes);
}
