// The companion's commands, each in its own file (cli/command_table.cpp lists
// them all), and the helpers they share (cli/commands.cpp). Each command builds
// its own Bot from `options` (see loadBot), writes its results to `out` and its
// notes to `err`, and returns the process exit code. They throw nothing of
// their own.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/decision.h"
#include "engine/send_schedule.h"

class Bot;

// "reply" (cli/reply.cpp): every text the responder sends back for options.message from
// options.contact, one per line, each ending with LF, and nothing else. No
// reply prints nothing; a line the plug-in would not send (too long for the
// host) is left out and named on `err` with the reason. Returns 0.
int replyCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// The work of "reply" and "chat" on a Bot already loaded, so that one Bot can
// answer a sequence of messages (each counts for the reply limit, as in the
// plug-in). replyWith names each line not sent on `err` when one is given.
void replyWith(Bot& bot, const CompanionOptions& options, std::ostream& out,
               std::ostream* err = nullptr);
void chatWith(Bot& bot, const CompanionOptions& options, std::istream& in, std::ostream& out);

// "check" (cli/check.cpp): the findings of reviewSettings for options.settingsFile (or
// "tarvolenvoq.ini" in the current folder without --settings), one
// "key: text" line each on `out`, "key: note: text" for a note. Returns 1 when
// there is a problem, else 0 (saying so in one line when there is no finding).
// Without --settings and without that file, says where it looked and how to
// name one, and returns 1.
int checkCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// "stats" (cli/stats.cpp): the status text of the preference page, then what
// the last log ingestion read, one "Label: value" line each; with
// options.json the same figures as one JSON object (README.md names its
// keys). Returns 0.
int statsCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err);

// "chat" (cli/chat.cpp): each line of `in` (a trailing CR dropped) is one
// message from options.contact; prints "> message", then "  [W ms] reply" for
// each reply (or a note for one too long to send), or "  (no reply)". W is the
// send delay the plug-in gives that reply, from options.delay when
// options.hasDelay, else the settings' "Delay"; unless options.noWait, each
// reply is printed only after really waiting W ms. With options.terminal the
// input is typed at the terminal that shows the output: a line says how to end,
// "> " prompts for each message (the typed text is not printed again), and a
// line with a filling bar shows each wait as it runs, erased when the reply is
// shown. Returns 0 at the end of `in`.
int chatCommand(const CompanionOptions& options, std::istream& in, std::ostream& out,
                std::ostream& err);

// The one road of a message from options.contact, as the plug-in answers it
// (Bot::answer): the reply gate at the steady clock's time, then the source.
Decision answerAs(Bot& bot, const CompanionOptions& options, const std::string& message);

// The wait before a reply of `length` bytes: `replyDelay` ms per byte, as the
// plug-in's timer waits (engine/typing_delay.h: saturated, never wrapped).
std::uint64_t replyWait(std::uint32_t replyDelay, std::size_t length);

// The plug-in sends no reply of more than this many bytes.
constexpr std::size_t kLongestSentReply = kSendBufferSize - 1;
constexpr std::uint64_t kNotSent = ~std::uint64_t{0};

// Why the plug-in does not send `line` (not sent), in plain words: "a line of
// 1,500 bytes is over the host's limit of 1023" or the contact's name or
// network being too long for the host.
std::string notSentReason(const ReplyLine& line);

// The wait before each reply of one message as the plug-in gives it when no
// send is pending (engine/send_schedule.h); a reply over kLongestSentReply
// gets kNotSent.
std::vector<std::uint64_t> sendWaits(std::uint32_t replyDelay,
                                     const std::vector<std::string>& replies);
