#include "conversation/message_broadcast.h"

#include <cstdint>
#include <string>
#include <vector>

#include "conversation/contact_table.h"
#include "conversation/reply_queue.h"
#include "engine/text.h"
#include "plugin/host_text.h"
#include "plugin/plugin_state.h"

namespace {

bool isPrivateMessage(const char* event, const MessageRecord* message) {
    // A record with a missing text cannot be answered; it is passed over.
    return sameText(event, "message_broadcast") && message != nullptr &&
           sameText(message->kind, "incoming_privateMessage") && message->contactName != nullptr &&
           message->network != nullptr && message->text != nullptr;
}

// The name the reply goes to: the normalised sender, or the name the contact
// list gave for that sender on that network.
std::string settledName(const MessageRecord& message) {
    std::string name = normalizeName(message.contactName);
    if (const std::string* mapped = contactTable.find(name, message.network)) {
        return *mapped;
    }
    return name;
}

// Each text travels to the host in a buffer of kMessageBufferSize bytes.
bool fitsMessageBuffer(const std::string& text) {
    return text.size() < kMessageBufferSize;
}

}  // namespace

int __cdecl onMessageBroadcast(int, char*, char* event, void* data, void*) {
    const MessageRecord* message = static_cast<const MessageRecord*>(data);
    if (bot == nullptr || !isPrivateMessage(event, message)) {
        return 0;
    }
    std::string contact = settledName(*message);
    // The ignore list and the per-contact reply limit (both off by default).
    const std::uint64_t now = GetTickCount64();
    if (bot->admitMessage(contact, now) != ReplyGate::Verdict::Answer) {
        return 0;
    }
    std::vector<std::string> replies = bot->respond(contact, message->text);
    std::string network = message->network;
    // A contact or network too long for the host's buffer drops every reply of
    // the message, as an over-long reply text drops that reply.
    if (!fitsMessageBuffer(contact) || !fitsMessageBuffer(network)) {
        return 0;
    }
    const std::string* lastQueued = nullptr;
    for (const std::string& reply : replies) {
        if (!fitsMessageBuffer(reply)) {
            continue;
        }
        enqueueReply(PendingReply{contact, reply, network, message->connection});
        lastQueued = &reply;
    }
    if (lastQueued == nullptr) {
        return 0;
    }
    bot->countResponse();
    bot->noteAnswered(contact, now);
    if (sendTimerId == 0 && !lastQueued->empty()) {
        armSendTimer(bot->replyDelay() * static_cast<UINT>(lastQueued->size()));
    }
    return 0;
}
