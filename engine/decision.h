// What the responder decided for one incoming message: whether it answers,
// where the answer comes from, which setting decided when it does not, the
// learned pair with its score and where it was learned, and the lines it
// sends with the wait before each (and why a line is not sent). Bot::answer
// makes one; the plug-in queues its lines and journals it, and the companion
// prints it (`reply`, `chat`, `explain`) or adds it up (`eval`), each from this
// record alone. A plain value: it refers to nothing the Bot owns except
// learned-pair positions, which stay valid until the database changes.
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

// The one name of a source wherever a decision is printed or written (the
// companion's text and JSON, the reply journal): "none", "trigger", "rule",
// "learned".
const char* replySourceName(ReplySource source);

// Why a message gets no line to send, each naming what decided.
enum class NoReply : std::uint8_t {
    Answered,           // lines are sent: no reason
    IgnoredContact,     // the contact is in "Ignore Contacts"
    ReplyLimit,         // "Max Replies Per Contact" reached within "Reply Window"
    NoSource,           // no trigger word, no rule matches, learned replies are off
    EmptyDatabase,      // learned replies are on but nothing was learned
    NoOwnLog,           // "Learn Across Contacts=0" and no log is named after the contact
    NoCandidate,        // no learned pair scores 0 or more (TooLongToMatch aside)
    TooLongToMatch,     // the message is so much longer than every pair's message
                        // that none could score 0 even with every word matched
    TooFewSharedWords,  // the chosen pair shares fewer words than "Min Shared Words"
    BelowMinScore,      // the best score is under "Min Score"
    NothingSendable,    // lines were composed, but none fits the host's buffer
                        // (or the contact or network does not)
};

// Why a composed line is not sent.
enum class NotSent : std::uint8_t {
    Sent,            // it is sent
    LineTooLong,     // the line (prefix and suffix added) does not fit the host's buffer
    AddressTooLong,  // the contact's name or network does not fit it
};

// One line of the reply as it is sent: the user's prefix and suffix added
// (not to a line starting with '/', a host command).
struct ReplyLine {
    std::string text;
    bool sent = false;         // false when it does not fit the host's buffer
    std::uint32_t waitMs = 0;  // the wait before it goes out when no send was
                               // pending (engine/send_schedule.h); 0 when not sent
    NotSent whyNotSent = NotSent::Sent;
};

// The chosen learned pair's score on the scale of the rule set in Selection:
// under the whole-words-and-length rule its points (10 x matched words - length
// difference, a whole number); under TF-IDF and 3-grams the similarity in
// hundredths (the cosine x 100; 0 when nothing was shared and the whole-words
// rule chose), the very number Min Score is compared with.
enum class ScoreScale : std::uint8_t { WordsAndLength, Hundredths };
struct LearnedScore {
    ScoreScale scale = ScoreScale::WordsAndLength;
    double value = 0;
};
// The score as every reader prints it: "29" or "44.20".
std::string learnedScoreText(const LearnedScore& score);
// What the scale is called: "words and length" or "similarity in hundredths".
const char* scoreScaleName(ScoreScale scale);

// Where the chosen learned pair was learned, and what it holds.
struct LearnedOrigin {
    std::string file;        // the log file's path ("" for a pair added by hand)
    std::uint32_t line = 0;  // the line of that file holding the pair's message, from 1; 0 unknown
    std::string contact;     // the normalised contact the file is named after, or ""
    std::string message;     // the pair's message
    std::string response;    // the pair's response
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
    // With a chosen pair (learned.candidates not empty): the rule that chose
    // it (ReplyOptions::selection; the whole-words rule when TF-IDF or 3-grams
    // found nothing shared), its score (see LearnedScore), and its origin.
    std::uint32_t chosenBy = 0;
    LearnedScore score;
    LearnedOrigin origin;

    std::vector<ReplyLine> lines;  // in sending order
    // Whether a message was answered: at least one line is sent (it is then
    // counted and noted for the reply limit).
    bool answered() const;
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
