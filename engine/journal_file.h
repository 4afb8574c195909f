// The reply journal on disk: "parleymatic-journal.log" beside the settings
// file, one entry a line (engine/journal_entry.h), and its one older
// generation "parleymatic-journal.1.log".
//
// Each entry is one append of one line (platform::appendLine), so a crash
// tears at most the entry being written, and the next entry still starts a
// line of its own. The file is bounded: when an entry would take it past the
// bound, the file is first renamed to the older name (replacing the older
// file there) and a new file begins; the two files together hold at most
// twice the bound (or one entry more, when an entry alone is larger).
//
// Nothing here throws; failures are results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/journal_entry.h"

inline constexpr char kJournalFileName[] = "parleymatic-journal.log";
inline constexpr char kOlderJournalFileName[] = "parleymatic-journal.1.log";

// The journal beside the settings file `settingsPath` (Windows-style; its
// folder is everything before the last '\' or '/', the current folder when
// there is none).
std::string journalPathBeside(const std::string& settingsPath);
// The older generation of the journal at `journalPath`, in the same folder.
std::string olderJournalPath(const std::string& journalPath);

// Appends `line` (one formatted entry) to the journal at `path`, first moving
// the file to olderJournalPath when it holds something and `line` would take
// it past `bound` bytes. False, writing nothing, when the file cannot be
// moved or appended to (locked, a read-only folder, a folder in its place).
bool appendJournalLine(const std::string& path, std::uint64_t bound, const std::string& line);

// What reading a journal found.
struct JournalReading {
    std::vector<JournalEntry> entries;   // the older file's first, each file in order
    std::vector<std::string> filesRead;  // the files that were there and read
    std::size_t damagedLines = 0;        // lines skipped: cut short, edited, not entries
    bool lastLineTorn = false;           // the newest file ends in a line without its line end
};

// The entries of one file's text, appended to `reading`: damaged lines are
// counted, and a last line without its LF is torn.
void readJournalLines(std::string_view text, JournalReading& reading);

// Reads the journal at `path` and its older generation. Missing files read
// as empty.
JournalReading readJournal(const std::string& path);
