#include "engine/repeat_finder.h"

#include <functional>

namespace {

// The table starts with this many slots and doubles before it is half full,
// so that a probe stays short.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

bool RepeatFinder::seen(const std::vector<LearnedPair>& pairs, std::string_view message,
                        std::string_view response) const {
    if (slots_.empty()) {
        return false;
    }
    const std::size_t key = keyOf(message, response);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = key & mask; slots_[at] != 0; at = (at + 1) & mask) {
        const std::uint32_t index = slots_[at] - 1;
        if (keys_[index] == key && pairs[index].message == message &&
            pairs[index].response == response) {
            return true;
        }
    }
    return false;
}

void RepeatFinder::rememberNext(const std::vector<LearnedPair>& pairs) {
    const std::uint32_t index = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(keyOf(pairs[index].message, pairs[index].response));
    if (keys_.size() * 2 > slots_.size()) {
        slots_.assign(slots_.empty() ? kFirstSlots : slots_.size() * 2, 0);
        for (std::uint32_t i = 0; i < keys_.size(); ++i) {
            place(keys_[i], i);
        }
        return;
    }
    place(keys_.back(), index);
}

void RepeatFinder::clear() {
    std::vector<std::size_t>().swap(keys_);
    std::vector<std::uint32_t>().swap(slots_);
}

void RepeatFinder::place(std::size_t key, std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = key & mask;
    while (slots_[at] != 0) {
        at = (at + 1) & mask;
    }
    slots_[at] = index + 1;
}

std::size_t RepeatFinder::keyOf(std::string_view message, std::string_view response) {
    const std::size_t first = std::hash<std::string_view>()(message);
    const std::size_t second = std::hash<std::string_view>()(response);
    // The message's length goes in too, so that a text moved from the end of
    // the message to the start of the response makes another key.
    return first ^ (second + 0x9E3779B9u + (first << 6) + (first >> 2) + message.size());
}
