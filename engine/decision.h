// What the responder decided for one incoming message: whether it answers,
// where the answer comes from, which setting decided when it does not, and the
// lines it sends with the wait before each. Bot::answer makes one; the plug-in
// queues its lines, and the companion prints it (`reply`, `chat`, `explain`)
// or adds it up (`eval`). A plain value: it refers to nothing the Bot owns
// except learned-pair positions, which stay valid until the database changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/learned_choice.h"
#include "engine/reply_gate.h"
#include "engine/set_response.h"

enum class ReplySource : std::uint8_t {
    None,         // nothing answers (see NoReply)
    Trigger,      // one of the three trigger words
    SetResponse,  // one of the user's rules
    Learned,      // a pair learned from the chat logs
};

// Why a message gets no line to send, each naming what decided.
enum class NoReply : std::uint8_t {
    Answered,           // lines are sent: no reason
    IgnoredContact,     // the contact is in "Ignore Contacts"
    ReplyLimit,         // "Max Replies Per Contact" reached within "Reply Window"
    NoSource,           // no trigger word, no rule matches, learned replies are off
    EmptyDatabase,      // learned replies are on but nothing was learned
    NoOwnLog,           // "Learn Across Contacts=0" and no log is named after the contact
    NoCandidate,        // no learned pair scores 0 or more
    TooFewSharedWords,  // the chosen pair shares fewer words than "Min Shared Words"
    BelowMinScore,      // the best score is under "Min Score"
    NothingSendable,    // lines were composed, but none fits the host's buffer
                        // (or the contact or network does not)
};

// One line of the reply as it is sent: the user's prefix and suffix added
// (not to a line starting with '/', a host command).
struct ReplyLine {
    std::string text;
    bool sent = false;         // false when it does not fit the host's buffer
    std::uint32_t waitMs = 0;  // the wait before it goes out when no send was
                               // pending (engine/send_schedule.h); 0 when not sent
};

struct Decision {
    std::string contact;  // the name answered, normalised
    std::string message;  // the message as compared: tags removed, capitals lowered
    ReplyGate::Verdict gate = ReplyGate::Verdict::Answer;
    ReplySource source = ReplySource::None;
    NoReply whyNone = NoReply::NoSource;

    std::string trigger;  // source Trigger: the trigger word
    // source SetResponse: the rule that answers. When a rule matched but its
    // response is empty it gives way to the learned replies: then
    // `emptyRuleMatched` and `rule` holds it.
    SetResponse rule;
    bool emptyRuleMatched = false;
    // Whether the learned replies were asked, and what they chose.
    bool learnedConsulted = false;
    LearnedChoice learned;

    std::vector<ReplyLine> lines;  // in sending order
    // Whether a message was answered: at least one line is sent (it is then
    // counted and noted for the reply limit).
    bool answered() const { return whyNone == NoReply::Answered; }
    // The texts of the lines, sent or not.
    std::vector<std::string> texts() const;
    // The texts of the lines that are sent.
    std::vector<std::string> sentTexts() const;
};

// One incoming private message as the responder takes it.
struct IncomingMessage {
    std::string contact;      // the name to answer (normalised by the caller)
    std::string network;      // only its length matters here: the host's buffer
    std::string text;         // as received
    std::uint64_t nowMs = 0;  // a millisecond count that only grows
};
