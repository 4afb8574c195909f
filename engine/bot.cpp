#include "engine/bot.h"

void Bot::clearLearned() {
    // Swapping with an empty vector releases the storage as well.
    std::vector<LearnedPair>().swap(learned_);
    learnedIndex_.clear();
}

void Bot::addLearned(const std::string& message, const std::string& response) {
    learned_.push_back(LearnedPair{message, response});
}
