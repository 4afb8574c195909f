#include "engine/bot.h"

void Bot::clearLearned() {
    // Swapping with an empty vector releases the storage as well.
    std::vector<LearnedPair>().swap(learned_);
    learnedText_.clear();
    learnedTextBytes_ = 0;
    learnedIndex_.clear();
    learnedFiles_.clear();
    // The records of the files read into it go with the database, and an
    // empty database is not full.
    std::vector<LogFileRecord>().swap(logFiles_);
    ingestStats_.databaseFull = false;
    learnedSelection_.clear();
}

void Bot::addLearned(std::string_view message, std::string_view response) {
    // Both texts are one text of the store, split where the message ends.
    learnedText_.append(message);
    learnedText_.append(response);
    const std::string_view both = learnedText_.close();
    learnedTextBytes_ += both.size();
    learned_.push_back(LearnedPair{both.substr(0, message.size()), both.substr(message.size())});
}
