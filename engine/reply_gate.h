// Whom the responder answers: the ignore list and the per-contact reply limit
// (at most N answered messages per contact within the last M minutes). The
// caller passes the time, a millisecond count that only grows (the plug-in's
// tick count, the companion's steady clock), so that the plug-in and `parley`
// decide alike and tests need no clock. Owned by the Bot; single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/reply_options.h"

// True when `contact`, normalised, is one of the names of
// options.ignoreContacts (';'-separated, each normalised; empty entries skipped).
bool isIgnoredContact(const ReplyOptions& options, const std::string& contact);

class ReplyGate {
  public:
    enum class Verdict { Answer, IgnoredContact, LimitReached };

    // Whether a message from `contact` arriving at `nowMs` may be answered.
    // Changes nothing.
    Verdict check(const ReplyOptions& options, const std::string& contact,
                  std::uint64_t nowMs) const;

    // Notes that a message from `contact` was answered at `nowMs`. Without a
    // limit nothing is kept. Memory stays bounded whatever the names: each
    // contact keeps at most the limit's count of times, and contacts whose
    // times all left the window are forgotten once many are kept.
    void noteAnswered(const ReplyOptions& options, const std::string& contact, std::uint64_t nowMs);

  private:
    static bool limited(const ReplyOptions& options);
    static std::uint64_t windowMs(const ReplyOptions& options);
    void forgetIdle(const ReplyOptions& options, std::uint64_t nowMs);

    static constexpr std::size_t kContactsBeforeCleanup = 1024;
    std::map<std::string, std::deque<std::uint64_t>> answered_;  // by normalised name
};
