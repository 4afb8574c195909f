// The queue of replies waiting to be sent, and the one-shot window timer that
// sends them to the host one by one, each after a pause proportional to its
// length ("replyDelay" milliseconds per byte), as if typed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>

// One reply waiting to be sent, held by value.
struct PendingReply {
    std::string contact;      // the settled name the reply goes to
    std::string text;         // already decorated
    std::string network;      // copied from the incoming message
    std::int32_t connection;  // copied from the incoming message
};

// First in, first out, all contacts together in arrival order.
using ReplyQueue = std::deque<PendingReply>;

// The one queue: built when the library enters the process, released when it
// leaves.
extern ReplyQueue replyQueue;

// The pending send timer, 0 when none is pending.
extern UINT_PTR sendTimerId;

// Appends a copy of `reply` at the tail.
void enqueueReply(const PendingReply& reply);

// Drops every queued reply unsent. A pending timer is left to expire on an
// empty queue.
void clearReplyQueue();

// Sets a timer that belongs to no window, with `period` milliseconds and
// onSendTimer as its procedure, and stores its identifier in sendTimerId (0 when
// the system refuses it; the replies then wait for the next message).
void armSendTimer(UINT period);

// The timer procedure: sends the reply at the head with "messageSend" (a reply
// with a text, contact or network of 1024 bytes or more is dropped unsent),
// stops the timer, and sets it again for the next reply while any remain.
void CALLBACK onSendTimer(HWND window, UINT message, UINT_PTR timerId, DWORD time);
