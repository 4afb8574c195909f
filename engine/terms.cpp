/*
 * Splits text into the lowered words forEachTerm finds and gives them as a list with repeats, as a
 * list of distinct words in first-seen order, or as the count of distinct words two texts share.
 */
#include "engine/terms.h"

#include <algorithm>
#include <unordered_set>

std::vector<std::string> termsOf(std::string_view text) {
    std::vector<std::string> terms;
    forEachTerm(text, [&](std::string_view word) { terms.emplace_back(word); });
    return terms;
}

std::vector<std::string> distinctTermsOf(std::string_view text) {
    std::vector<std::string> terms;
    std::unordered_set<std::string> seen;
    forEachTerm(text, [&](std::string_view word) {
        // The insertion reports false for a word already seen, so only its first occurrence is
        // kept.
        if (seen.emplace(word).second) {
            terms.emplace_back(word);
        }
    });
    return terms;
}

std::size_t sharedTermCount(std::string_view a, std::string_view b) {
    const std::vector<std::string> left = distinctTermsOf(a);
    if (left.empty()) {
        return 0;
    }
    std::unordered_set<std::string> right;
    // Both sides count each word once: "a a b" against "a a" shares 1.
    forEachTerm(b, [&](std::string_view word) { right.emplace(word); });
    return static_cast<std::size_t>(std::count_if(
        left.begin(), left.end(), [&](const std::string& word) { return right.count(word) > 0; }));
}
