// Files and folders through the Win32 API.
#include "platform/files.h"

#include <windows.h>

#include <algorithm>

namespace platform {
namespace {

// One ReadFile call asks for at most this much.
constexpr DWORD kReadBlockSize = 1 << 16;

// The profile functions keep parsed files in a cache; three null arguments
// make them drop a file's entry, so that the next read sees what is on disk
// now rather than what they last wrote under that name.
void forgetCachedProfile(const std::string& path) {
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());
}

}  // namespace

struct DirectorySearch::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA found{};
    bool pending = false;  // `found` holds an entry not yet handed out
};

DirectorySearch::DirectorySearch(const std::string& pattern) : state_(new State) {
    state_->handle = FindFirstFileA(pattern.c_str(), &state_->found);
    state_->pending = state_->handle != INVALID_HANDLE_VALUE;
}

DirectorySearch::~DirectorySearch() {
    if (state_->handle != INVALID_HANDLE_VALUE) {
        FindClose(state_->handle);
    }
}

bool DirectorySearch::next(std::string& name) {
    if (!state_->pending) {
        return false;
    }
    name = state_->found.cFileName;
    state_->pending = FindNextFileA(state_->handle, &state_->found) != FALSE;
    return true;
}

struct FileReader::State {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

FileReader::FileReader(const std::string& path) : state_(new State) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open. The messenger
    // may go on writing the file meanwhile.
    state_->handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

FileReader::~FileReader() {
    if (state_->handle != INVALID_HANDLE_VALUE) {
        CloseHandle(state_->handle);
    }
}

bool FileReader::isOpen() const {
    return state_->handle != INVALID_HANDLE_VALUE;
}

long FileReader::read(char* buffer, std::size_t size) {
    if (state_->handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    DWORD read = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, kReadBlockSize));
    if (!ReadFile(state_->handle, buffer, wanted, &read, nullptr)) {
        return -1;
    }
    return static_cast<long>(read);
}

bool replaceFile(const std::string& source, const std::string& target) {
    const bool moved = MoveFileExA(source.c_str(), target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (moved) {
        forgetCachedProfile(source);
        forgetCachedProfile(target);
    }
    return moved;
}

bool writeFile(const std::string& path, const std::string& contents) {
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    forgetCachedProfile(path);
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < contents.size()) {
        const DWORD block =
            static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1 << 20));
        DWORD written = 0;
        ok = WriteFile(file, contents.data() + done, block, &written, nullptr) != FALSE &&
             written > 0;
        done += written;
    }
    return CloseHandle(file) != FALSE && ok;
}

namespace {

// Whether the file open in `file` ends with LF (or is empty): the last byte is
// read where the file ends now.
bool endsWithLineEnd(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart == 0) {
        return true;
    }
    LARGE_INTEGER last{};
    last.QuadPart = size.QuadPart - 1;
    char byte = '\n';
    DWORD read = 0;
    if (!SetFilePointerEx(file, last, nullptr, FILE_BEGIN) ||
        !ReadFile(file, &byte, 1, &read, nullptr) || read != 1) {
        return true;
    }
    return byte == '\n';
}

}  // namespace

bool appendLine(const std::string& path, const std::string& line) {
    // Shared for reading, writing and deleting, so that a reader, and the
    // rename that starts a new file, never find it locked by us.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::string text = endsWithLineEnd(file) ? line : "\n" + line;
    LARGE_INTEGER end{};
    DWORD written = 0;
    const bool ok =
        text.size() <= MAXDWORD && SetFilePointerEx(file, end, nullptr, FILE_END) &&
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != FALSE &&
        written == text.size();
    return CloseHandle(file) != FALSE && ok;
}

bool fileSize(const std::string& path, std::uint64_t& size) {
    size = 0;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

bool pathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool deleteFile(const std::string& path) {
    const bool deleted = DeleteFileA(path.c_str()) != FALSE;
    if (deleted) {
        forgetCachedProfile(path);
    }
    return deleted;
}

std::string nativePath(const std::string& path) {
    return path;
}

std::string fullPath(const std::string& path) {
    const DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return path;
    }
    std::string full(size, '\0');
    const DWORD length = GetFullPathNameA(path.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size) {
        return path;
    }
    full.resize(length);
    return full;
}

}  // namespace platform
