/*
 * Turns one scenario line into the contact and text of an incoming message, or nothing for a
 * comment or empty line, by splitting at the first "> ".
 */
#include "host/scenario.h"

namespace host {

std::optional<ScenarioLine> parseScenarioLine(std::string line, const std::string& defaultContact) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.empty() || line[0] == '#') {
        return std::nullopt;
    }
    static const std::string kSeparator = "> ";
    // find gives the first separator, so "a> b> c" becomes contact "a" with the text "b> c".
    const std::size_t cut = line.find(kSeparator);
    if (cut == std::string::npos) {
        return ScenarioLine{defaultContact, line};
    }
    std::string contact = line.substr(0, cut);
    if (contact.empty()) {
        contact = defaultContact;
    }
    return ScenarioLine{contact, line.substr(cut + kSeparator.size())};
}

}  // namespace host
