/*
 * Keeps the reply journal as a current file and one older file in the settings folder.
 * appendJournalLine moves the current file to the older name once the next line would take it past
 * the byte bound, and then appends the line. readJournal reads the older file first and the
 * current one second through readOneFile, which feeds each file's text to readJournalLines.
 * Everything lands in one JournalReading, so entries come out oldest file first and damaged lines
 * are counted across both files.
 */
#include "engine/journal_file.h"

#include <string_view>

#include "platform/files.h"

namespace {

std::string folderPart(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    // The folder keeps its trailing separator; with no separator the result is empty, so the name
    // stands relative to the current folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads one file of the journal; only the newest file's end can hold a torn
// last entry (the older one ended where the rotation found it).
void readOneFile(const std::string& path, bool newest, JournalReading& reading) {
    // A file that cannot be read is passed over without being listed in filesRead.
    std::string text;
    if (!platform::readFile(path, text)) {
        return;
    }
    reading.filesRead.push_back(path);
    reading.lastLineTorn = false;
    readJournalLines(text, reading);
    // The torn flag is reset for each file and kept only for the newest one, though an older
    // file's unterminated line still adds to damagedLines.
    reading.lastLineTorn = reading.lastLineTorn && newest;
}

}  // namespace

std::string journalPathBeside(const std::string& settingsPath) {
    return folderPart(settingsPath) + kJournalFileName;
}

std::string olderJournalPath(const std::string& journalPath) {
    return folderPart(journalPath) + kOlderJournalFileName;
}

bool appendJournalLine(const std::string& path, std::uint64_t bound, const std::string& line) {
    std::uint64_t size = 0;
    // With a bound of 1000, a size of 990 and a 20-byte line, the file is rotated first. A missing
    // or empty file is never rotated, so one oversized line still goes in. A failed rotation
    // returns false before anything is appended.
    if (platform::fileSize(path, size) && size > 0 && size + line.size() > bound &&
        !platform::replaceFile(path, olderJournalPath(path))) {
        return false;
    }
    return platform::appendLine(path, line);
}

void readJournalLines(std::string_view text, JournalReading& reading) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // A final piece with no LF is counted damaged and torn even when it would parse, since its
        // end may be missing.
        if (end == std::string_view::npos) {
            ++reading.damagedLines;
            reading.lastLineTorn = true;
            return;
        }
        const std::string_view line = text.substr(start, end - start);
        if (std::optional<JournalEntry> entry = parseJournalEntry(line)) {
            reading.entries.push_back(std::move(*entry));
        } else if (!line.empty() && line != "\r") {
            ++reading.damagedLines;
        }
        start = end + 1;
    }
}

JournalReading readJournal(const std::string& path) {
    JournalReading reading;
    readOneFile(olderJournalPath(path), false, reading);
    readOneFile(path, true, reading);
    return reading;
}
