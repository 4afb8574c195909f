/*
 * Decides whether the responder may answer a contact, and records each answer it gives. A contact
 * on the ignore list is always refused. Otherwise, when a limit is set, check counts the contact's
 * answers whose times fall inside the last replyWindowMinutes minutes against
 * maxRepliesPerContact. noteAnswered stores those times per normalized name, and forgetIdle drops
 * contacts whose answers have all left the window.
 */
#include "engine/reply_gate.h"

#include "engine/text.h"

namespace {

constexpr std::uint64_t kMsPerMinute = 60 * 1000;

// Whether a time stands within the window that ends at `now`. A time after
// `now` (a clock that went back) counts as outside: the limit then frees the
// contact rather than silencing it for good.
bool inWindow(std::uint64_t time, std::uint64_t now, std::uint64_t window) {
    return time <= now && now - time < window;
}

}  // namespace

bool isIgnoredContact(const ReplyOptions& options, const std::string& contact) {
    const std::string& list = options.ignoreContacts;
    if (list.empty()) {
        return false;
    }
    // Names are listed as folders are: separated by ';', empty entries skipped.
    const std::string name = normalizeName(contact);
    for (const std::string& entry : splitFolderList(list)) {
        if (normalizeName(entry) == name) {
            return true;
        }
    }
    return false;
}

// Both settings must be positive; zero in either turns limiting off, so noteAnswered then records
// nothing.
bool ReplyGate::limited(const ReplyOptions& options) {
    return options.maxRepliesPerContact > 0 && options.replyWindowMinutes > 0;
}

std::uint64_t ReplyGate::windowMs(const ReplyOptions& options) {
    return static_cast<std::uint64_t>(options.replyWindowMinutes) * kMsPerMinute;
}

ReplyGate::Verdict ReplyGate::check(const ReplyOptions& options, const std::string& contact,
                                    std::uint64_t nowMs) const {
    if (isIgnoredContact(options, contact)) {
        return Verdict::IgnoredContact;
    }
    if (!limited(options)) {
        return Verdict::Answer;
    }
    const auto found = answered_.find(normalizeName(contact));
    if (found == answered_.end()) {
        return Verdict::Answer;
    }
    // For a limit of 3 in 10 minutes with answers at minutes 0, 4 and 9, a check at minute 9
    // counts 3 and reaches the limit; at minute 11 the first answer is out, 2 count, and it
    // answers.
    std::size_t recent = 0;
    for (std::uint64_t time : found->second) {
        recent += inWindow(time, nowMs, windowMs(options));
    }
    return recent >= options.maxRepliesPerContact ? Verdict::LimitReached : Verdict::Answer;
}

void ReplyGate::noteAnswered(const ReplyOptions& options, const std::string& contact,
                             std::uint64_t nowMs) {
    if (!limited(options)) {
        return;
    }
    // Idle contacts are only swept once the map grows this large, and before the new time is
    // added.
    if (answered_.size() >= kContactsBeforeCleanup) {
        forgetIdle(options, nowMs);
    }
    std::deque<std::uint64_t>& times = answered_[normalizeName(contact)];
    times.push_back(nowMs);
    // Trims from the oldest end, so check never scans more than the limit.
    while (times.size() > options.maxRepliesPerContact ||
           (!times.empty() && !inWindow(times.front(), nowMs, windowMs(options)))) {
        times.pop_front();
    }
}

void ReplyGate::forgetIdle(const ReplyOptions& options, std::uint64_t nowMs) {
    for (auto it = answered_.begin(); it != answered_.end();) {
        const bool idle =
            it->second.empty() || !inWindow(it->second.back(), nowMs, windowMs(options));
        it = idle ? answered_.erase(it) : std::next(it);
    }
}
