// Profile (INI) files: the only way the portable code reads and writes the
// settings file. The win32 build calls GetPrivateProfileStringA and
// WritePrivateProfileStringA; the native build has its own implementation with
// the same rules (platform/posix/profile.cpp), checked against Wine's by one
// table of cases.
//
// Paths are Windows-style ("C:\dir\file.ini"); the POSIX side reads each
// backslash as a directory separator.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The value of `key` in `section` of the file at `path`, or `fallback` when the
// file, the section or the key is missing. Values longer than bufferSize - 1
// bytes are cut to bufferSize - 1 bytes, as a read into a buffer of that size.
std::string readProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& fallback,
                              std::size_t bufferSize = 2048);

// The same value read whole, whatever its length: read into a buffer that
// grows until the value fits with room to spare (a value cut by the buffer
// ends within two bytes of its end), at most until the buffer is larger than
// the file, which no value of it can pass.
std::string readWholeProfileString(const std::string& path, const std::string& section,
                                   const std::string& key, const std::string& fallback);

// Sets `key` in `section` to `value`, creating the file and the section where
// needed. False when the file cannot be written.
bool writeProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace platform
