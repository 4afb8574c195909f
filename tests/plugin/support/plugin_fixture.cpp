#include "support/plugin_fixture.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "cli/command_line.h"
#include "host/message_pump.h"

namespace plugintest {

namespace {

// Long enough for a message already in the queue to be dispatched.
constexpr int kSettleMs = 50;

// Only files directly in the folder are deleted; RemoveDirectoryA then fails if a subfolder
// remains.
void removeFolder(const std::string& folder) {
    for (const std::string& name : folderEntries(folder)) {
        DeleteFileA((folder + "\\" + name).c_str());
    }
    RemoveDirectoryA(folder.c_str());
}

// The counter persists across calls, so names run "parley-plugin-<pid>-1", then "-2", and so on
// until CreateDirectoryA succeeds. GetTempPathA's result ends in a backslash, so the name is
// appended directly.
std::string makeTempFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    for (;;) {
        const std::string folder = std::string(base) + "parley-plugin-" +
                                   std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(++counter);
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
            return folder;
        }
    }
}

// "load" or "unload", whichever the plug-in got last, or "".
std::string lastLifecycleEvent(const host::StandInHost& host) {
    // The walk starts from the newest entry so the later of the two events wins, and request
    // entries are skipped.
    const auto& journal = host.journal();
    for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
        if (!it->isRequest() && (it->name == "load" || it->name == "unload")) {
            return it->name;
        }
    }
    return "";
}

}  // namespace

// Only a leading slash marks a POSIX path: for example, "/tmp/x.dll" becomes "Z:/tmp/x.dll" and
// then "Z:\tmp\x.dll".
std::string windowsPath(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        return path;
    }
    std::string converted = "Z:" + path;
    std::replace(converted.begin(), converted.end(), '/', '\\');
    return converted;
}

std::string pluginDllPath() {
    return windowsPath(PARLEY_PLUGIN_DLL);
}

std::string readFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Streaming the whole buffer in binary mode keeps CR LF pairs as they are, and a file that did
    // not open gives an empty string.
    text << file.rdbuf();
    return text.str();
}

void writeFileText(const std::string& path, const std::string& text) {
    // Any earlier content is truncated, and binary mode writes line breaks exactly as given.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // The "*" pattern also lists "." and "..", which are dropped below; a missing folder gives an
    // empty list.
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Sorting makes the result independent of the file system's listing order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string iniText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

CompanionRun runCompanion(const std::vector<std::string>& args) {
    // argv points into `args`, which lives until the call returns. Standard input is an empty
    // stream.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out, err;
    runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, false);
    return {out.str(), err.str()};
}

std::vector<std::string> settingsLines(int delayMs, const std::vector<Rule>& rules, bool useLogs,
                                       bool useSetResponses) {
    std::vector<std::string> lines = {
        "[Tarvolen]",
        std::string("Use Logs=") + (useLogs ? "1" : "0"),
        "Load On Start=0",
        std::string("Use Set Responses=") + (useSetResponses ? "1" : "0"),
        "Delay=" + std::to_string(delayMs),
        "[Set Responses]",
    };
    // Keys are numbered from 0 in rule order, three per rule. Two rules give message0, response0,
    // exact0, message1, response1, exact1, with the mode written as an integer under "exact".
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const std::string n = std::to_string(i);
        lines.push_back("message" + n + "=" + rules[i].message);
        lines.push_back("response" + n + "=" + rules[i].response);
        lines.push_back("exact" + n + "=" + std::to_string(rules[i].mode));
    }
    return lines;
}

void PluginTest::SetUp() {
    folder_ = makeTempFolder();
}

// The plug-in is unloaded and its library freed while the host still exists; only then is the host
// destroyed and the folder removed.
void PluginTest::TearDown() {
    endPlugin();
    host_.reset();
    removeFolder(folder_);
}

void PluginTest::writeSettings(const std::vector<std::string>& lines) {
    writeFileText(settingsPath(), iniText(lines));
}

// Any earlier plug-in is ended first. A failed load is recorded as a non-fatal test failure, and
// the host is still returned.
host::StandInHost& PluginTest::newHost(host::HostOptions options) {
    endPlugin();
    host_.reset();
    host_ = std::make_unique<host::StandInHost>(std::move(options));
    if (!host_->loadLibrary(pluginDllPath())) {
        ADD_FAILURE() << host_->library().error();
    }
    return *host_;
}

host::StandInHost& PluginTest::loadPlugin(host::HostOptions options) {
    host::StandInHost& h = newHost(std::move(options));
    h.load(folder_.c_str());
    return h;
}

host::StandInHost& PluginTest::startPlugin(host::HostOptions options) {
    host::StandInHost& h = loadPlugin(std::move(options));
    h.start();
    return h;
}

host::StandInHost& PluginTest::startWith(int delayMs, const std::vector<Rule>& rules,
                                         host::HostOptions options) {
    writeSettings(settingsLines(delayMs, rules));
    return startPlugin(std::move(options));
}

void PluginTest::endPlugin() {
    // With no host or no loaded library there is nothing to end, so TearDown can call this again
    // after a test already ended the plug-in.
    if (!host_ || !host_->library().loaded()) {
        return;
    }
    // The journal shows whether "unload" was already delivered, so a test that unloaded the
    // plug-in itself does not trigger a second unload.
    if (lastLifecycleEvent(*host_) != "unload") {
        host_->unload();
    }
    // Queued messages for the plug-in are dispatched before its code is freed.
    host::pumpFor(kSettleMs);
    host_->freeLibrary();
}

std::string replyTo(host::StandInHost& host, const char* contact, const std::string& text,
                    int waitMs, int quietMs) {
    // Counts the sent messages, delivers, waits until at least one more appears or waitMs passes,
    // then pumps quietMs so multi-line replies finish. The result is the last reply, "(null)" for
    // one without text, or "" when nothing was sent.
    const std::size_t before = host.sent().size();
    host.deliverIncoming(kNetwork, kConnection, contact, text.c_str());
    host.waitForSent(before + 1, waitMs);
    host::pumpFor(quietMs);
    return host.sent().size() > before ? host.sent().back().text.value_or("(null)") : "";
}

}  // namespace plugintest
