#include "engine/send_schedule.h"

#include "engine/typing_delay.h"

std::uint32_t firstSendWait(std::uint32_t perByteMs, const std::vector<std::string>& queued) {
    // The last non-empty line sets the period: a message whose last line is
    // empty still starts the timer, so its lines do not wait for some later
    // message and reach the contact out of context.
    for (auto line = queued.rbegin(); line != queued.rend(); ++line) {
        if (!line->empty()) {
            return typingDelay(perByteMs, line->size());
        }
    }
    return 0;
}

std::uint32_t nextSendWait(std::uint32_t perByteMs, const std::string& head) {
    return typingDelay(perByteMs, head.size());
}

std::vector<ScheduledLine> scheduleReply(std::uint32_t perByteMs,
                                         const std::vector<std::string>& lines, bool addressFits) {
    std::vector<ScheduledLine> schedule(lines.size());
    std::vector<std::string> sent;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        schedule[i].sent = addressFits && fitsSendBuffer(lines[i]);
        if (schedule[i].sent) {
            sent.push_back(lines[i]);
        }
    }
    bool first = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (schedule[i].sent) {
            schedule[i].waitMs =
                first ? firstSendWait(perByteMs, sent) : nextSendWait(perByteMs, lines[i]);
            first = false;
        }
    }
    return schedule;
}
