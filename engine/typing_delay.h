// How long a reply waits before it is sent: the user's "Delay" per byte of the
// reply, as if it were being typed.
#pragma once

#include <cstddef>
#include <cstdint>

// The longest period the window timer accepts (USER_TIMER_MAXIMUM), in ms.
inline constexpr std::uint32_t kLongestTypingDelay = 0x7FFFFFFF;

// perByteMs x bytes in milliseconds, saturated at kLongestTypingDelay: a huge
// delay or a long reply waits as long as a timer can, never wrapping round to
// a short wait.
std::uint32_t typingDelay(std::uint32_t perByteMs, std::size_t bytes);
