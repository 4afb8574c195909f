// The reply journal's entry: one answered message, what answered it and each
// line as it went out, written as one line of text and read back from it.
//
// The line format (one entry a line, fields separated by one TAB, the line
// ended by one LF):
//
//   2026-12-13 14:02:05 TAB to=Blue Fox TAB network=ICQ TAB
//   message=are you there? TAB source=rule TAB rule=are you there TAB
//   mode=all words TAB sent=14:02:07.120 ya, here TAB end=sent 1/1 LF
//
//   - First the local date and time the message arrived, "YYYY-MM-DD HH:MM:SS".
//   - Then "key=value" fields, in this order:
//       to=       the contact the reply went to (the name as answered)
//       network=  the contact's network
//       message=  the message exactly as received
//       source=   trigger, rule or learned
//       trigger=  (trigger) the trigger word
//       rule=     (rule) the rule's phrase
//       mode=     (rule) its match mode: exact phrase, contains phrase,
//                 all words, any words, or "equality only" (a mode number
//                 of a hand-edited file)
//       score=    (learned, chosen by whole words and length) the chosen
//                 pair's score on that rule: 10 x matched words - length
//                 difference
//       similarity= (learned, chosen by TF-IDF or 3-grams) the chosen pair's
//                 similarity in hundredths, two decimals ("44.20"): the number
//                 Min Score is compared with
//       shared=   (learned) the distinct words it shares with the message
//       file=     (learned) the log file the pair was learned from
//       line=     (learned) the line of that file holding the pair's message
//       pair=     (learned) the pair's message
//       sent=     one per line that went out, in order: "HH:MM:SS.mmm text",
//                 the local time it was sent, one blank, the line
//       unsent=   one per line dropped before it went out: the line
//       end=      last: "sent N/M" when all M lines went out, "dropped N/M"
//                 when the queue was dropped (unload, a toggle, a committed
//                 preference page) after N of them
//   - Every value is escaped: '\' as "\\", TAB as "\t", LF as "\n", CR as
//     "\r", every other byte below 0x20 and 0x7F as "\xNN" (two hex digits);
//     bytes 0x80-0xFF stand as they are. So no text holds a TAB or a line
//     break, and no message or name can make a field or an entry of its own.
//   - A reader splits the line at TABs and each field at its first '='. A
//     line that lacks its LF, its date, or its "end=" field (a write cut short
//     by a crash), or holds a field without '=' or a broken escape, is damaged:
//     it is skipped and the other lines read on. Unknown keys are passed over.
//     A CR before the LF (an editor's line end) is dropped.
//
// Plain values and pure functions: nothing here touches a file or throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Decision;

// A local date and time as the system's clock gives it.
struct JournalTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;  // 1-12
    std::uint16_t day = 0;    // 1-31
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
};

// One line of the reply, in sending order.
struct JournalLine {
    std::string text;
    bool sent = false;   // false: dropped before it went out
    JournalTime sentAt;  // when it was sent (time of day only is written)
};

struct JournalEntry {
    JournalTime received;  // the message's arrival
    std::string contact;
    std::string network;
    std::string message;  // as received
    std::string source;   // "trigger", "rule" or "learned"
    std::string trigger;
    std::string rule;
    std::string mode;
    std::optional<std::int64_t> score;
    std::optional<double> similarity;  // hundredths
    std::optional<std::uint64_t> sharedWords;
    std::string file;
    std::optional<std::uint64_t> fileLine;  // 0 when not known
    std::string pair;
    std::vector<JournalLine> lines;
    bool dropped = false;  // the queue was dropped before every line went out

    std::size_t sentCount() const;
};

// An entry for the message `received` on `network` that `decision` answered
// (Bot::answer), with `lines` (the sent lines of the decision, in order) not
// sent yet. Everything comes from the decision alone: its source, and for a
// learned pair its one score, shared words, file, line and message.
JournalEntry journalEntryFor(const Decision& decision, const std::string& network,
                             const std::string& received, const JournalTime& arrival);

// The entry as one line of the format above, its LF included.
std::string formatJournalEntry(const JournalEntry& entry);

// A time as the journal writes it: "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS.mmm".
std::string dateTimeText(const JournalTime& time);
std::string timeOfDayText(const JournalTime& time);

// The entry of one line of a journal (without its LF); none when the line is
// damaged (see above).
std::optional<JournalEntry> parseJournalEntry(std::string_view line);

// A value escaped as the format writes it (escapeControlBytes of
// engine/text.h), and read back; unescape gives none for a broken escape.
std::string escapeJournalText(std::string_view text);
std::optional<std::string> unescapeJournalText(std::string_view text);
