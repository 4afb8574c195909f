#include "conversation/reply_queue.h"

#include <windows.h>

#include <deque>

#include "boundary/active_bot.h"
#include "boundary/host_api.h"
#include "boundary/host_request.h"
#include "boundary/host_text.h"
#include "engine/send_schedule.h"

namespace {

constexpr char kOutgoing[] = "outgoing";

// One reply waiting to be sent, held by value.
struct PendingReply {
    std::string contact;      // the settled name the reply goes to
    std::string text;         // already decorated
    std::string network;      // copied from the incoming message
    std::int32_t connection;  // copied from the incoming message
    // The journal entry of the reply's message, shared by its lines; null
    // when the journal is off.
    std::shared_ptr<JournalDraft> journal;
};

// Built when the library enters the process, released when it leaves.
std::deque<PendingReply> replyQueue;

// The pending send timer, 0 when none is pending.
UINT_PTR sendTimerId = 0;

// The engine's send schedule decides which lines fit the host's buffers.
static_assert(kSendBufferSize == kMessageBufferSize, "the schedule's buffer is the host's");

// The host takes each text of a message in a buffer of kMessageBufferSize bytes;
// a reply with any text that does not fit is dropped rather than cut (the
// schedule queues none, so this only guards the copy).
struct MessageBuffers {
    char network[kMessageBufferSize];
    char contact[kMessageBufferSize];
    char text[kMessageBufferSize];

    bool fill(const PendingReply& reply) {
        return copyIntoBuffer(reply.network.data(), reply.network.size(), network,
                              sizeof network) &&
               copyIntoBuffer(reply.contact.data(), reply.contact.size(), contact,
                              sizeof contact) &&
               copyIntoBuffer(reply.text.data(), reply.text.size(), text, sizeof text);
    }
};

void sendReply(const PendingReply& reply) {
    MessageBuffers buffers;
    if (!buffers.fill(reply)) {
        return;
    }
    MessageRecord record = {};
    record.size = sizeof record;
    record.network = buffers.network;
    record.connection = reply.connection;
    record.contactName = buffers.contact;
    record.kind = kOutgoing;
    record.text = buffers.text;
    sendToHost("messageSend", &record);
}

void CALLBACK onSendTimer(HWND window, UINT message, UINT_PTR timerId, DWORD time);

// Sets a timer that belongs to no window for `periodMs` (the timer's shortest
// interval for 0); its identifier is 0 when the system refuses it (the
// replies then wait for the next message).
void armSendTimer(std::uint32_t periodMs) {
    sendTimerId = SetTimer(nullptr, 0, periodMs, onSendTimer);
}

// Sends the reply at the head, stops the timer, and sets it again for the next
// reply while any remain.
void CALLBACK onSendTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!replyQueue.empty()) {
        // Taken off the queue before the host sees it: the host may broadcast
        // the sent message back, and new messages may queue replies meanwhile.
        PendingReply reply = replyQueue.front();
        replyQueue.pop_front();
        sendReply(reply);
        if (reply.journal) {
            noteJournalLineSent(*reply.journal);
        }
    }
    stopSending();
    if (!replyQueue.empty()) {
        if (const Bot* bot = activeBot()) {
            armSendTimer(nextSendWait(bot->settings().replyDelay, replyQueue.front().text));
        }
    }
}

}  // namespace

std::size_t queueReplies(const std::string& contact, const std::string& network,
                         std::int32_t connection, const Decision& decision,
                         std::shared_ptr<JournalDraft> journal) {
    std::size_t queued = 0;
    std::uint32_t firstWait = 0;
    for (const ReplyLine& line : decision.lines) {
        if (line.sent) {
            replyQueue.push_back(PendingReply{contact, line.text, network, connection, journal});
            firstWait = queued == 0 ? line.waitMs : firstWait;
            ++queued;
        }
    }
    if (queued != 0 && sendTimerId == 0 && activeBot() != nullptr) {
        armSendTimer(firstWait);
    }
    return queued;
}

void dropQueuedReplies() {
    // The queue is emptied before the journal is written, as if at once.
    std::deque<PendingReply> dropped;
    dropped.swap(replyQueue);
    for (const PendingReply& reply : dropped) {
        if (reply.journal) {
            noteJournalDropped(*reply.journal);
        }
    }
}

void stopSending() {
    if (sendTimerId != 0) {
        KillTimer(nullptr, sendTimerId);
        sendTimerId = 0;
    }
}
