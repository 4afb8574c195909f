// The lines each of the companion's commands gives for a sequence of messages
// from one contact, each command with a Bot of its own loaded from the same
// options and its generator started at 1, so that the reply limit and the
// shuffle run as in the plug-in: for the tests that hold the commands to one
// answer.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"

namespace companion {

using Lines = std::vector<std::string>;

// "parley reply": the lines printed on standard output for each message.
std::vector<Lines> byReply(const CompanionOptions& options,
                           const std::vector<std::string>& messages);
// "parley chat" without waits: the "  [W ms] line" lines after each "> message".
std::vector<Lines> byChat(const CompanionOptions& options,
                          const std::vector<std::string>& messages);
// "parley explain --json": the "replies" of each message.
std::vector<Lines> byExplainJson(const CompanionOptions& options,
                                 const std::vector<std::string>& messages);

}  // namespace companion
