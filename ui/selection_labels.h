// The three rules by which a learned reply is chosen ("Selection" 0, 1 and 2),
// in the plain words the reply settings dialog shows them in, each with its
// access key, and the same words without it for sentences.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char* kSelectionLabels[] = {
    "&Whole words and length (original)",
    "Word wei&ghts",
    "Words of the &message and of your replies",
};
inline constexpr std::size_t kSelectionCount = sizeof kSelectionLabels / sizeof kSelectionLabels[0];

// The label of rule `selection` without its '&'; "" for no such rule.
inline std::string selectionName(std::size_t selection) {
    if (selection >= kSelectionCount) {
        return {};
    }
    std::string name;
    for (const char* c = kSelectionLabels[selection]; *c != '\0'; ++c) {
        if (*c != '&') {
            name += *c;
        }
    }
    return name;
}
