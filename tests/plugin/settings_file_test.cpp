// The settings file in the plug-in's folder, through the real profile
// functions: read at "load", written afresh at "unload".
#include <gtest/gtest.h>

#include <windows.h>

#include <sstream>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// Upper bound, in milliseconds, for waiting on the two replies to be sent.
constexpr int kWaitMs = 15000;

// "(missing)" comes back for an absent key, so it can be told apart from a key written with an
// empty value; values are cut at 4095 characters.
std::string profileValue(const std::string& path, const char* section, const char* key) {
    char value[4096] = {};
    GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, path.c_str());
    return value;
}

// The keys of a section in the order the file holds them.
std::vector<std::string> keysInOrder(const std::string& text, const std::string& section) {
    // Reads the raw text, because only the text shows the order in which the keys were written.
    std::vector<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        // Drops the '\r' of CRLF line ends, so the "[Tarvolen]" header compares equal.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            // Any header line switches the section, and only an exact match turns `inside` on.
            inside = line == "[" + section + "]";
        } else if (inside && line.find('=') != std::string::npos) {
            // The key is everything before the first '='.
            keys.push_back(line.substr(0, line.find('=')));
        }
    }
    return keys;
}

using SettingsFileTest = PluginTest;

TEST_F(SettingsFileTest, SettingsAreReadAtLoadAndWrittenAfreshAtUnload) {
    // Added By Hand and Other Section are not keys the plug-in writes, so after unload they are
    // expected to be gone.
    writeSettings({
        "[Tarvolen]",
        "Use Logs=0",
        "Load On Start=0",
        "Use Set Responses=1",
        "Response Count=5",
        "Append Text=]",
        "Prepend Text=[",
        "Curse Count=2",
        "Delay=3",
        "Folder=C:\\logs;D:\\more logs",
        "Added By Hand=1",
        "[Set Responses]",
        "message0=hello",
        "response0=Hi %n\\r\\nHow are you?",
        "exact0=0",
        "message1=bye",
        "response1=/me waves",
        "exact1=1",
        "[Other Section]",
        "key=value",
    });
    host::StandInHost& h = startPlugin();
    // The list entry whose data is "lb"; clicking it below turns Use Logs on.
    const host::ListEntryState* logBot = h.entryWithData("lb");
    ASSERT_NE(logBot, nullptr);

    // Read at load: rules, prefix, suffix and delay answer this message.
    const double delivered = host::nowMs();
    // The rule's response holds a literal backslash-r backslash-n, which splits the reply into two
    // sends. Each send is wrapped in the "[" and "]" from the file, and %n becomes the contact's
    // name.
    h.deliverIncoming(kNetwork, kConnection, "pal42", "hello");
    ASSERT_TRUE(h.waitForSent(2, kWaitMs));
    EXPECT_EQ(h.sent()[0].text.value_or(""), "[Hi pal42]");
    EXPECT_EQ(h.sent()[1].text.value_or(""), "[How are you?]");
    // The first send waits for the length of the last reply queued.
    EXPECT_GE(h.sent()[0].atMs - delivered, 3 * 14 * 0.9) << "3 ms per byte of '[How are you?]'";

    h.clickEntry(logBot->id);  // "Use Logs" becomes 1
    // Stop comes before unload, so the unload writes the settings of a stopped plug-in.
    h.stop();
    h.unload();

    const std::string path = settingsPath();
    struct Expected {
        const char* section;
        const char* key;
        const char* value;
    };
    // After unload the two rules are listed under swapped indexes, a third index does not exist,
    // and the unknown key and section are gone.
    const Expected expected[] = {
        {"Tarvolen", "Use Logs", "1"},
        {"Tarvolen", "Load On Start", "0"},
        {"Tarvolen", "Use Set Responses", "1"},
        {"Tarvolen", "Response Count", "6"},
        {"Tarvolen", "Append Text", "]"},
        {"Tarvolen", "Prepend Text", "["},
        {"Tarvolen", "Curse Count", "2"},
        {"Tarvolen", "Delay", "3"},
        {"Tarvolen", "Folder", "C:\\logs;D:\\more logs"},
        {"Tarvolen", "Added By Hand", "(missing)"},
        {"Set Responses", "message0", "bye"},
        {"Set Responses", "response0", "/me waves"},
        {"Set Responses", "exact0", "1"},
        {"Set Responses", "message1", "hello"},
        {"Set Responses", "response1", "Hi %n\\r\\nHow are you?"},
        {"Set Responses", "exact1", "0"},
        {"Set Responses", "message2", "(missing)"},
        {"Other Section", "key", "(missing)"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(profileValue(path, e.section, e.key), e.value) << e.section << " / " << e.key;
    }

    // The nine keys appear in this fixed order; the added key does not appear.
    const std::vector<std::string> order = {"Use Logs",       "Load On Start", "Use Set Responses",
                                            "Response Count", "Append Text",   "Prepend Text",
                                            "Curse Count",    "Delay",         "Folder"};
    EXPECT_EQ(keysInOrder(readFileText(path), "Tarvolen"), order);
    // The folder holds only the settings file after unload.
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"tarvolenvoq.ini"})
        << "no temporary file is left beside the settings";
}

// With no settings file, loading and unloading writes every key, with Delay 2000 and the others
// empty or 0.
TEST_F(SettingsFileTest, WithoutAFileTheDefaultsAreWrittenAtUnload) {
    host::StandInHost& h = loadPlugin();
    h.unload();
    const std::string path = settingsPath();
    struct Expected {
        const char* key;
        const char* value;
    };
    const Expected expected[] = {
        {"Use Logs", "0"},       {"Load On Start", "0"}, {"Use Set Responses", "0"},
        {"Response Count", "0"}, {"Append Text", ""},    {"Prepend Text", ""},
        {"Curse Count", "0"},    {"Delay", "2000"},      {"Folder", "0"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(profileValue(path, "Tarvolen", e.key), e.value) << e.key;
    }
    // With no rules, the rule section is not written at all.
    EXPECT_EQ(readFileText(path).find("[Set Responses]"), std::string::npos)
        << "no rules, no section";
}

// A click on an entry and a stop change settings in memory but leave the file exactly as it was
// written.
TEST_F(SettingsFileTest, NothingIsWrittenBeforeUnload) {
    writeSettings({"[Tarvolen]", "Delay=7"});
    const std::string before = readFileText(settingsPath());
    host::StandInHost& h = startPlugin();
    h.clickEntry(h.entryWithData("lb")->id);
    h.stop();
    EXPECT_EQ(readFileText(settingsPath()), before);
}

}  // namespace
}  // namespace plugintest
