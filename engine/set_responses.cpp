// The user's own rules: a phrase, a reply and how the phrase is compared.
#include <string>

#include "engine/bot.h"
#include "engine/selection.h"

bool Bot::storeSetResponse(const std::string& message, const std::string& response,
                           std::int32_t mode) {
    if (message.empty() || response.empty()) {
        return false;
    }
    SetResponse& rule = setResponses_[message];
    rule.message = message;
    rule.response = response;
    rule.mode = mode;
    return true;
}

bool Bot::removeSetResponse(const std::string& message) {
    return setResponses_.erase(message) > 0;
}

SetResponse Bot::setResponseFor(const std::string& message) const {
    const auto found = setResponses_.find(message);
    if (found == setResponses_.end()) {
        return SetResponse{};
    }
    return found->second;
}

namespace {

bool ruleMatches(const SetResponse& rule, const std::string& message) {
    if (message == rule.message) {
        return true;
    }
    if (rule.mode == ContainsPhrase) {
        return message.find(rule.message) != std::string::npos;
    }
    if (rule.mode != AllWords && rule.mode != AnyWords) {
        return false;
    }
    std::int32_t wordCount = 0;
    const std::int32_t matched = countMatchedWords(message, rule.message, wordCount);
    if (rule.mode == AllWords) {
        return matched > 0 && matched == wordCount;
    }
    return matched > 0;
}

}  // namespace

const SetResponse* Bot::firstMatchingRule(const std::string& message) const {
    // Key order decides: the first rule that matches answers, whatever the
    // modes of later rules, even with an empty response.
    for (const auto& entry : setResponses_) {
        if (ruleMatches(entry.second, message)) {
            return &entry.second;
        }
    }
    return nullptr;
}

std::string Bot::matchSetResponse(const std::string& message) const {
    const SetResponse* rule = firstMatchingRule(message);
    return rule ? rule->response : std::string();
}
