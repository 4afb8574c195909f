// The companion's commands. Each builds its own Bot from `options` (see
// loadBot), writes its results to `out` and its notes to `err`, and returns the
// process exit code. They throw nothing of their own.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

// "reply": every text the responder sends back for options.message from
// options.contact, one per line, each ending with LF, and nothing else. No
// reply prints nothing. Returns 0.
int replyCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// "stats": the status text of the preference page, then what the last log
// ingestion read, one "Label: value" line each. Returns 0.
int statsCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// "chat": each line of `in` (a trailing CR dropped) is one message from
// options.contact; prints "> message", then "  [W ms] reply" for each reply (or a note for one too
// long to send), or "  (no reply)". W is the send delay the plug-in gives that reply; unless
// options.noWait, each reply is printed only after really waiting W ms.
// Returns 0 at the end of `in`.
int chatCommand(const CompanionOptions& options, std::istream& in, std::ostream& out,
                std::ostream& err);

// The wait before a reply of `length` bytes: `replyDelay` ms per byte, as the
// plug-in's timer waits (engine/typing_delay.h: saturated, never wrapped).
std::uint64_t replyWait(std::uint32_t replyDelay, std::size_t length);

// The plug-in sends no reply of more than this many bytes.
constexpr std::size_t kLongestSentReply = 1023;
constexpr std::uint64_t kNotSent = ~std::uint64_t{0};

// The wait before each reply of one message as the plug-in gives it when no
// send is pending: the first waits for the last sent reply's length, each later
// one for its own; a reply over kLongestSentReply gets kNotSent.
std::vector<std::uint64_t> sendWaits(std::uint32_t replyDelay,
                                     const std::vector<std::string>& replies);
