// The user's rules (set responses): each a phrase, its reply and how the
// phrase is compared with an incoming message. Owned by the Bot; plain values,
// single-threaded. Nothing here can fail on any input: absence is an empty
// rule or text, or null.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/set_response.h"

class SetResponses {
  public:
    // Keyed by phrase exactly as entered, ordered by unsigned byte comparison.
    const std::map<std::string, SetResponse>& all() const { return rules_; }
    // False, changing nothing, when message or response is empty.
    bool store(const std::string& message, const std::string& response, std::int32_t mode);
    // Puts `rule` under its message as it stands, without the checks of store
    // (a rule read back from the settings file).
    void restore(const SetResponse& rule) { rules_[rule.message] = rule; }
    // True when a rule under exactly `message` existed and was removed.
    bool remove(const std::string& message);
    // The rule under `message`; an empty response and mode 0 when there is none.
    SetResponse responseFor(const std::string& message) const;
    // The response of the first rule in key order that matches the cleaned
    // message, or "" when none matches (a matching rule may have "" itself).
    std::string match(const std::string& message) const;
    // The first rule in key order that matches the cleaned message (the one
    // whose response match gives), or null; valid until the rules change.
    const SetResponse* firstMatching(const std::string& message) const;

  private:
    std::map<std::string, SetResponse> rules_;
};
