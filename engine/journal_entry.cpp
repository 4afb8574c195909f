/*
 * Turns a reply decision into a journal entry, writes the entry as one TAB-separated text line and
 * reads such a line back into an entry. journalEntryFor fills the entry from the Decision, with
 * describeSource and describeLearned picking which fields the decision's source uses.
 * formatJournalEntry writes the fields in a fixed key order, escaping every value, and ends the
 * line with "end=" and the line counts. parseJournalEntry splits at TABs, unescapes each value and
 * passes it to readField, which stores plain strings and checks numbers, times and similarities
 * with the strict digit readers here. An entry is accepted only once an "end=" field comes last
 * and agrees with the reply lines read before it.
 */
#include "engine/journal_entry.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "engine/decision.h"
#include "engine/match_mode.h"
#include "engine/text.h"

namespace {

// Values can still contain this byte as text, because escapeJournalText writes any TAB inside a
// value as "\t", so splitting the line at it recovers exactly the fields.
constexpr char kFieldSeparator = '\t';
// parseJournalEntry rejects a first field of any other length before parsing it as a date.
constexpr std::size_t kDateTimeLength = 19;   // "YYYY-MM-DD HH:MM:SS"
constexpr std::size_t kTimeOfDayLength = 12;  // "HH:MM:SS.mmm"

// The decision's one score, under the key of its scale.
void describeLearned(const Decision& decision, JournalEntry& entry) {
    // Only one of score and similarity is set, so formatJournalEntry writes only one of the two
    // keys; the value is truncated toward zero when stored as an integer score.
    if (decision.score.scale == ScoreScale::WordsAndLength) {
        entry.score = static_cast<std::int64_t>(decision.score.value);
    } else {
        entry.similarity = decision.score.value;
    }
    entry.sharedWords = decision.learned.sharedWords;
    entry.file = decision.origin.file;
    entry.fileLine = decision.origin.line;
    entry.pair = decision.origin.message;
}

// A decision with no source leaves source empty, so the written line carries "source=" with no
// value and no source-specific fields.
void describeSource(const Decision& decision, JournalEntry& entry) {
    entry.source = decision.source == ReplySource::None ? "" : replySourceName(decision.source);
    switch (decision.source) {
        case ReplySource::Trigger:
            entry.trigger = decision.trigger;
            break;
        case ReplySource::SetResponse:
            entry.rule = decision.rule.message;
            entry.mode = matchModeName(decision.rule.mode);
            break;
        case ReplySource::Learned:
            describeLearned(decision, entry);
            break;
        case ReplySource::None:
            break;
    }
}

// Only the value is escaped; keys are written as given, and all callers here pass fixed lowercase
// keys.
void addField(std::string& line, const char* key, std::string_view value) {
    line += kFieldSeparator;
    line += key;
    line += '=';
    line += escapeJournalText(value);
}

// An empty optional writes no field at all, so a reader leaves the same optional empty.
template <typename Number>
void addNumber(std::string& line, const char* key, const std::optional<Number>& value) {
    if (value) {
        addField(line, key, std::to_string(*value));
    }
}

// Sent lines over all lines: two of three lines sent gives "2/3".
std::string lineCounts(const JournalEntry& entry) {
    return std::to_string(entry.sentCount()) + "/" + std::to_string(entry.lines.size());
}

// --- Reading ---------------------------------------------------------------

bool readDigits(std::string_view text, std::size_t at, std::size_t count, std::uint16_t& value) {
    // Fails without reading when the span runs past the text. Callers read at most four digits, so
    // the largest result, 9999, fits the 16-bit field.
    if (at + count > text.size()) {
        return false;
    }
    unsigned number = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        number = number * 10 + static_cast<unsigned>(text[i] - '0');
    }
    value = static_cast<std::uint16_t>(number);
    return true;
}

// A '9' in the pattern marks a digit slot, left to readDigits; every other character must match
// exactly, and the lengths must be equal.
bool readSeparators(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '9' && text[i] != pattern[i]) {
            return false;
        }
    }
    return true;
}

// The offsets 0, 5, 8, 11, 14 and 17 are the digit runs of the pattern, so the separators are
// checked before any digit is read.
bool parseDateTime(std::string_view text, JournalTime& time) {
    return readSeparators(text, "9999-99-99 99:99:99") && readDigits(text, 0, 4, time.year) &&
           readDigits(text, 5, 2, time.month) && readDigits(text, 8, 2, time.day) &&
           readDigits(text, 11, 2, time.hour) && readDigits(text, 14, 2, time.minute) &&
           readDigits(text, 17, 2, time.second);
}

// Same scheme for the sent time: digits at 0, 3, 6 and 9, with milliseconds taking three digits.
bool parseTimeOfDay(std::string_view text, JournalTime& time) {
    return readSeparators(text, "99:99:99.999") && readDigits(text, 0, 2, time.hour) &&
           readDigits(text, 3, 2, time.minute) && readDigits(text, 6, 2, time.second) &&
           readDigits(text, 9, 3, time.millisecond);
}

template <typename Number>
bool parseNumber(const std::string& text, std::optional<Number>& value) {
    // At most 18 characters keeps the int64 sum from overflowing: the largest accepted value,
    // 999999999999999999, is below 2^63.
    if (text.empty() || text.size() > 18) {
        return false;
    }
    std::size_t at = 0;
    bool negative = false;
    if (text[0] == '-') {
        negative = true;
        at = 1;
    }
    // A lone "-" has no digits and is rejected.
    if (at == text.size()) {
        return false;
    }
    std::int64_t number = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return false;
        }
        number = number * 10 + (text[at] - '0');
    }
    // A minus sign is refused for the unsigned fields (shared, line) and kept only for the signed
    // score.
    if (negative && !std::is_signed<Number>::value) {
        return false;
    }
    value = static_cast<Number>(negative ? -number : number);
    return true;
}

// A similarity as the format writes it: digits, a point, two digits.
bool parseHundredths(const std::string& text, std::optional<double>& value) {
    // "44.20" passes: the point is at 2 and the size is 5, which is the point plus 3. ".50",
    // "44.2", "-1.00" and a value with more than 12 integer digits are all rejected.
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || point > 12 || text.size() != point + 3) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != point && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

// "sent N/M" or "dropped N/M", agreeing with the lines read.
bool parseEnd(const std::string& text, JournalEntry& entry) {
    // N/M is built from the lines already read, so "end=" must follow every sent= and unsent=
    // field. "sent 1/2" matches the counts but is refused, because "sent" needs every line sent.
    const std::string counts = lineCounts(entry);
    if (text == "sent " + counts) {
        return entry.sentCount() == entry.lines.size();
    }
    // "dropped" accepts the counts whenever they match the lines read, whatever N is.
    if (text == "dropped " + counts) {
        entry.dropped = true;
        return true;
    }
    return false;
}

bool parseSentLine(const std::string& value, JournalEntry& entry) {
    JournalLine line;
    line.sent = true;
    // The value must be longer than the 12-character time and have a blank at index 12.
    // "14:02:07.120 ya" gives the time and the text "ya"; exactly 13 characters gives empty text.
    if (value.size() <= kTimeOfDayLength || value[kTimeOfDayLength] != ' ' ||
        !parseTimeOfDay(std::string_view(value).substr(0, kTimeOfDayLength), line.sentAt)) {
        return false;
    }
    line.text = value.substr(kTimeOfDayLength + 1);
    entry.lines.push_back(std::move(line));
    return true;
}

// One "key=value" field (value unescaped); false when it breaks the format.
bool readField(const std::string& key, const std::string& value, JournalEntry& entry) {
    // A repeated key overwrites the earlier value, while sent and unsent append a line each time,
    // in the order they appear.
    if (key == "to") {
        entry.contact = value;
    } else if (key == "network") {
        entry.network = value;
    } else if (key == "message") {
        entry.message = value;
    } else if (key == "source") {
        entry.source = value;
    } else if (key == "trigger") {
        entry.trigger = value;
    } else if (key == "rule") {
        entry.rule = value;
    } else if (key == "mode") {
        entry.mode = value;
    } else if (key == "score") {
        return parseNumber(value, entry.score);
    } else if (key == "similarity") {
        return parseHundredths(value, entry.similarity);
    } else if (key == "shared") {
        return parseNumber(value, entry.sharedWords);
    } else if (key == "file") {
        entry.file = value;
    } else if (key == "line") {
        return parseNumber(value, entry.fileLine);
    } else if (key == "pair") {
        entry.pair = value;
    } else if (key == "sent") {
        return parseSentLine(value, entry);
    } else if (key == "unsent") {
        // An unsent line keeps a zeroed time, which the format never writes.
        entry.lines.push_back(JournalLine{value, false, JournalTime{}});
    }
    return true;  // a key of a later version: passed over
}

// Always returns at least one field: an empty line gives one empty field, and a trailing TAB gives
// a final empty field, which then fails for lacking '='.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find(kFieldSeparator, start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Counts the lines marked sent; unsent lines count toward M but not toward N.
std::size_t JournalEntry::sentCount() const {
    std::size_t sent = 0;
    for (const JournalLine& line : lines) {
        sent += line.sent ? 1 : 0;
    }
    return sent;
}

// Only the decision's lines marked sent are taken, and each is stored with sent false and a zeroed
// time, so a fresh entry's counts read "0/M".
JournalEntry journalEntryFor(const Decision& decision, const std::string& network,
                             const std::string& received, const JournalTime& arrival) {
    JournalEntry entry;
    entry.received = arrival;
    entry.contact = decision.contact;
    entry.network = network;
    entry.message = received;
    describeSource(decision, entry);
    for (const ReplyLine& line : decision.lines) {
        if (line.sent) {
            entry.lines.push_back(JournalLine{line.text, false, JournalTime{}});
        }
    }
    return entry;
}

std::string escapeJournalText(std::string_view text) {
    return escapeControlBytes(text, "\\");
}

// This is the inverse of escapeJournalText. A trailing lone backslash, an unknown escape letter,
// or "\x" without two hex digits makes the whole value unreadable, so the entry is dropped rather
// than misread.
std::optional<std::string> unescapeJournalText(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                plain += '\\';
                break;
            case 't':
                plain += '\t';
                break;
            case 'n':
                plain += '\n';
                break;
            case 'r':
                plain += '\r';
                break;
            case 'x': {
                // Requires two more characters after the 'x'; "\x1f" gives the byte 31.
                if (i + 2 >= text.size()) {
                    return std::nullopt;
                }
                const int high = hexValue(text[i + 1]);
                const int low = hexValue(text[i + 2]);
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                plain += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return plain;
}

std::string formatJournalEntry(const JournalEntry& entry) {
    std::string line = dateTimeText(entry.received);
    addField(line, "to", entry.contact);
    addField(line, "network", entry.network);
    addField(line, "message", entry.message);
    addField(line, "source", entry.source);
    // Rule and mode are written as a pair whenever either is set, so a rule entry always carries
    // both keys.
    if (!entry.trigger.empty()) {
        addField(line, "trigger", entry.trigger);
    }
    if (!entry.rule.empty() || !entry.mode.empty()) {
        addField(line, "rule", entry.rule);
        addField(line, "mode", entry.mode);
    }
    addNumber(line, "score", entry.score);
    // Two decimals is the only shape parseHundredths accepts, so the format here must stay "%.2f".
    if (entry.similarity) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f", *entry.similarity);
        addField(line, "similarity", text);
    }
    addNumber(line, "shared", entry.sharedWords);
    // The file, line and pair fields depend on the source text alone, not on whether those fields
    // are set.
    if (entry.source == "learned") {
        addField(line, "file", entry.file);
        addNumber(line, "line", entry.fileLine);
        addField(line, "pair", entry.pair);
    }
    for (const JournalLine& reply : entry.lines) {
        if (reply.sent) {
            addField(line, "sent", timeOfDayText(reply.sentAt) + " " + reply.text);
        } else {
            addField(line, "unsent", reply.text);
        }
    }
    // "end=" is always last, and its counts come from the same lines written above, so parseEnd
    // can check them on reading.
    addField(line, "end", (entry.dropped ? "dropped " : "sent ") + lineCounts(entry));
    line += '\n';
    return line;
}

std::optional<JournalEntry> parseJournalEntry(std::string_view line) {
    // A CR left by a CRLF line end would otherwise make the last field's value fail to match.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const std::vector<std::string_view> fields = splitFields(line);
    JournalEntry entry;
    // The line needs its date and at least one more field; a 19-character first field that breaks
    // the pattern is rejected too.
    if (fields.size() < 2 || fields[0].size() != kDateTimeLength ||
        !parseDateTime(fields[0], entry.received)) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::size_t equals = fields[i].find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string key(fields[i].substr(0, equals));
        const std::optional<std::string> value = unescapeJournalText(fields[i].substr(equals + 1));
        if (!value) {
            return std::nullopt;
        }
        if (key == "end") {
            // The last field: what follows it would be a field no entry has.
            if (i + 1 != fields.size() || !parseEnd(*value, entry)) {
                return std::nullopt;
            }
            return entry;
        }
        if (!readField(key, *value, entry)) {
            return std::nullopt;
        }
    }
    // Running out of fields without "end=" means the write was cut short.
    return std::nullopt;  // no "end=": cut short
}

std::string dateTimeText(const JournalTime& time) {
    char text[32];
    // The modulo bounds each number to its printed width, e.g. year 12345 is written "2345", so
    // the text keeps the fixed length that parseDateTime demands.
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", time.year % 10000u,
                  time.month % 100u, time.day % 100u, time.hour % 100u, time.minute % 100u,
                  time.second % 100u);
    return text;
}

std::string timeOfDayText(const JournalTime& time) {
    char text[24];
    // Same bounding as dateTimeText, with milliseconds limited to three digits.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", time.hour % 100u, time.minute % 100u,
                  time.second % 100u, time.millisecond % 1000u);
    return text;
}
