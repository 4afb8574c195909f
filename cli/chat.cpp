// "parley chat": a conversation with the responder, each reply shown when the
// plug-in would send it.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/settings_review.h"
#include "cli/wording.h"
#include "engine/bot.h"
#include "engine/text.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrompt = "> ";
constexpr std::size_t kBarWidth = 20;
// How often the progress line is redrawn: often enough to see it move, seldom
// enough to cost nothing.
constexpr std::uint64_t kRedrawMs = 250;

// One line of input as the message a contact typed: a line read from a file
// written with CR LF ends keeps its CR, which is no part of the message.
bool readMessage(std::istream& in, std::string& message) {
    if (!std::getline(in, message)) {
        return false;
    }
    if (!message.empty() && message.back() == '\r') {
        message.pop_back();
    }
    return true;
}

// Sleeps in slices: a wait of years in milliseconds would overflow the
// nanosecond count that sleep_for works with.
void sleepMilliseconds(std::uint64_t wait) {
    constexpr std::uint64_t kSlice = 60 * 60 * 1000;
    while (wait > 0) {
        const std::uint64_t slice = std::min(wait, kSlice);
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
        wait -= slice;
    }
}

std::string progressLine(std::uint64_t wait, std::uint64_t waited, std::size_t bytes) {
    const std::size_t filled =
        wait == 0 ? kBarWidth : static_cast<std::size_t>(kBarWidth * waited / wait);
    return "  waiting " + readableWait(wait) + " before sending a line of " +
           plural(bytes, "byte", "bytes") + " [" + std::string(filled, '#') +
           std::string(kBarWidth - filled, '.') + "] " +
           std::to_string(wait == 0 ? 100 : 100 * waited / wait) + "%";
}

// The wait before one reply on a terminal: a line that says how long and fills
// its bar as the time runs, blanked out when the reply is shown. Blanks and a
// carriage return, no escape sequence: every console shows them alike.
void waitShowingProgress(std::uint64_t wait, std::size_t bytes, std::ostream& out) {
    const Clock::time_point start = Clock::now();
    std::size_t shown = 0;
    for (;;) {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        const std::uint64_t waited = std::min<std::uint64_t>(wait, elapsed.count());
        std::string line = progressLine(wait, waited, bytes);
        shown = std::max(shown, line.size());
        line.resize(shown, ' ');
        out << '\r' << line << std::flush;
        if (waited >= wait) {
            break;
        }
        sleepMilliseconds(std::min(kRedrawMs, wait - waited));
    }
    out << '\r' << std::string(shown, ' ') << '\r';
}

void showReply(const ReplyLine& line, const CompanionOptions& options, std::ostream& out) {
    if (!line.sent) {
        out << "  (not sent: " << notSentReason(line) << ")\n";
        return;
    }
    const std::string& reply = line.text;
    const std::uint64_t wait = line.waitMs;
    // The reply is shown when the plug-in would send it, so flush first: the
    // user sees the message at once and the reply later.
    out.flush();
    if (!options.noWait) {
        if (options.terminal) {
            waitShowingProgress(wait, reply.size(), out);
        } else {
            sleepMilliseconds(wait);
        }
    }
    out << "  [" << wait << " ms] " << reply << '\n';
}

}  // namespace

int chatCommand(const CompanionOptions& options, std::istream& in, std::ostream& out,
                std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    chatWith(bot, options, in, out);
    return 0;
}

void chatWith(Bot& bot, const CompanionOptions& options, std::istream& in, std::ostream& out) {
    if (options.hasDelay) {
        bot.settings().replyDelay = options.delay;
    }
    const std::uint32_t delay = bot.settings().replyDelay;
    if (options.terminal) {
        out << "Messages from \"" << options.contact << "\", one a line; end with Ctrl-"
#ifdef _WIN32
            << "Z and Enter"
#else
            << "D"
#endif
            << ". Replies wait " << plural(delay, "millisecond", "milliseconds")
            << " per byte (--delay MS to change).\n";
    }
    std::string message;
    for (;;) {
        // At a terminal the typed line stands after the prompt already.
        if (options.terminal) {
            out << kPrompt << std::flush;
        }
        if (!readMessage(in, message)) {
            break;
        }
        if (!options.terminal) {
            out << kPrompt << message << '\n';
        }
        const Decision decision = answerAs(bot, options, message);
        if (decision.lines.empty()) {
            out << "  (no reply)\n";
        }
        for (const ReplyLine& line : decision.lines) {
            showReply(line, options, out);
        }
        out.flush();
    }
    if (options.terminal) {
        out << '\n';
    }
    out.flush();
}
