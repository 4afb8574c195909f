#include "cli/commands.h"

#include <chrono>
#include <vector>

#include "cli/bot_loader.h"
#include "cli/log_review.h"
#include "engine/bot.h"
#include "engine/text.h"
#include "engine/typing_delay.h"

namespace {

// Milliseconds of a clock that only grows, as the plug-in's tick count.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// The host hands the plug-in the sender's name normalised; so does the companion.
// An ignored contact, or one over the reply limit, gets nothing, as in the plug-in.
std::vector<std::string> repliesTo(Bot& bot, const CompanionOptions& options,
                                   const std::string& message) {
    const std::string contact = normalizeName(options.contact);
    const std::uint64_t now = nowMs();
    if (bot.admitMessage(contact, now) != ReplyGate::Verdict::Answer) {
        return {};
    }
    std::vector<std::string> replies = bot.respond(contact, message);
    if (!replies.empty()) {
        bot.noteAnswered(contact, now);
    }
    return replies;
}

void printStat(std::ostream& out, const char* label, std::uint64_t value) {
    out << label << ": " << value << '\n';
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

std::uint64_t replyWait(std::uint32_t replyDelay, std::size_t length) {
    return typingDelay(replyDelay, length);
}

std::vector<std::uint64_t> sendWaits(std::uint32_t replyDelay,
                                     const std::vector<std::string>& replies) {
    std::vector<std::uint64_t> waits;
    const std::string* last = nullptr;
    for (const std::string& reply : replies) {
        if (reply.size() < kLongestSentReply + 1) {
            last = &reply;
        }
    }
    bool first = true;
    for (const std::string& reply : replies) {
        if (reply.size() > kLongestSentReply) {
            waits.push_back(kNotSent);
            continue;
        }
        // The timer that the message starts runs for the last queued reply's
        // length; each later send waits for its own.
        waits.push_back(replyWait(replyDelay, first ? last->size() : reply.size()));
        first = false;
    }
    return waits;
}

int replyCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    for (const std::string& reply : repliesTo(bot, options, options.message)) {
        out << reply << '\n';
    }
    out.flush();
    return 0;
}

int statsCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    out << bot.statusText() << '\n';
    const IngestStats& stats = bot.ingestStats();
    out << "Learned replies: " << onOff(bot.useLogs()) << '\n';
    out << "Set responses: " << onOff(bot.useSetResponses()) << '\n';
    printStat(out, "Rules", bot.setResponses().size());
    printStat(out, "Folders searched", stats.foldersSearched);
    printStat(out, "Files read", stats.filesRead);
    printStat(out, "Files cut at an over-long line", stats.filesCut);
    printStat(out, "Lines read", stats.linesRead);
    printStat(out, "Lines skipped", stats.linesSkipped);
    printStat(out, "Pairs", bot.learnedCount());
    printUnreadLogFiles(bot, out);
    out.flush();
    return 0;
}
