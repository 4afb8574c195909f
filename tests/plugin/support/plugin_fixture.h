// What every plug-in test shares: the plug-in DLL under test, a temporary
// folder that serves as the plug-in's directory, a settings file written into
// it, and a stand-in host that loads the DLL afresh for each test (FreeLibrary
// and LoadLibrary again, so the plug-in's static objects start empty).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/stand_in_host.h"

namespace plugintest {

// The identity every request and the PluginInfo record carry.
inline constexpr char kGuid[] = "3F9A6C12-7D4E-4B85-9C2F-6E1B8A0D5F47";
inline constexpr char kPageName[] = "Tarvolen Parleymatic";
inline constexpr char kSiteAddress[] = "http://www.tarvolen.example/";
inline constexpr char kPluginPageAddress[] = "http://www.tarvolen.example/parleymatic/";
inline constexpr char kNetwork[] = "NET-A";
inline constexpr int kConnection = 7;

// A Windows path for a path the build gives in POSIX form ("/a/b" gives
// "Z:\a\b", Wine's drive for the root); other paths come back unchanged.
std::string windowsPath(const std::string& path);
std::string pluginDllPath();

// Text of a whole file, or "" when it cannot be read.
std::string readFileText(const std::string& path);
void writeFileText(const std::string& path, const std::string& text);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> folderEntries(const std::string& folder);

// A settings file whose lines are joined with CR LF: "[Tarvolen]", the given
// "Key=Value" lines and so on.
std::string iniText(const std::vector<std::string>& lines);

// What the companion prints for `parley ARGS...` (args[0] is "parley"):
// its standard output, then its standard error.
struct CompanionRun {
    std::string out;
    std::string err;
};
CompanionRun runCompanion(const std::vector<std::string>& args);

// One set response as the settings file stores it: the response's line breaks
// written as the four characters backslash, 'r', backslash, 'n'.
struct Rule {
    std::string message;
    std::string response;
    int mode = 0;
};

// A settings file with the given delay per byte, switches and set responses.
std::vector<std::string> settingsLines(int delayMs, const std::vector<Rule>& rules,
                                       bool useLogs = false, bool useSetResponses = true);

class PluginTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The plug-in's folder for this test, and its settings file.
    const std::string& folder() const { return folder_; }
    std::string settingsPath() const { return folder_ + "\\tarvolenvoq.ini"; }
    void writeSettings(const std::vector<std::string>& lines);

    // A new host with the DLL loaded afresh; nothing sent yet.
    host::StandInHost& newHost(host::HostOptions options = {});
    // newHost, then "load" with this test's folder.
    host::StandInHost& loadPlugin(host::HostOptions options = {});
    // loadPlugin, then "start".
    host::StandInHost& startPlugin(host::HostOptions options = {});
    // A settings file with this delay and these rules, then startPlugin.
    host::StandInHost& startWith(int delayMs, const std::vector<Rule>& rules,
                                 host::HostOptions options = {});
    // "unload" (if not done yet), a short pump so that nothing of the plug-in
    // is left in the message queue, then FreeLibrary.
    void endPlugin();
    host::StandInHost& host() { return *host_; }

  private:
    std::string folder_;
    std::unique_ptr<host::StandInHost> host_;
};

// Index of the last entry of the host's journal: record it before an action
// to look at what the action did.
inline std::size_t mark(const host::StandInHost& host) {
    return host.journal().size();
}

// Delivers `text` from `contact` and gives the text of the last reply sent
// within `waitMs` (then `quietMs` more for later lines), or "" for none.
std::string replyTo(host::StandInHost& host, const char* contact, const std::string& text,
                    int waitMs, int quietMs);

}  // namespace plugintest
