// The pruned walk over posting lists that both indexed rules run
// (engine/learned_index.h: whole words and length; engine/gram_selection.h:
// 3-grams), written once.
//
// A query has lists of pair positions, each ascending, in the order the rule
// planned (shortest first). The walk goes through whole lists while a pair
// that none of the walked lists holds could still reach the threshold (the
// best score reached so far, which only rises), meeting pairs and adding each
// entry to its pair. Once no unmet pair can reach it, the met pairs that cannot
// either are dropped, and the others are completed from the lists left: met
// pairs and lists both ascending, so each list is searched forwards only. A
// pair not met by then cannot reach the threshold.
//
// A rule supplies a `Walk` with:
//   std::size_t listCount() const;
//   bool unmetCannotReach(std::size_t list, Score threshold) const;
//       no pair outside the lists before `list` can reach `threshold`
//   void walkList(std::size_t list, Score& threshold);
//       adds every entry of the list, meeting the pairs that can still win
//   void dropMetThatCannotReach(std::size_t list, Score threshold);
//       drops the met pairs that lists [list, end) cannot bring to it
//   std::vector<Met>& met();  std::uint32_t pairOf(const Met&) const;
//   const std::uint32_t* listBegin(std::size_t list) const;  listEnd likewise
//   void addEntries(Met& met, std::size_t list, std::uint32_t count, Score& threshold);
//       the pair stands `count` times (at least once) in the list
// Single-threaded, like the indexes that use it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The first entry of the sorted [from, end) that is not below `pair`, reached
// by steps doubling from `from`: a few steps when it is near, a binary search
// of the last step's range otherwise.
inline const std::uint32_t* gallopTo(const std::uint32_t* from, const std::uint32_t* end,
                                     std::uint32_t pair) {
    std::ptrdiff_t step = 1;
    const std::uint32_t* low = from;
    while (end - low > step && low[step] < pair) {
        low += step;
        step *= 2;
    }
    return std::lower_bound(low, end - low > step ? low + step + 1 : end, pair);
}

// Adds the entries of list `list` to the met pairs it holds (sorted by pair).
template <typename Walk, typename Score>
void completeFromList(Walk& walk, std::size_t list, Score& threshold) {
    const std::uint32_t* at = walk.listBegin(list);
    const std::uint32_t* const end = walk.listEnd(list);
    for (auto& met : walk.met()) {
        const std::uint32_t pair = walk.pairOf(met);
        at = gallopTo(at, end, pair);
        if (at == end) {
            return;
        }
        std::uint32_t count = 0;
        for (; at != end && *at == pair; ++at) {
            ++count;
        }
        if (count > 0) {
            walk.addEntries(met, list, count, threshold);
        }
    }
}

// The walk of one query; `threshold` starts at the least score a pair must
// reach and ends at the best score reached. The met pairs are those that can
// still reach it (and some that cannot, the rule's final scoring decides).
template <typename Walk, typename Score>
void walkPostingLists(Walk& walk, Score& threshold) {
    const std::size_t count = walk.listCount();
    std::size_t first = 0;
    for (; first < count; ++first) {
        if (walk.unmetCannotReach(first, threshold)) {
            break;
        }
        walk.walkList(first, threshold);
    }
    if (first == count) {
        return;
    }
    walk.dropMetThatCannotReach(first, threshold);
    auto& met = walk.met();
    std::sort(met.begin(), met.end(),
              [&walk](const auto& a, const auto& b) { return walk.pairOf(a) < walk.pairOf(b); });
    for (std::size_t list = first; list < count; ++list) {
        if (list > first) {
            walk.dropMetThatCannotReach(list, threshold);
        }
        completeFromList(walk, list, threshold);
    }
}
