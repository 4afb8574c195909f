/*
 * Picks the settings file a command reads: locateSettingsFile takes the named file, or else the
 * one in the current folder, then has unusableReason check it and reports on `err`.
 */
#include "cli/settings_location.h"

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "settings/settings_file.h"

namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(platform::nativePath(path), error);
}

std::string currentFolder() {
    std::error_code error;
    return fs::current_path(error).string();
}

// Says why `path` cannot be read as the settings file, or "" when it can be.
std::string unusableReason(const std::string& path) {
    // A folder also exists, so this test must come before the existence test to get its own
    // message.
    if (isFolder(path)) {
        return "cannot read the settings file \"" + path +
               "\": it is a folder; name the file itself, such as " +
               (fs::path(platform::nativePath(path)) / kSettingsFileName).string();
    }
    if (!platform::pathExists(path)) {
        return "cannot read the settings file \"" + path + "\": there is no such file";
    }
    return "";
}

}  // namespace

bool locateSettingsFile(CompanionOptions& options, std::ostream& err) {
    const bool named = options.hasSettingsFile;
    if (!named) {
        // With no file here, options stay unchanged and every setting keeps its default.
        if (!platform::pathExists(kSettingsFileName)) {
            return true;
        }
        options.hasSettingsFile = true;
        options.settingsFile = kSettingsFileName;
    }
    // A found current-folder entry is checked too: a folder with that name fails here.
    const std::string reason = unusableReason(options.settingsFile);
    if (!reason.empty()) {
        err << "parley: " << reason << "\n";
        return false;
    }
    // Only a file found by default is announced; a named one is not.
    if (!named) {
        err << "parley: settings: " << kSettingsFileName << " in the current folder ("
            << currentFolder() << ")\n";
    }
    return true;
}
