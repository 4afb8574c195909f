// The helpers of reply composition (engine/composition.cpp), shared with the
// companion's explanation and exposed for tests. None can fail on any input.
#pragma once

#include <string>
#include <vector>

// An incoming message as every source compares it: tags removed, then ASCII
// capitals lowered.
std::string cleanMessage(const std::string& text);

// The fixed reply to a cleaned message that is one of the trigger words, or "".
std::string triggerReply(const std::string& message);

// Cuts at every CR LF; a final empty remainder gives no entry.
void splitLines(const std::string& text, std::vector<std::string>& lines);
