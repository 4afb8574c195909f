// Chat-log ingestion: every "*.log" file of the folders in logFolders gives the
// pairs (a line the contact wrote, the lines the user wrote next).
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/bot.h"
#include "engine/text.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kMaxLogLineLength = 2047;
constexpr char kFolderSeparator = ';';
constexpr const char* kLogPattern = "\\*.log";
constexpr std::size_t kLogExtensionLength = 4;  // ".log"
constexpr const char* kLineBreak = "\r\n";

struct LogLine {
    std::string_view speaker;
    std::string_view text;
};

// The first `c` at or after `from`, or npos. The time stamp and the name are a
// few bytes long: a plain loop beats a library call per line here.
std::size_t findByte(std::string_view line, char c, std::size_t from) {
    for (std::size_t at = from; at < line.size(); ++at) {
        if (line[at] == c)
            return at;
    }
    return std::string_view::npos;
}

// Views into `line`; nothing outside it is read.
LogLine splitLogLineView(std::string_view line) {
    std::size_t start = 0;
    if (!line.empty() && line.front() == '[') {
        const std::size_t close = findByte(line, ']', 0);
        // A '[' that is never closed is no time stamp and no line of any known
        // form: the line is skipped.
        if (close == std::string_view::npos)
            return {};
        start = close + 2;  // the ']' and the byte after it
        if (start >= line.size())
            return {};
    }
    const std::size_t colon = findByte(line, ':', start);
    if (colon == std::string_view::npos)
        return {};
    LogLine parts;
    if (colon > start)
        parts.speaker = line.substr(start, colon - start);
    // The byte right after the ':' (normally a blank) is always skipped.
    if (colon + 2 < line.size())
        parts.text = line.substr(colon + 2);
    for (char c : parts.speaker) {
        if (c == '*' || c == '(')
            return {};
    }
    return parts;
}

// The speaker compared with an already lowered contact name, lowering the
// speaker's ASCII capitals on the fly so that no copy is made per line.
bool isContact(std::string_view speaker, const std::string& contact) {
    if (speaker.size() != contact.size())
        return false;
    for (std::size_t i = 0; i < speaker.size(); ++i) {
        char c = speaker[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
        if (c != contact[i])
            return false;
    }
    return true;
}

// The next line of `contents` from `at`, without its LF or CR LF; `at` moves
// past the line end. A lone CR stays in the line.
std::string_view nextLine(std::string_view contents, std::size_t& at) {
    const std::size_t newline = contents.find('\n', at);
    const std::size_t end = newline == std::string_view::npos ? contents.size() : newline;
    std::string_view line = contents.substr(at, end - at);
    at = newline == std::string_view::npos ? contents.size() : newline + 1;
    if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

}  // namespace

std::vector<std::string> splitFolderList(const std::string& list) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(kFolderSeparator, start);
        if (end == std::string::npos)
            end = list.size();
        // An empty entry would search the pattern "\*.log" at the root of the
        // current drive: it is skipped instead.
        if (end > start)
            folders.emplace_back(list, start, end - start);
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
    if (logFolders_.empty())
        return;
    std::string list = logFolders_;
    if (list.back() != kFolderSeparator)
        list.push_back(kFolderSeparator);
    for (const std::string& folder : splitFolderList(list)) {
        ++ingestStats_.foldersSearched;
        platform::DirectorySearch search(folder + kLogPattern);
        std::string name;
        while (search.next(name)) {
            if (name == "." || name == "..")
                continue;
            const std::string contact = name.size() > kLogExtensionLength
                                            ? name.substr(0, name.size() - kLogExtensionLength)
                                            : "";
            ingestLogFile(folder + "\\" + name, contact);
            // Capacity is tested between files only: the file that fills the
            // database is kept whole.
            if (!learnedHasRoom())
                return;
        }
    }
}

void Bot::ingestLogFile(std::string path, std::string contact) {
    toLowerAscii(contact);
    std::string contents;
    if (!platform::readFile(path, contents))
        return;
    ++ingestStats_.filesRead;

    // The pending message is a view into the file's text and the pending
    // response one buffer reused for every pair: a line costs no allocation,
    // and a pair only the two texts it keeps.
    bool contactHasSpoken = false;
    std::string_view pendingMessage;
    std::string pendingResponse;
    const std::string_view all(contents);
    std::size_t at = 0;
    while (at < all.size()) {
        const std::string_view line = nextLine(all, at);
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
            if (!pendingMessage.empty() && !pendingResponse.empty())
                learned_.push_back(LearnedPair{std::string(pendingMessage), pendingResponse});
            contactHasSpoken = true;
            pendingMessage = parts.text;
            pendingResponse.clear();
        } else if (contactHasSpoken) {
            // Every speaker other than the contact counts as the user.
            pendingResponse.append(parts.text);
            pendingResponse.append(kLineBreak);
        }
    }
    // The last exchange of the file stays pending and is dropped.
}
