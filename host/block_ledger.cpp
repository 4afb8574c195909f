/*
 * Keeps a record of blocks the host receives and hands back. Each non-null block is logged with
 * its kind and a hand-back count. outstanding lists blocks never handed back. misused lists strays
 * together with blocks handed back more than once; a stray is a block received while its address
 * was still out, or a hand-back of an address never received. describe prints both lists.
 */
#include "host/block_ledger.h"

#include <cstdio>

namespace host {

const char* blockKindName(BlockKind kind) {
    switch (kind) {
        case BlockKind::MenuData:
            return "menu data";
        case BlockKind::MenuItemList:
            return "menu item list";
        case BlockKind::AlertData:
            return "alert data";
        case BlockKind::AliasText:
            return "alias text";
    }
    // A value outside the four named kinds falls through to "?".
    return "?";
}

void BlockLedger::received(const void* block, BlockKind kind) {
    // A null block is ignored and never recorded.
    if (block == nullptr) {
        return;
    }
    // The plug-in may reuse an address once the earlier block came back; only a
    // block still out is the same block.
    for (const LedgerBlock& b : blocks_) {
        if (b.block == block && b.handedBack == 0) {
            strays_.push_back({block, kind, 0});
            return;
        }
    }
    // An address whose earlier block came back gets a new entry, so blocks_ can hold one address
    // several times, newest last.
    blocks_.push_back({block, kind, 0});
}

bool BlockLedger::handBack(const void* block, BlockKind kind) {
    // The latest block at that address is the one meant.
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
        if (it->block == block) {
            ++it->handedBack;
            // Only the first hand-back with the matching kind returns true. A wrong kind still
            // raises the count. A second hand-back returns false and leaves the count at 2, which
            // misused then reports.
            return it->kind == kind && it->handedBack == 1;
        }
    }
    // An address never received is kept as a stray with a count of 1.
    strays_.push_back({block, kind, 1});
    return false;
}

std::vector<LedgerBlock> BlockLedger::outstanding() const {
    std::vector<LedgerBlock> out;
    for (const LedgerBlock& b : blocks_) {
        if (b.handedBack == 0) {
            out.push_back(b);
        }
    }
    return out;
}

// Filters the result of outstanding(), so blocks that were handed back never appear.
std::vector<LedgerBlock> BlockLedger::outstanding(BlockKind kind) const {
    std::vector<LedgerBlock> out;
    for (const LedgerBlock& b : outstanding()) {
        if (b.kind == kind) {
            out.push_back(b);
        }
    }
    return out;
}

std::vector<LedgerBlock> BlockLedger::misused() const {
    std::vector<LedgerBlock> out = strays_;
    for (const LedgerBlock& b : blocks_) {
        if (b.handedBack > 1) {
            out.push_back(b);
        }
    }
    return out;
}

std::string BlockLedger::describe() const {
    std::string text;
    // snprintf cuts any longer line to 95 characters plus its terminator.
    char line[96];
    for (const LedgerBlock& b : blocks_) {
        std::snprintf(line, sizeof line, "%p %s handed back %d\n", b.block, blockKindName(b.kind),
                      b.handedBack);
        text += line;
    }
    for (const LedgerBlock& b : strays_) {
        // Strays print without their count.
        std::snprintf(line, sizeof line, "%p %s stray\n", b.block, blockKindName(b.kind));
        text += line;
    }
    return text;
}

}  // namespace host
