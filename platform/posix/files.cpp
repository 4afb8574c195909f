// Files and folders on POSIX, behaving as the Win32 calls do where the portable
// code can tell: backslashes are directory separators, a search pattern's last
// part is matched without regard to case, and a search gives "." and ".." first
// (when the pattern takes them) and then the names in byte order, so that runs
// repeat whatever order the file system keeps.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace platform {
namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Windows wildcards: '*' any run of characters, '?' any one; case ignored.
bool matchesPattern(const char* name, const char* pattern) {
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && lowerAscii(*pattern) == lowerAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

bool isDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

// "." and ".." before every other name, the rest in byte order.
bool searchOrder(const std::string& a, const std::string& b) {
    if (isDotEntry(a) != isDotEntry(b)) {
        return isDotEntry(a);
    }
    return a < b;
}

int openForReading(const std::string& path) {
    int fd;
    do {
        fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool syncFile(const std::string& nativeName, int flags) {
    const int fd = ::open(nativeName.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

std::string parentFolder(const std::string& nativeName) {
    const std::size_t slash = nativeName.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : nativeName.substr(0, slash);
}

}  // namespace

struct DirectorySearch::State {
    std::vector<std::string> names;
    std::size_t next = 0;
};

DirectorySearch::DirectorySearch(const std::string& pattern) : state_(new State) {
    const std::string native = nativePath(pattern);
    const std::size_t slash = native.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);
    if (mask == "*.*") {
        mask = "*";  // Windows reads "*.*" as every name
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (matchesPattern(entry->d_name, mask.c_str())) {
            state_->names.emplace_back(entry->d_name);
        }
    }
    ::closedir(dir);
    std::sort(state_->names.begin(), state_->names.end(), searchOrder);
}

DirectorySearch::~DirectorySearch() = default;

bool DirectorySearch::next(std::string& name) {
    if (state_->next >= state_->names.size()) {
        return false;
    }
    name = state_->names[state_->next++];
    return true;
}

struct FileReader::State {
    int fd = -1;
};

FileReader::FileReader(const std::string& path) : state_(new State) {
    const int fd = openForReading(path);
    if (fd < 0) {
        return;
    }
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        state_->fd = fd;
    } else {
        ::close(fd);
    }
}

FileReader::~FileReader() {
    if (state_->fd >= 0) {
        ::close(state_->fd);
    }
}

bool FileReader::isOpen() const {
    return state_->fd >= 0;
}

long FileReader::read(char* buffer, std::size_t size) {
    if (state_->fd < 0) {
        return -1;
    }
    for (;;) {
        const ssize_t n = ::read(state_->fd, buffer, size);
        if (n >= 0) {
            return static_cast<long>(n);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

bool writeFile(const std::string& path, const std::string& contents) {
    const int fd = ::open(nativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            ok = false;
        }
    }
    return ::close(fd) == 0 && ok;
}

namespace {

// Whether the regular file open as `fd` ends with LF (or is empty).
bool endsWithLineEnd(int fd, off_t size) {
    char byte = '\n';
    return size == 0 || ::pread(fd, &byte, 1, size - 1) != 1 || byte == '\n';
}

// Writes `text` whole at the file's end (the descriptor is in append mode);
// one write call unless the system takes part of it.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool appendLine(const std::string& path, const std::string& line) {
    const int fd = ::open(nativePath(path).c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        ok = writeAll(fd, endsWithLineEnd(fd, info.st_size) ? line : "\n" + line);
    }
    return ::close(fd) == 0 && ok;
}

bool fileSize(const std::string& path, std::uint64_t& size) {
    size = 0;
    struct stat info;
    if (::stat(nativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool pathExists(const std::string& path) {
    struct stat info;
    return ::stat(nativePath(path).c_str(), &info) == 0;
}

bool replaceFile(const std::string& source, const std::string& target) {
    const std::string from = nativePath(source);
    const std::string to = nativePath(target);
    // The new contents must be on disk before the name points at them, or a
    // crash right after the rename could leave an empty file under the old name.
    if (!syncFile(from, O_RDONLY)) {
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    syncFile(parentFolder(to), O_RDONLY | O_DIRECTORY);  // makes the rename itself durable
    return true;
}

bool deleteFile(const std::string& path) {
    return ::unlink(nativePath(path).c_str()) == 0;
}

std::string nativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

std::string fullPath(const std::string& path) {
    const std::string native = nativePath(path);
    if (!native.empty() && native.front() == '/') {
        return path;
    }
    std::vector<char> folder(4096);
    if (::getcwd(folder.data(), folder.size()) == nullptr) {
        return path;
    }
    return std::string(folder.data()) + "/" + path;
}

}  // namespace platform
