// The text the product answers from the learned pairs: the response of the
// pair Bot::chooseLearned picks (the choice the composition makes, with the
// same random draws), or "" when it picks none. For the selection tests and
// the benchmark, which compare it with the plain scan of
// support/reference_responder.h.
#pragma once

#include <string>

#include "engine/bot.h"
#include "engine/learned_choice.h"

inline std::string chosenResponse(const Bot& bot, const std::string& message,
                                  const std::string& contact = std::string()) {
    const LearnedChoice choice = bot.chooseLearned(contact, message);
    if (choice.outcome != LearnedChoice::Outcome::Reply) {
        return std::string();
    }
    return std::string(bot.learned().pairs()[choice.chosen].response);
}
