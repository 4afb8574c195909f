// Incoming chat messages: the private messages contacts send the user are
// answered through the reply queue.
#pragma once

// Host callback of "messageBroadcastEnable". Reads `event` and `data` only and
// never writes into the message. Answers "message_broadcast" with a
// MessageRecord of kind "incoming_privateMessage" whose contact, network and
// text are present, while a Bot exists: the sender's name is normalised (and
// mapped through the contact table), the Bot's replies are queued (which
// starts the send timer when none is pending) and, when any was queued, the
// Bot counts one response. Every other event or kind, "outgoing" included, is
// ignored. Returns 0; the host's message passes on unchanged.
int __cdecl onMessageBroadcast(int windowId, char* subwindow, char* event, void* data,
                               void* userData);
