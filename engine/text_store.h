// Storage for the texts of the learned database. Texts are copied into large
// blocks and handed back as views, so that a database of tens of thousands of
// pairs costs a few dozen allocations instead of two per pair, and emptying it
// frees it all at once.
//
// A text may be written piece by piece: append() extends the open text at the
// end of the store, close() ends it and gives its view, discardOpen() takes it
// back. When a block runs out of room the open text moves to a new block, so
// that a text always stays in one piece.
//
// A closed text's view stays valid until clear() or the store's end; moving
// the store keeps the views valid (the blocks do not move), copying it is not
// possible.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

class TextStore {
  public:
    // Appends `piece` to the open text (starting one if none is open).
    // Inline: ingestion calls it for every line it keeps.
    void append(std::string_view piece) {
        if (piece.size() > static_cast<std::size_t>(end_ - used_)) {
            moveOpenText(piece.size());
        }
        // A null pointer may come with an empty piece: nothing is copied then.
        if (!piece.empty()) {
            std::memcpy(used_, piece.data(), piece.size());
            used_ += piece.size();
        }
    }
    // The open text so far; valid until the next append.
    std::string_view openText() const { return std::string_view(open_, used_ - open_); }
    // Ends the open text and gives it; an empty text gives an empty view.
    std::string_view close() {
        const std::string_view text = openText();
        open_ = used_;
        return text;
    }
    // Takes back the open text.
    void discardOpen() { used_ = open_; }

    // Frees every block; every view given so far is invalid afterwards.
    void clear();

    // Bytes held in blocks, used or not.
    std::size_t capacity() const { return capacity_; }

  private:
    static constexpr std::size_t kBlockSize = 1 << 16;

    void moveOpenText(std::size_t needed);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* block_ = nullptr;  // the current block: where the open text is
    char* open_ = nullptr;   // the open text's first byte
    char* used_ = nullptr;   // past the open text's last byte
    char* end_ = nullptr;    // past the current block's last byte
    std::size_t capacity_ = 0;
};
