// The two lines of statistics on the preference page.
#include <string>

#include "engine/bot.h"

std::string Bot::statusText() const {
    return "The VOQ database contains " + std::to_string(learned_.count()) + " responses.\n" +
           "The bot has responded " + std::to_string(responseCount_) + " times.";
}
