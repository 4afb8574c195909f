// Profile (INI) files through the Win32 profile functions themselves.
#include "platform/profile.h"

#include <windows.h>

#include <vector>

namespace platform {

// A zero size returns an empty string without calling the API, which would then have no room even
// for the terminating NUL.
std::string readProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& fallback,
                              std::size_t bufferSize) {
    if (bufferSize == 0) {
        return std::string();
    }
    std::vector<char> buffer(bufferSize);
    // The returned count excludes the terminating NUL, and a value too long for the buffer comes
    // back cut; readWholeProfileString spots that by its length and retries larger.
    const DWORD length =
        GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                 static_cast<DWORD>(bufferSize), path.c_str());
    return std::string(buffer.data(), length);
}

bool writeProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str()) !=
           FALSE;
}

}  // namespace platform
