#include "engine/bot.h"

void Bot::clearLearned() {
    // Swapping with an empty vector releases the storage as well.
    std::vector<LearnedPair>().swap(learned_);
    learnedText_.clear();
    learnedIndex_.clear();
    learnedFiles_.clear();
    std::vector<std::uint32_t>().swap(learnedLines_);
    learnedSelection_.clear();
}

void Bot::addLearned(std::string_view message, std::string_view response) {
    // Both texts are one text of the store, split where the message ends.
    learnedText_.append(message);
    learnedText_.append(response);
    const std::string_view both = learnedText_.close();
    learned_.push_back(LearnedPair{both.substr(0, message.size()), both.substr(message.size())});
    learnedLines_.push_back(0);
}
