// The file helpers built on FileReader alone, the same on every system.
#include "platform/files.h"

namespace platform {

bool readFile(const std::string& path, std::string& contents) {
    constexpr std::size_t kReadBlockSize = 1 << 16;
    contents.clear();
    FileReader file(path);
    if (!file.isOpen()) {
        return false;
    }
    std::size_t size = 0;
    for (;;) {
        contents.resize(size + kReadBlockSize);
        const long n = file.read(&contents[size], kReadBlockSize);
        if (n <= 0) {
            contents.resize(n == 0 ? size : 0);
            return n == 0;
        }
        size += static_cast<std::size_t>(n);
    }
}

}  // namespace platform
