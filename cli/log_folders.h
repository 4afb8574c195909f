// What a folder list holds, looked at through the same directory search the
// plug-in's ingestion uses, so that the companion can say why a folder adds
// nothing to the learned database. Reads only; values, no ownership.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The entries the ingestion searches, in list order, without the empty ones it
// skips ("a;;b" gives "a" and "b"; a missing final ';' changes nothing).
std::vector<std::string> logFolderEntries(const std::string& list);

struct LogFolderContents {
    bool listable = false;            // the folder exists and can be listed
    std::size_t logFiles = 0;         // names the search for "*.log" gives
    std::size_t foldersWithLogs = 0;  // subfolders that hold a .log file themselves
};

// Looks into `folder` as written (a relative one from the current folder, as
// the plug-in does). A folder that cannot be listed gives listable false and
// zero counts.
LogFolderContents inspectLogFolder(const std::string& folder);

// One sentence saying why `folder` adds no pair ("cannot read the log folder
// ..."), or "" when it holds a .log file.
std::string logFolderProblem(const std::string& folder, const LogFolderContents& contents);

// Whether the ingestion would read `folder` from the current folder: neither a
// drive ("C:"), nor a leading '\' or '/' anchors it.
bool isRelativeFolder(const std::string& folder);
