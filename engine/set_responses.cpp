// The user's own rules: a phrase, a reply and how the phrase is compared.
#include "engine/set_responses.h"

#include <string>

#include "engine/selection.h"

bool SetResponses::store(const std::string& message, const std::string& response,
                         std::int32_t mode) {
    if (message.empty() || response.empty()) {
        return false;
    }
    SetResponse& rule = rules_[message];
    rule.message = message;
    rule.response = response;
    rule.mode = mode;
    return true;
}

bool SetResponses::remove(const std::string& message) {
    return rules_.erase(message) > 0;
}

SetResponse SetResponses::responseFor(const std::string& message) const {
    const auto found = rules_.find(message);
    if (found == rules_.end()) {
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

const SetResponse* SetResponses::firstMatching(const std::string& message) const {
    // Key order decides: the first rule that matches answers, whatever the
    // modes of later rules, even with an empty response.
    for (const auto& entry : rules_) {
        if (ruleMatches(entry.second, message)) {
            return &entry.second;
        }
    }
    return nullptr;
}

std::string SetResponses::match(const std::string& message) const {
    const SetResponse* rule = firstMatching(message);
    return rule ? rule->response : std::string();
}
