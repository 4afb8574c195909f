#include "conversation/reply_queue.h"

#include "plugin/host_api.h"
#include "plugin/host_request.h"
#include "plugin/host_text.h"
#include "plugin/plugin_state.h"

ReplyQueue replyQueue;
UINT_PTR sendTimerId = 0;

namespace {

constexpr char kOutgoing[] = "outgoing";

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

}  // namespace

void enqueueReply(const PendingReply& reply) {
    replyQueue.push_back(reply);
}

void clearReplyQueue() {
    replyQueue.clear();
}

void armSendTimer(UINT period) {
    sendTimerId = SetTimer(nullptr, 0, period, onSendTimer);
}

void CALLBACK onSendTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (!replyQueue.empty()) {
        // Taken off the queue before the host sees it: the host may broadcast
        // the sent message back, and new messages may queue replies meanwhile.
        PendingReply reply = replyQueue.front();
        replyQueue.pop_front();
        sendReply(reply);
    }
    KillTimer(nullptr, sendTimerId);
    sendTimerId = 0;
    if (!replyQueue.empty() && bot != nullptr) {
        armSendTimer(bot->replyDelay() * static_cast<UINT>(replyQueue.front().text.size()));
    }
}
