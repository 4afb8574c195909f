// A folder of its own under the system's temporary directory for one test,
// removed with everything in it when the TempFolder goes out of scope.
#pragma once

#include <filesystem>
#include <string>

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder as the system spells it; usable in a folder list on every OS.
    std::string path() const { return root_.string(); }
    // Creates the folder `name` (and its parents) inside this one; returns its path.
    std::string makeFolder(const std::string& name) const;
    // Writes `contents` byte for byte into the file `name` inside this folder,
    // creating the folders on the way; returns the file's path.
    std::string writeFile(const std::string& name, const std::string& contents) const;

  private:
    std::filesystem::path root_;
};
