#include "cli/commands.h"

#include <chrono>
#include <vector>

#include "cli/bot_loader.h"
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

namespace {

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
    for (const ScheduledLine& line : scheduleReply(replyDelay, replies, true)) {
        waits.push_back(line.sent ? line.waitMs : kNotSent);
    }
    return waits;
}

void replyWith(Bot& bot, const CompanionOptions& options, std::ostream& out) {
    for (const std::string& reply : answerAs(bot, options, options.message).texts()) {
        out << reply << '\n';
    }
    out.flush();
}

int replyCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    replyWith(bot, options, out);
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
    out.flush();
    return 0;
}
