// Chat-log ingestion into the learned database: every "*.log" file of the
// folders given to loadLogs gives the pairs (a line the contact wrote, the lines
// the user wrote next).
//
// The log file of a contact is "<folder>\<contact>.log"; its lines end at LF or
// CR LF, and each is read in one of these forms:
//   [hh:mm] Name: text    a time stamp in brackets, one byte, then a line
//   Name: text            a line without a time stamp
// "Name" runs up to the first ':' and is the contact when it equals the file's
// name without regard to ASCII case, or equals it once the name is converted
// between Windows-1252 and UTF-8 (a file named in the one encoding whose lines
// are in the other); every other name is the user. The byte
// after the ':' is skipped. Lines are skipped when they have no ':', an empty
// name or text, a '*' or '(' before the ':', or a '[' that is never closed; a
// lone CR stays in its line. A line over 2047 bytes ends the reading of its file.
// A UTF-8 byte-order mark (EF BB BF) at the very start of a file is not part of
// its first line. A file in UTF-16 is read as its bytes (it gives nothing) and
// only noted as such, as is a file that is not text, an empty one, and one in
// which no line is by its contact. A pair that repeats one learned before is
// counted, and not stored again under IngestOptions::skipRepeats.
//
// The database's capacity holds inside a file: once it is full, the reading of
// the file stops there, and later files are listed but not opened.
#include "engine/ingestion.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/code_page.h"
#include "engine/learned_database.h"
#include "engine/line_break.h"
#include "engine/text.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kMaxLogLineLength = 2047;
constexpr const char* kLogPattern = "\\*.log";
constexpr std::size_t kLogExtensionLength = 4;  // ".log"

// The mark some editors write at the start of a UTF-8 file.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
// How many of a file's first bytes are looked at for UTF-16, and for bytes
// that no text holds.
constexpr std::size_t kUtf16Probe = 256;
constexpr std::size_t kTextProbe = 4096;
// Text may hold a few control bytes (a stray escape, a form feed); a file
// whose first bytes hold more than one in this many is not text.
constexpr std::size_t kControlBytesInText = 16;

struct LogLine {
    std::string_view speaker;
    std::string_view text;
};

// The first `c` at or after `from`, or npos. The time stamp and the name are a
// few bytes long: a plain loop beats a library call per line here.
std::size_t findByte(std::string_view line, char c, std::size_t from) {
    for (std::size_t at = from; at < line.size(); ++at) {
        if (line[at] == c) {
            return at;
        }
    }
    return std::string_view::npos;
}

// What a byte means to the scan of a line's name part, and each byte lowered;
// looked up once per byte instead of compared several times.
struct ByteTables {
    enum : unsigned char { kOrdinary = 0, kColon = 1, kNotAName = 2 };
    unsigned char namePart[256] = {};
    char lowered[256] = {};
};
constexpr ByteTables makeByteTables() {
    ByteTables tables;
    for (int byte = 0; byte < 256; ++byte) {
        tables.lowered[byte] = lowerAscii(static_cast<char>(byte));
    }
    tables.namePart[static_cast<unsigned char>(':')] = ByteTables::kColon;
    tables.namePart[static_cast<unsigned char>('*')] = ByteTables::kNotAName;
    tables.namePart[static_cast<unsigned char>('(')] = ByteTables::kNotAName;
    return tables;
}
constexpr ByteTables kBytes = makeByteTables();

// Views into `line`; nothing outside it is read.
LogLine splitLogLineView(std::string_view line) {
    std::size_t start = 0;
    if (!line.empty() && line.front() == '[') {
        const std::size_t close = findByte(line, ']', 0);
        // A '[' that is never closed is no time stamp and no line of any known
        // form: the line is skipped.
        if (close == std::string_view::npos) {
            return {};
        }
        start = close + 2;  // the ']' and the byte after it
        if (start >= line.size()) {
            return {};
        }
    }
    // One scan finds the first ':' and whether the name before it holds a
    // '*' or '(' (then the line is skipped whatever follows).
    bool notAName = false;
    std::size_t colon = start;
    for (;; ++colon) {
        if (colon == line.size()) {
            return {};
        }
        const unsigned char kind = kBytes.namePart[static_cast<unsigned char>(line[colon])];
        if (kind == ByteTables::kColon) {
            break;
        }
        notAName |= kind == ByteTables::kNotAName;
    }
    if (notAName) {
        return {};
    }
    LogLine parts;
    if (colon > start) {
        parts.speaker = line.substr(start, colon - start);
    }
    // The byte right after the ':' (normally a blank) is always skipped.
    if (colon + 2 < line.size()) {
        parts.text = line.substr(colon + 2);
    }
    return parts;
}

bool startsWithUtf8Mark(std::string_view head) {
    return head.substr(0, kUtf8Mark.size()) == kUtf8Mark;
}

// UTF-16 by its byte-order mark (FF FE or FE FF), or text of the ASCII range in
// it: among the first bytes, every other one a NUL and not the ones between.
bool looksUtf16(std::string_view head) {
    if (head.size() >= 2) {
        const unsigned char first = static_cast<unsigned char>(head[0]);
        const unsigned char second = static_cast<unsigned char>(head[1]);
        if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
            return true;
        }
    }
    const std::size_t probed = std::min(head.size(), kUtf16Probe) & ~std::size_t{1};
    if (probed < 4) {
        return false;
    }
    std::size_t nuls[2] = {0, 0};  // at even and at odd offsets
    for (std::size_t at = 0; at < probed; ++at) {
        nuls[at % 2] += head[at] == '\0';
    }
    const std::size_t half = probed / 2;
    return (nuls[0] == half && nuls[1] < half) || (nuls[1] == half && nuls[0] < half);
}

// The contact a log file is named after, in the forms its lines may spell it:
// as named, and converted to the other encoding (Windows-1252 to UTF-8 or
// back) when the name holds a letter outside ASCII; ASCII capitals lowered.
class ContactName {
  public:
    explicit ContactName(const std::string& lowered) : named_(lowered) {
        if (!hasHighByte(lowered)) {
            return;
        }
        const bool converted = isUtf8(lowered) ? utf8ToWindows1252(lowered, converted_)
                                               : windows1252ToUtf8(lowered, converted_);
        if (!converted) {
            converted_.clear();
        }
    }
    // Whether `speaker` names the contact; its ASCII capitals are lowered on
    // the fly, so that no copy is made per line.
    bool is(std::string_view speaker) const {
        return equalLowered(speaker, named_) ||
               (!converted_.empty() && equalLowered(speaker, converted_));
    }

  private:
    static bool equalLowered(std::string_view speaker, const std::string& lowered) {
        if (speaker.size() != lowered.size()) {
            return false;
        }
        for (std::size_t i = 0; i < speaker.size(); ++i) {
            if (kBytes.lowered[static_cast<unsigned char>(speaker[i])] != lowered[i]) {
                return false;
            }
        }
        return true;
    }

    std::string named_;
    std::string converted_;  // "" when the name is ASCII or has no such form
};

// Whether the first bytes of a file (past a UTF-8 mark) are those of no text:
// a NUL (a file in UTF-16 aside), or more control bytes than text holds.
bool looksBinary(std::string_view head) {
    head = head.substr(0, kTextProbe);
    std::size_t controls = 0;
    for (char c : head) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte == 0) {
            return true;
        }
        controls += byte < 0x20 && !isWhiteSpace(c) && byte != 0x1B;
    }
    return controls * kControlBytesInText > head.size();
}

bool isBlankLine(std::string_view line) {
    for (char c : line) {
        if (!isWhiteSpace(c)) {
            return false;
        }
    }
    return true;
}

// Keeps the first few distinct speakers of a file for a finding that names
// them; a name too long to show is cut.
void noteSpeaker(std::string_view speaker, std::vector<std::string>& speakers) {
    if (speakers.size() >= LogFileRecord::kSpeakersNamed) {
        return;
    }
    const std::string_view shown = speaker.substr(0, LogFileRecord::kSpeakerNameShown);
    for (const std::string& known : speakers) {
        if (known == shown) {
            return;
        }
    }
    speakers.emplace_back(shown);
}

// The lines of a log file, read in blocks into one buffer: each line is a view
// into the buffer, valid until the next call. A line that a block's end cuts
// is moved to the buffer's front before the next read; a line too long to keep
// is given at once as far as it was read, longer than kMaxLogLineLength, so
// that memory stays one block whatever the file holds.
class LineReader {
  public:
    // The buffer is left uninitialised: only what was read is looked at.
    explicit LineReader(platform::FileReader& file)
        : file_(file), buffer_(new char[kReadBlockSize]) {}

    // The next line without its LF or CR LF (a lone CR stays in the line);
    // false at the end of the file or when reading fails (failed() tells).
    bool next(std::string_view& line) {
        for (;;) {
            const char* start = buffer_.get() + begin_;
            const std::size_t unread = end_ - begin_;
            if (const void* newline = std::memchr(start, '\n', unread)) {
                const std::size_t length = static_cast<const char*>(newline) - start;
                begin_ += length + 1;
                line = std::string_view(start, length);
                if (!line.empty() && line.back() == '\r') {
                    line.remove_suffix(1);
                }
                return true;
            }
            // Whatever follows, this much (less a final CR) is over the limit.
            const bool overLong = unread >= kMaxLogLineLength + 2;
            if (overLong || !fill()) {
                // An over-long line, or the last one without a line end (a
                // final CR stays in it). fill() may have moved it to the front.
                if (failed_ || begin_ == end_) {
                    return false;
                }
                line = std::string_view(buffer_.get() + begin_, end_ - begin_);
                begin_ = end_;
                return true;
            }
        }
    }
    bool failed() const { return failed_; }

    // The file's first bytes, read ahead of the first next(): at least
    // kHeadSize of them unless the file is shorter. skip() passes over some.
    std::string_view head() {
        while (end_ - begin_ < kHeadSize && fill()) {
        }
        return std::string_view(buffer_.get() + begin_, end_ - begin_);
    }
    void skip(std::size_t count) { begin_ += std::min(count, end_ - begin_); }

  private:
    static constexpr std::size_t kReadBlockSize = 1 << 16;
    static constexpr std::size_t kHeadSize = 4;
    static_assert(kReadBlockSize > kMaxLogLineLength + 2, "a whole line fits in the buffer");

    // Moves the unread rest to the front and reads after it; false when
    // nothing more came.
    bool fill() {
        if (atEnd_) {
            return false;
        }
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        const long n = file_.read(buffer_.get() + end_, kReadBlockSize - end_);
        if (n <= 0) {
            atEnd_ = true;
            failed_ = n < 0;
            return false;
        }
        end_ += static_cast<std::size_t>(n);
        return true;
    }

    platform::FileReader& file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;  // the first unread byte
    std::size_t end_ = 0;    // past the last byte read
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace

void splitLogLine(const std::string& line, std::string& speaker, std::string& text) {
    const LogLine parts = splitLogLineView(line);
    speaker.assign(parts.speaker);
    text.assign(parts.text);
}

void LearnedDatabase::loadLogs(const std::string& folders) {
    clear();
    ingestStats_ = IngestStats{};
    if (folders.empty()) {
        return;
    }
    for (const std::string& folder : splitFolderList(folders)) {
        // Once the database is full the folders left are only listed, so
        // that the files not read can be named.
        if (!isFull()) {
            ++ingestStats_.foldersSearched;
        }
        platform::DirectorySearch search(folder + kLogPattern);
        std::string name;
        while (search.next(name)) {
            if (name == "." || name == "..") {
                continue;
            }
            const std::string contact = name.size() > kLogExtensionLength
                                            ? name.substr(0, name.size() - kLogExtensionLength)
                                            : "";
            ingestLogFile(folder + "\\" + name, contact);
        }
    }
    // The pairs' keys are needed only while logs are read.
    repeats_.clear();
}

bool LearnedDatabase::isFull() const {
    return ingestStats_.databaseFull || !hasRoom();
}

bool LearnedDatabase::storeOpenExchange(std::size_t messageSize, std::uint32_t line,
                                        LogFileRecord& record) {
    const std::string_view open = text_.openText();
    if (messageSize == 0 || open.size() <= messageSize) {
        text_.discardOpen();
        return false;
    }
    const std::string_view message = open.substr(0, messageSize);
    const std::string_view response = open.substr(messageSize);
    if (repeats_.seen(pairs_, message, response)) {
        ++ingestStats_.repeats;
        ++record.repeats;
        if (ingestOptions_.skipRepeats) {
            text_.discardOpen();
            return false;
        }
    }
    text_.close();
    textBytes_ += open.size();
    pairs_.push_back(LearnedPair{message, response});
    lines_.push_back(line);
    repeats_.rememberNext(pairs_);
    return !hasRoom();
}

void LearnedDatabase::ingestLogFile(std::string path, std::string contact) {
    toLowerAscii(contact);
    LogFileRecord record;
    if (isFull()) {
        ingestStats_.databaseFull = true;
        record.outcome = LogFileOutcome::NotReadFull;
        record.path = std::move(path);
        logFiles_.push_back(std::move(record));
        return;
    }
    platform::FileReader file(path);
    record.path = std::move(path);
    if (!file.isOpen()) {
        record.outcome = LogFileOutcome::Unreadable;
        logFiles_.push_back(std::move(record));
        return;
    }
    // Pairs given by add, or read while the keys were not kept, are known as
    // repeats too.
    while (repeats_.remembered() < pairs_.size()) {
        repeats_.rememberNext(pairs_);
    }
    // A file that cannot be read to its end adds nothing: what it gave so far
    // is taken back.
    const std::size_t pairsBefore = pairs_.size();
    const std::size_t textBytesBefore = textBytes_;
    const IngestStats statsBefore = ingestStats_;
    ++ingestStats_.filesRead;

    LineReader lines(file);
    std::string_view head = lines.head();
    record.looksUtf16 = looksUtf16(head);
    if (startsWithUtf8Mark(head)) {
        record.byteOrderMark = true;
        lines.skip(kUtf8Mark.size());
        head.remove_prefix(kUtf8Mark.size());
    }
    record.notText = !record.looksUtf16 && looksBinary(head);
    const ContactName contactName(contact);
    // The pending message and response are written straight into the
    // database's text store as one open text, the message first: a line
    // costs no allocation, and its text is copied once. A pair takes the two
    // parts of it; a message that gets no answer is taken back.
    bool contactHasSpoken = false;
    bool sawSpeaker = false;
    bool onlyBlank = true;
    bool full = false;  // the pair just stored filled the database
    std::size_t pendingMessageSize = 0;
    std::uint32_t lineNumber = 0;
    std::uint32_t pendingMessageLine = 0;
    std::string_view line;
    while (lines.next(line)) {
        ++lineNumber;
        if (full) {
            record.outcome = LogFileOutcome::CutWhenFull;
            break;
        }
        if (onlyBlank) {
            onlyBlank = isBlankLine(line);
        }
        if (line.size() > kMaxLogLineLength) {
            ++ingestStats_.filesCut;
            record.outcome = LogFileOutcome::CutAtLongLine;
            break;
        }
        ++ingestStats_.linesRead;
        const LogLine parts = splitLogLineView(line);
        sawSpeaker |= !parts.speaker.empty();
        if (parts.speaker.empty() || parts.text.empty()) {
            ++ingestStats_.linesSkipped;
            continue;
        }
        if (contactName.is(parts.speaker)) {
            if (storeOpenExchange(pendingMessageSize, pendingMessageLine, record)) {
                // Whether anything follows is seen at the next line.
                full = true;
                ingestStats_.databaseFull = true;
                continue;
            }
            contactHasSpoken = true;
            text_.append(parts.text);
            pendingMessageSize = parts.text.size();
            pendingMessageLine = lineNumber;
        } else if (contactHasSpoken) {
            // Every speaker other than the contact counts as the user. A
            // response that would take the texts past their capacity ends the
            // reading, its pair unstored.
            if (textBytes_ + text_.openText().size() + parts.text.size() + kLineBreak.size() >
                maxTextBytes_) {
                ingestStats_.databaseFull = true;
                record.outcome = LogFileOutcome::CutWhenFull;
                break;
            }
            text_.append(parts.text);
            text_.append(kLineBreak);
        } else {
            noteSpeaker(parts.speaker, record.speakers);
        }
    }
    // The last exchange of the file stays pending and is dropped.
    text_.discardOpen();
    if (full && lines.failed()) {
        // The pairs up to the capacity were read whole; only what follows failed.
        record.outcome = LogFileOutcome::CutWhenFull;
    } else if (lines.failed()) {
        // The texts of the pairs taken back stay in the store until it is
        // cleared: a failed read is rare, and they are at most the file's size.
        pairs_.resize(pairsBefore);
        textBytes_ = textBytesBefore;
        lines_.resize(pairsBefore);
        ingestStats_ = statsBefore;
        repeats_.clear();
        record.outcome = LogFileOutcome::Unreadable;
        record.repeats = 0;
        record.speakers.clear();
        logFiles_.push_back(std::move(record));
        return;
    }
    record.pairs = static_cast<std::uint32_t>(pairs_.size() - pairsBefore);
    record.noLogLine =
        record.outcome == LogFileOutcome::ReadWhole && record.pairs == 0 && !sawSpeaker;
    record.empty = onlyBlank && record.outcome == LogFileOutcome::ReadWhole;
    record.noContactLine = record.outcome == LogFileOutcome::ReadWhole && !record.notText &&
                           sawSpeaker && !contactHasSpoken;
    if (!record.noContactLine) {
        record.speakers.clear();
    }
    recordFile(contact, record.path, pairsBefore);
    logFiles_.push_back(std::move(record));
}
