#include "conversation/reply_queue.h"

#include <windows.h>

#include <deque>

#include "boundary/active_bot.h"
#include "boundary/host_api.h"
#include "boundary/host_request.h"
#include "boundary/host_text.h"
#include "engine/typing_delay.h"

namespace {

constexpr char kOutgoing[] = "outgoing";

// One reply waiting to be sent, held by value.
struct PendingReply {
    std::string contact;      // the settled name the reply goes to
    std::string text;         // already decorated
    std::string network;      // copied from the incoming message
    std::int32_t connection;  // copied from the incoming message
};

// Built when the library enters the process, released when it leaves.
std::deque<PendingReply> replyQueue;

// The pending send timer, 0 when none is pending.
UINT_PTR sendTimerId = 0;

// Each text travels to the host in a buffer of kMessageBufferSize bytes.
bool fitsMessageBuffer(const std::string& text) {
    return text.size() < kMessageBufferSize;
}

// The host takes each text of a message in a buffer of kMessageBufferSize bytes;
// a reply with any text that does not fit is dropped rather than cut.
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

// Sets a timer that belongs to no window; its identifier is 0 when the system
// refuses it (the replies then wait for the next message).
void armSendTimer(const std::string& text) {
    const Bot* bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    sendTimerId = SetTimer(nullptr, 0, typingDelay(bot->replyDelay(), text.size()), onSendTimer);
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
    }
    stopSending();
    if (!replyQueue.empty()) {
        armSendTimer(replyQueue.front().text);
    }
}

}  // namespace

std::size_t queueReplies(const std::string& contact, const std::string& network,
                         std::int32_t connection, const std::vector<std::string>& replies) {
    // A contact or network too long for the host's buffer drops every reply of
    // the message, as an over-long reply text drops that reply.
    if (!fitsMessageBuffer(contact) || !fitsMessageBuffer(network)) {
        return 0;
    }
    std::size_t queued = 0;
    const std::string* lastQueued = nullptr;
    for (const std::string& reply : replies) {
        if (!fitsMessageBuffer(reply)) {
            continue;
        }
        replyQueue.push_back(PendingReply{contact, reply, network, connection});
        lastQueued = &reply;
        ++queued;
    }
    if (lastQueued != nullptr && sendTimerId == 0 && !lastQueued->empty()) {
        armSendTimer(*lastQueued);
    }
    return queued;
}

void dropQueuedReplies() {
    replyQueue.clear();
}

void stopSending() {
    if (sendTimerId != 0) {
        KillTimer(nullptr, sendTimerId);
        sendTimerId = 0;
    }
}
