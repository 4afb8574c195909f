// Files and folders as the portable code sees them: the directory search of
// chat-log ingestion, whole-file reads and the one-step replacement that keeps
// the settings file whole. Win32 in platform/win32, POSIX in platform/posix.
//
// Paths are Windows-style; the POSIX side reads each backslash as '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A directory search for a pattern "folder\*.ext" (FindFirstFileA/FindNextFileA/
// FindClose). Names come in the order the system gives them; the POSIX side sorts
// them by bytes so that runs repeat, and gives "." and ".." first, as Windows does
// for a folder that is not a drive's root. Closed by the destructor.
class DirectorySearch {
  public:
    explicit DirectorySearch(const std::string& pattern);
    ~DirectorySearch();
    DirectorySearch(const DirectorySearch&) = delete;
    DirectorySearch& operator=(const DirectorySearch&) = delete;

    // The next entry's name (files and folders alike); false when none is left
    // or the search found nothing.
    bool next(std::string& name);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// A file opened for reading from start to end in blocks (CreateFileA/ReadFile;
// open/read). Only a regular file opens: a folder does not. Closed by the
// destructor.
class FileReader {
  public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool isOpen() const;
    // Reads up to `size` bytes into `buffer`: how many came, 0 at the end of
    // the file, -1 when reading failed.
    long read(char* buffer, std::size_t size);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads the whole file into `contents` in large blocks. False when it cannot be
// opened or read (a folder, a missing file); `contents` is then empty.
bool readFile(const std::string& path, std::string& contents);

// Creates the file (or empties the one there) and writes `contents` whole.
// False when it could not be created or any part could not be written (a full
// disk, a file-size limit); the file may then hold a part of `contents`.
bool writeFile(const std::string& path, const std::string& contents);

// True when something (a file or a folder) exists under `path`, whether or not
// it can be read.
bool pathExists(const std::string& path);

// Replaces `target` by `source` in one step (MoveFileEx with replace-existing and
// write-through; rename on POSIX): afterwards `target` is either the old file or
// the whole new one. False when the move failed; `target` is then unchanged.
bool replaceFile(const std::string& source, const std::string& target);

// Appends `line` (which carries its own line end) to the file at `path`,
// creating the file when there is none, in one write call: a crash or kill
// tears at most this line. When the file's last byte is not LF (a line torn
// by an earlier crash), an LF goes first, in the same write, so that `line`
// starts a line of its own. Other programs may read, write, rename or delete
// the file meanwhile. False when it cannot be opened (held open without
// sharing, a read-only folder, a folder under that name) or not all was
// written.
bool appendLine(const std::string& path, const std::string& line);

// The size in bytes of the regular file at `path`; false, with `size` 0, when
// there is none or its size cannot be asked.
bool fileSize(const std::string& path, std::uint64_t& size);

// Deletes a file; false when it did not exist or could not be deleted.
bool deleteFile(const std::string& path);

// A path as the host system spells it (backslashes become '/' on POSIX).
std::string nativePath(const std::string& path);

// `path` made whole from the current folder (GetFullPathNameA; the current
// folder joined on POSIX), so that a file named without a folder is the one in
// the current folder: the Win32 profile functions look for such a name in the
// Windows folder. `path` itself when that fails.
std::string fullPath(const std::string& path);

}  // namespace platform
