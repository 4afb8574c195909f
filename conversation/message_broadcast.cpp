#include "conversation/message_broadcast.h"

#include <cstdint>
#include <string>
#include <vector>

#include "boundary/active_bot.h"
#include "boundary/host_api.h"
#include "boundary/host_text.h"
#include "conversation/contact_table.h"
#include "conversation/reply_queue.h"
#include "engine/text.h"

namespace {

bool isPrivateMessage(const char* event, const MessageRecord* message) {
    // A record with a missing text cannot be answered; it is passed over.
    return sameText(event, "message_broadcast") && message != nullptr &&
           sameText(message->kind, "incoming_privateMessage") && message->contactName != nullptr &&
           message->network != nullptr && message->text != nullptr;
}

}  // namespace

int __cdecl onMessageBroadcast(int, char*, char* event, void* data, void*) {
    const MessageRecord* message = static_cast<const MessageRecord*>(data);
    Bot* bot = activeBot();
    if (bot == nullptr || !isPrivateMessage(event, message)) {
        return 0;
    }
    // The name the reply goes to: the normalised sender, or the name the
    // contact list gave for that sender on that network.
    const std::string network = message->network;
    const std::string contact = answerName(normalizeName(message->contactName), network);
    // The ignore list and the per-contact reply limit (both off by default).
    const std::uint64_t now = GetTickCount64();
    if (bot->admitMessage(contact, now) != ReplyGate::Verdict::Answer) {
        return 0;
    }
    const std::vector<std::string> replies = bot->respond(contact, message->text);
    if (queueReplies(contact, network, message->connection, replies) != 0) {
        bot->countResponse();
        bot->noteAnswered(contact, now);
    }
    return 0;
}
