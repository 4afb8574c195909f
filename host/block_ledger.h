// Accounting of the blocks a plug-in hands the host and expects back: the menu
// data of a list entry and of each menu item, the item lists of "menu-open",
// the data of a tray alert and the replacement texts of the alias events.
//
// The host never frees plug-in memory; it records each block when it receives
// it and each time it hands the block back in the matching free event, so that
// a test can check that every block comes back exactly once.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

enum class BlockKind { MenuData, MenuItemList, AlertData, AliasText };

const char* blockKindName(BlockKind kind);

struct LedgerBlock {
    const void* block = nullptr;
    BlockKind kind = BlockKind::MenuData;
    int handedBack = 0;
};

class BlockLedger {
  public:
    // Records a block the plug-in handed over. A null block is not recorded.
    void received(const void* block, BlockKind kind);
    // Records that the block is being handed back. False when the block was
    // never received or is of another kind; the hand-back is still counted.
    bool handBack(const void* block, BlockKind kind);

    const std::vector<LedgerBlock>& blocks() const { return blocks_; }
    // Blocks received and not yet handed back.
    std::vector<LedgerBlock> outstanding() const;
    // Those of one kind.
    std::vector<LedgerBlock> outstanding(BlockKind kind) const;
    // Blocks handed back more than once, or handed back without being received.
    std::vector<LedgerBlock> misused() const;
    // One line per block, for failure messages.
    std::string describe() const;

  private:
    std::vector<LedgerBlock> blocks_;
    std::vector<LedgerBlock> strays_;
};

}  // namespace host
