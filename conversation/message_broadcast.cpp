#include "conversation/message_broadcast.h"

#include <cstdint>
#include <string>

#include "boundary/active_bot.h"
#include "boundary/host_api.h"
#include "boundary/host_text.h"
#include "conversation/contact_table.h"
#include "conversation/reply_journal.h"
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
    // The engine decides (the reply gate, the source, the lines and their
    // waits) and counts the message when a line is sent; the queue sends them.
    const std::string received = message->text;
    const Decision decision =
        bot->answer(IncomingMessage{contact, network, received, GetTickCount64()});
    queueReplies(contact, network, message->connection, decision,
                 openJournalDraft(*bot, decision, network, received));
    return 0;
}
