// The scenario format of parley-host.exe: one incoming message per line.
//
//   name> text     a private message from contact "name" (the name ends at the
//                  first "> "; it may hold blanks)
//   text           a private message from the default contact
//   # text         a comment; skipped
//   (empty line)   skipped
//
// A trailing CR (CR LF files) is dropped. A line that is only "> text" comes
// from the default contact; a message text may itself contain "> " after the
// first one.
#pragma once

#include <optional>
#include <string>

namespace host {

struct ScenarioLine {
    std::string contact;
    std::string text;
};

// The message a scenario line stands for, or nullopt for a comment or an empty line.
std::optional<ScenarioLine> parseScenarioLine(std::string line, const std::string& defaultContact);

}  // namespace host
