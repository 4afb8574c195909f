// Chat-log ingestion: every "*.log" file of the folders in logFolders gives the
// pairs (a line the contact wrote, the lines the user wrote next).
//
// The log file of a contact is "<folder>\<contact>.log"; its lines end at LF or
// CR LF, and each is read in one of these forms:
//   [hh:mm] Name: text    a time stamp in brackets, one byte, then a line
//   Name: text            a line without a time stamp
// "Name" runs up to the first ':' and is the contact when it equals the file's
// name without regard to ASCII case; every other name is the user. The byte
// after the ':' is skipped. Lines are skipped when they have no ':', an empty
// name or text, a '*' or '(' before the ':', or a '[' that is never closed; a
// lone CR stays in its line. A line over 2047 bytes ends the reading of its file.
#include "engine/ingestion.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bot.h"
#include "engine/line_break.h"
#include "engine/text.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kMaxLogLineLength = 2047;
constexpr char kFolderSeparator = ';';
constexpr const char* kLogPattern = "\\*.log";
constexpr std::size_t kLogExtensionLength = 4;  // ".log"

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

// The speaker compared with an already lowered contact name, lowering the
// speaker's ASCII capitals on the fly so that no copy is made per line.
bool isContact(std::string_view speaker, const std::string& contact) {
    if (speaker.size() != contact.size()) {
        return false;
    }
    for (std::size_t i = 0; i < speaker.size(); ++i) {
        if (kBytes.lowered[static_cast<unsigned char>(speaker[i])] != contact[i]) {
            return false;
        }
    }
    return true;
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

  private:
    static constexpr std::size_t kReadBlockSize = 1 << 16;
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

std::vector<std::string> splitFolderList(const std::string& list) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(kFolderSeparator, start);
        if (end == std::string::npos) {
            end = list.size();
        }
        // An empty entry would search the pattern "\*.log" at the root of the
        // current drive: it is skipped instead.
        if (end > start) {
            folders.emplace_back(list, start, end - start);
        }
        start = end + 1;
    }
    return folders;
}

void splitLogLine(const std::string& line, std::string& speaker, std::string& text) {
    const LogLine parts = splitLogLineView(line);
    speaker.assign(parts.speaker);
    text.assign(parts.text);
}

void Bot::loadLogs() {
    clearLearned();
    ingestStats_ = IngestStats{};
    if (logFolders_.empty()) {
        return;
    }
    for (const std::string& folder : splitFolderList(logFolders_)) {
        ++ingestStats_.foldersSearched;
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
            // Capacity is tested between files only: the file that fills the
            // database is kept whole.
            if (!learnedHasRoom()) {
                return;
            }
        }
    }
}

void Bot::ingestLogFile(std::string path, std::string contact) {
    toLowerAscii(contact);
    platform::FileReader file(path);
    if (!file.isOpen()) {
        return;
    }
    // A file that cannot be read to its end adds nothing: what it gave so far
    // is taken back.
    const std::size_t pairsBefore = learned_.size();
    const IngestStats statsBefore = ingestStats_;
    ++ingestStats_.filesRead;

    // The pending message and response are written straight into the
    // database's text store as one open text, the message first: a line
    // costs no allocation, and its text is copied once. A pair takes the two
    // parts of it; a message that gets no answer is taken back.
    bool contactHasSpoken = false;
    std::size_t pendingMessageSize = 0;
    std::uint32_t lineNumber = 0;
    std::uint32_t pendingMessageLine = 0;
    LineReader lines(file);
    std::string_view line;
    while (lines.next(line)) {
        ++lineNumber;
        if (line.size() > kMaxLogLineLength) {
            ++ingestStats_.filesCut;
            break;
        }
        ++ingestStats_.linesRead;
        const LogLine parts = splitLogLineView(line);
        if (parts.speaker.empty() || parts.text.empty()) {
            ++ingestStats_.linesSkipped;
            continue;
        }
        if (isContact(parts.speaker, contact)) {
            const std::string_view pending = learnedText_.openText();
            if (pendingMessageSize > 0 && pending.size() > pendingMessageSize) {
                learnedText_.close();
                learned_.push_back(LearnedPair{pending.substr(0, pendingMessageSize),
                                               pending.substr(pendingMessageSize)});
                learnedLines_.push_back(pendingMessageLine);
            } else {
                learnedText_.discardOpen();
            }
            contactHasSpoken = true;
            learnedText_.append(parts.text);
            pendingMessageSize = parts.text.size();
            pendingMessageLine = lineNumber;
        } else if (contactHasSpoken) {
            // Every speaker other than the contact counts as the user.
            learnedText_.append(parts.text);
            learnedText_.append(kLineBreak);
        }
    }
    // The last exchange of the file stays pending and is dropped.
    learnedText_.discardOpen();
    if (lines.failed()) {
        // The texts of the pairs taken back stay in the store until it is
        // cleared: a failed read is rare, and they are at most the file's size.
        learned_.resize(pairsBefore);
        learnedLines_.resize(pairsBefore);
        ingestStats_ = statsBefore;
        return;
    }
    recordLearnedFile(contact, path, pairsBefore);
}
