// Incoming chat messages: the private messages contacts send the user are
// answered through the reply queue.
#pragma once

#include "plugin/host_api.h"

// Host callback of "messageBroadcastEnable". Reads `event` and `data` only and
// never writes into the message. Answers "message_broadcast" with a
// MessageRecord of kind "incoming_privateMessage" whose contact, network and
// text are present, while a Bot exists: the sender's name is normalised (and
// mapped through the contact table), the Bot's replies are queued and the send
// timer is started when none is pending. Every other event or kind, "outgoing"
// included, is ignored. Returns 0; the host's message passes on unchanged.
int __cdecl onMessageBroadcast(int windowId, char* subwindow, char* event, void* data,
                               void* userData);
