// Profile values read whole, on either system's profile functions.
#include "platform/profile.h"

#include <cstdint>

#include "platform/files.h"

namespace platform {
namespace {

constexpr std::size_t kFirstBuffer = 2048;
// A value that ends this close to its buffer's end may have been cut: a read
// stops one byte short of the buffer, and a quoted value one more.
constexpr std::size_t kCutMargin = 3;

}  // namespace

std::string readWholeProfileString(const std::string& path, const std::string& section,
                                   const std::string& key, const std::string& fallback) {
    std::uint64_t fileBytes = 0;
    fileSize(path, fileBytes);
    for (std::size_t size = kFirstBuffer;; size *= 2) {
        std::string value = readProfileString(path, section, key, fallback, size);
        if (value.size() + kCutMargin <= size || size > fileBytes + fallback.size() + kCutMargin) {
            return value;
        }
    }
}

}  // namespace platform
