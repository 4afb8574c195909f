// When each reply line goes out: the one rule of the send timer, shared by the
// plug-in's reply queue and the companion's preview.
//
// Replies wait in one queue, first in first out, all contacts together. A
// line is sent only when it fits the host's message buffer. When a message
// queues lines while no send is pending, the timer is set for the period of
// the last non-empty line that message queued (0, the timer's shortest
// interval, when every line is empty); each time it fires it sends the head of
// the queue and, while lines remain, is set again for the new head's period.
// A period is the user's "Delay" per byte of the line (engine/typing_delay.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The host takes each text of a message (the reply, the contact's name, the
// network) in a buffer of this many bytes, its terminating NUL included.
inline constexpr std::size_t kSendBufferSize = 1024;

// Whether `text` fits the host's buffer; a reply line that does not is never
// sent, and a contact or network that does not gets no reply at all.
inline bool fitsSendBuffer(const std::string& text) {
    return text.size() < kSendBufferSize;
}

// The period the timer is set for when a message queues `queued` (the lines it
// queued, in order) while no send is pending.
std::uint32_t firstSendWait(std::uint32_t perByteMs, const std::vector<std::string>& queued);

// The period the timer is set for after a send, when `head` is next.
std::uint32_t nextSendWait(std::uint32_t perByteMs, const std::string& head);

// One line of a reply as the queue takes it.
struct ScheduledLine {
    bool sent = false;         // false when it does not fit the host's buffer
    std::uint32_t waitMs = 0;  // the wait before it is sent when no send was
                               // pending; 0 for a line not sent
};

// The lines of one message in order, as the queue sends them when no send
// was pending: which are sent (all fit the buffer and `addressFits`: the
// contact's name and network fit it too) and the wait before each: the first
// sent line waits firstSendWait of the sent lines, each later one its own.
std::vector<ScheduledLine> scheduleReply(std::uint32_t perByteMs,
                                         const std::vector<std::string>& lines, bool addressFits);
