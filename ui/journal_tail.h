// The newest entries of the reply journal (engine/journal_file.h), read for
// the journal window: only the last part of each of the rotation's two files
// is read, so a journal of any size (up to a gigabyte a file) costs the same
// bounded time and memory; a file another program holds locked is named, not
// waited for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/journal_file.h"

struct JournalTail {
    JournalReading reading;               // entries oldest first, as read
    std::vector<std::string> unreadable;  // files there but not readable (locked)
    bool olderLeftOut = false;            // the files hold older entries not read
};

// The bytes read from the end of each file at most.
inline constexpr std::uint64_t kJournalTailBytes = 4u * 1024 * 1024;

// Reads the last `tailBytes` bytes of the journal at `path` and of its older
// generation (older first). A read that starts inside a file drops the first,
// partial line. Missing files read as empty.
JournalTail readJournalTail(const std::string& path, std::uint64_t tailBytes);
