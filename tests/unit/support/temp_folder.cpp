/*
 * Creates a uniquely named folder under the temporary directory, removes it with everything in it
 * on destruction, and makes folders and files inside it.
 */
#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // Several test programs may run at once: the clock and a counter keep the
    // names apart.
    static std::atomic<unsigned> serial{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::error_code error;
    // create_directories returns false when the folder already exists; the serial then changes the
    // name, for up to 100 tries.
    for (int attempt = 0; attempt < 100; ++attempt) {
        root_ = fs::temp_directory_path() /
                ("parley-unit-" + std::to_string(ticks) + "-" + std::to_string(serial++));
        if (fs::create_directories(root_, error)) {
            break;
        }
    }
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code form keeps the destructor from throwing.
    fs::remove_all(root_, error);
}

std::string TempFolder::makeFolder(const std::string& name) const {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    return folder.string();
}

std::string TempFolder::writeFile(const std::string& name, const std::string& contents) const {
    const fs::path file = root_ / name;
    // Parent folders are created first, so `name` may include subfolders.
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file.string();
}
