/*
 * Reads the end of each of the journal's two rotation files into one JournalTail, the older file
 * first, so that entries come out oldest first. readFileEnd opens a file, shared with other
 * handles, and reads at most `tailBytes` from its end. readOne sorts the result into missing,
 * unreadable or read; when the read began mid-file it drops the partial first line, then feeds the
 * rest to readJournalLines, which adds to the shared reading.
 */
#include "ui/journal_tail.h"

#include <windows.h>

namespace {

// How one file read: missing, unreadable, or its last bytes.
enum class FileRead { Missing, Unreadable, Read };

std::uint64_t sizeOf(HANDLE file) {
    LARGE_INTEGER size = {};
    // A failed size query counts as 0, so that file then yields an empty text.
    return GetFileSizeEx(file, &size) ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// The last `tailBytes` bytes of `path` into `text`; `cut` when the file is
// longer.
FileRead readFileEnd(const std::string& path, std::uint64_t tailBytes, std::string& text,
                     bool& cut) {
    // Sharing read, write and delete lets the file open while another handle writes to it, renames
    // it or deletes it.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Only a missing file or folder counts as missing; any other failure, such as a sharing
        // violation, is reported as unreadable.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? FileRead::Missing
                   : FileRead::Unreadable;
    }
    const std::uint64_t size = sizeOf(file);
    cut = size > tailBytes;
    LARGE_INTEGER start = {};
    // Example: a 10 MB file with a 4 MB tail is read from 6 MB in; a 3 MB file is read whole from
    // offset 0.
    start.QuadPart = static_cast<LONGLONG>(cut ? size - tailBytes : 0);
    text.assign(static_cast<std::size_t>(cut ? tailBytes : size), '\0');
    DWORD got = 0;
    const bool read =
        SetFilePointerEx(file, start, nullptr, FILE_BEGIN) &&
        (text.empty() || ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &got, nullptr));
    CloseHandle(file);
    // Keeps only the bytes that actually arrived, so a short read leaves no trailing zeros.
    text.resize(got);
    return read ? FileRead::Read : FileRead::Unreadable;
}

void readOne(const std::string& path, std::uint64_t tailBytes, JournalTail& tail) {
    std::string text;
    bool cut = false;
    switch (readFileEnd(path, tailBytes, text, cut)) {
        case FileRead::Missing:
            return;
        case FileRead::Unreadable:
            tail.unreadable.push_back(path);
            return;
        case FileRead::Read:
            break;
    }
    std::size_t from = 0;
    if (cut) {
        // The read began inside an entry: the entries before it are older.
        from = text.find('\n');
        // With no newline in the tail, the whole text is one torn entry and nothing is parsed.
        from = from == std::string::npos ? text.size() : from + 1;
        tail.olderLeftOut = true;
    }
    tail.reading.filesRead.push_back(path);
    tail.reading.lastLineTorn = false;  // only the newest file's end counts
    readJournalLines(std::string_view(text).substr(from), tail.reading);
}

}  // namespace

JournalTail readJournalTail(const std::string& path, std::uint64_t tailBytes) {
    JournalTail tail;
    // The older generation goes first so that its entries come before the current file's in the
    // shared reading.
    readOne(olderJournalPath(path), tailBytes, tail);
    readOne(path, tailBytes, tail);
    return tail;
}
