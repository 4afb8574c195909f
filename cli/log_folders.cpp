/*
 * Says why a folder of the list adds nothing. inspectLogFolder lists the folder through
 * platform::DirectorySearch, counting its own .log names and the direct subfolders that hold some.
 * logFolderProblem turns those counts into one sentence. logFolderEntries hands the splitting to
 * splitFolderList, so the entries checked are split by that same function. Nothing is written, and
 * the results are plain values.
 */
#include "cli/log_folders.h"

#include <cctype>

#include "engine/bot.h"
#include "engine/ingestion.h"
#include "platform/files.h"

namespace {

constexpr const char* kEveryName = "\\*";
constexpr const char* kLogFiles = "\\*.log";

bool isDotEntry(const std::string& name) {
    return name == "." || name == "..";
}

// Counts every name the "*.log" pattern matches. A folder whose search yields nothing counts 0.
std::size_t countLogFiles(const std::string& folder) {
    platform::DirectorySearch search(folder + kLogFiles);
    std::size_t count = 0;
    for (std::string name; search.next(name);) {
        ++count;
    }
    return count;
}

}  // namespace

std::vector<std::string> logFolderEntries(const std::string& list) {
    return splitFolderList(list);
}

LogFolderContents inspectLogFolder(const std::string& folder) {
    LogFolderContents contents;
    // A folder that can be listed gives at least "." and "..": the ingestion
    // itself cannot tell a missing folder from one without logs.
    platform::DirectorySearch search(folder + kEveryName);
    std::string name;
    if (!search.next(name)) {
        return contents;
    }
    contents.listable = true;
    contents.logFiles = countLogFiles(folder);
    do {
        // Only one level is looked into. Each entry but the two dot entries is searched for .log
        // names of its own.
        if (!isDotEntry(name) && countLogFiles(folder + "\\" + name) > 0) {
            ++contents.foldersWithLogs;
        }
    } while (search.next(name));
    return contents;
}

std::string logFolderProblem(const std::string& folder, const LogFolderContents& contents) {
    const std::string quoted = "\"" + folder + "\"";
    if (!contents.listable) {
        return "cannot read the log folder " + quoted;
    }
    // A single .log at the top level means no problem, whatever the subfolders hold.
    if (contents.logFiles > 0) {
        return "";
    }
    if (contents.foldersWithLogs == 0) {
        return "the log folder " + quoted + " holds no .log file";
    }
    return "the log folder " + quoted + " holds no .log file, and subfolders are not searched; " +
           std::to_string(contents.foldersWithLogs) +
           (contents.foldersWithLogs == 1 ? " of them holds" : " of them hold") +
           " logs: name each in the list, separated by ';'";
}

bool isRelativeFolder(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    if (folder[0] == '\\' || folder[0] == '/') {
        return false;
    }
    // Only a letter followed by ':' counts as a drive: "D:\logs" and "/var/logs" give false,
    // "logs\old" gives true.
    const bool drive = folder.size() >= 2 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
                       folder[1] == ':';
    return !drive;
}
