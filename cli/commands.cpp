#include "cli/commands.h"

#include <chrono>
#include <vector>

#include "cli/wording.h"
#include "engine/bot.h"
#include "engine/send_schedule.h"
#include "engine/text.h"
#include "engine/typing_delay.h"

namespace {

// Milliseconds of a clock that only grows, as the plug-in's tick count.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

Decision answerAs(Bot& bot, const CompanionOptions& options, const std::string& message) {
    // The host hands the plug-in the sender's name normalised; so does the
    // companion. The network is the companion's own: empty.
    return bot.answer(
        IncomingMessage{normalizeName(options.contact), std::string(), message, nowMs()});
}

std::string notSentReason(const ReplyLine& line) {
    if (line.whyNotSent == NotSent::AddressTooLong) {
        return "the contact's name or network is over the host's limit of " +
               std::to_string(kLongestSentReply) + " bytes";
    }
    return "a line of " + plural(line.text.size(), "byte", "bytes") +
           " is over the host's limit of " + std::to_string(kLongestSentReply);
}

std::uint64_t replyWait(std::uint32_t replyDelay, std::size_t length) {
    return typingDelay(replyDelay, length);
}

std::vector<std::uint64_t> sendWaits(std::uint32_t replyDelay,
                                     const std::vector<std::string>& replies) {
    std::vector<std::uint64_t> waits;
    for (const ScheduledLine& line : scheduleReply(replyDelay, replies, true)) {
        waits.push_back(line.sent ? line.waitMs : kNotSent);
    }
    return waits;
}
