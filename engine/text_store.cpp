#include "engine/text_store.h"

#include <algorithm>
#include <cstring>
#include <limits>

void TextStore::clear() {
    // Swapping with an empty vector releases the list's own storage as well.
    std::vector<std::unique_ptr<char[]>>().swap(blocks_);
    block_ = open_ = used_ = end_ = nullptr;
    capacity_ = 0;
}

// Moves the open text to a new block with room for `needed` more bytes. A
// text that outgrows a block gets a block of its own at least twice its size,
// so that a long text is moved a few times only; when the open text filled its
// block alone, that block holds nothing else and is freed.
void TextStore::moveOpenText(std::size_t needed) {
    const std::size_t openSize = static_cast<std::size_t>(used_ - open_);
    const std::size_t wanted = openSize + needed;
    // Doubling is left out where it would wrap round (a 32-bit process cannot
    // hold such a text anyway: the allocation fails instead).
    const std::size_t size = wanted > std::numeric_limits<std::size_t>::max() / 2
                                 ? wanted
                                 : std::max(kBlockSize, 2 * wanted);
    // Left uninitialised: only what append() copies in is ever read.
    std::unique_ptr<char[]> block(new char[size]);
    if (openSize > 0) {
        std::memcpy(block.get(), open_, openSize);
    }
    if (open_ == block_ && block_ != nullptr) {
        capacity_ -= static_cast<std::size_t>(end_ - block_);
        blocks_.back() = std::move(block);
    } else {
        blocks_.push_back(std::move(block));
    }
    capacity_ += size;
    block_ = blocks_.back().get();
    open_ = block_;
    used_ = block_ + openSize;
    end_ = block_ + size;
}
