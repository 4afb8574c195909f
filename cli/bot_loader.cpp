#include "cli/bot_loader.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

// The plug-in reads its settings from "<directory>\tarvolenvoq.ini" and nothing
// else; the companion accepts a file of any name by placing a copy under that
// name in a folder of its own.
constexpr const char* kSettingsFileName = "tarvolenvoq.ini";

// A new, empty folder under the system's temporary folder, removed with its
// contents when the object goes. path() is empty when none could be made.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code error;
        const fs::path base = fs::temp_directory_path(error);
        if (error) {
            return;
        }
        // The clock makes names differ between runs; create_directory refuses a
        // name that exists, so two runs never share a folder.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (unsigned attempt = 0; attempt < kAttempts; ++attempt) {
            fs::path candidate = base / ("parley-" + std::to_string(stamp + attempt));
            if (fs::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }

  private:
    static constexpr unsigned kAttempts = 100;
    fs::path path_;
};

bool writeWholeFile(const fs::path& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    file.close();
    return !file.fail();
}

// Loads `file` (or, when `file` is null, nothing: the defaults) through
// Bot::loadSettings, so that every rule of the settings file applies unchanged.
void loadSettingsFile(const std::string* file, Bot& bot, std::ostream& err) {
    ScratchFolder folder;
    if (file != nullptr) {
        std::string contents;
        if (!platform::readFile(*file, contents)) {
            err << "parley: cannot read the settings file \"" << *file
                << "\"; using the defaults\n";
        } else if (folder.path().empty() ||
                   !writeWholeFile(folder.path() / kSettingsFileName, contents)) {
            err << "parley: cannot copy the settings file \"" << *file
                << "\" to a temporary folder; using the defaults\n";
        }
    }
    // With no folder at all, a name that exists nowhere still gives the defaults.
    bot.loadSettings(folder.path().empty() ? std::string("parley-no-settings")
                                           : folder.path().string());
}

// The entries loadLogs searches, without the empty ones it skips.
std::vector<std::string> folderEntries(std::string list) {
    if (!list.empty() && list.back() != ';') {
        list += ';';
    }
    std::vector<std::string> entries;
    for (const std::string& entry : splitFolderList(list)) {
        if (!entry.empty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

// A folder that can be listed gives at least "." and ".."; the ingestion itself
// cannot tell a missing folder from one without logs, so the companion looks.
bool folderCanBeListed(const std::string& folder) {
    platform::DirectorySearch search(folder + "\\*");
    std::string name;
    return search.next(name);
}

void reportUnreadableFolders(const std::string& list, std::ostream& err) {
    for (const std::string& folder : folderEntries(list)) {
        if (!folderCanBeListed(folder)) {
            err << "parley: cannot read the log folder \"" << folder << "\"\n";
        }
    }
}

}  // namespace

void loadBot(const CompanionOptions& options, Bot& bot, std::ostream& err) {
    loadSettingsFile(options.hasSettingsFile ? &options.settingsFile : nullptr, bot, err);
    for (const std::string& warning : bot.replyOptions().warnings)
        err << "parley: settings: " << warning << "\n";
    if (options.hasLogFolders) {
        bot.setLogFolders(options.logFolders);
        bot.setUseLogs(true);
    }
    if (bot.useLogs()) {
        reportUnreadableFolders(bot.logFolders(), err);
        bot.loadLogs();
    }
}
