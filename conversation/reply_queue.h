// The queue of replies waiting to be sent, and the one-shot window timer that
// sends them to the host one by one, each after a pause proportional to its
// length (the Bot's "replyDelay" milliseconds per byte), as if typed. This file
// alone holds the queue and the timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conversation/reply_journal.h"
#include "engine/decision.h"

// Queues the lines of `decision` that are sent (engine/send_schedule.h) to
// `contact` on `network` and `connection`, first in first out behind every
// reply already waiting, all contacts together. When no send is pending, the
// timer is set for the period the schedule gives the first of them. Returns
// the number of lines queued. With a `journal` draft (conversation/reply_journal.h),
// each line is noted in it as it goes out.
std::size_t queueReplies(const std::string& contact, const std::string& network,
                         std::int32_t connection, const Decision& decision,
                         std::shared_ptr<JournalDraft> journal = nullptr);

// Drops every queued reply unsent; the journal notes each message whose lines
// were dropped. A pending timer is left to expire on an empty queue.
void dropQueuedReplies();

// Stops a pending send timer; the queue stays as it is.
void stopSending();
