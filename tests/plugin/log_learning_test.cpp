// What the real DLL learns from chat logs under Wine, where a file's name
// comes through the ANSI API: a contact's accented name matches its lines
// whichever of Windows-1252 and UTF-8 the name and the lines use; and with
// Skip Repeats=1 a log of repeats leaves room for the next file.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 15000;
constexpr int kQuietMs = 600;

constexpr char kMark[] = "\xEF\xBB\xBF";
constexpr char kReneeAnsi[] =
    "Ren\xE9"
    "e";
constexpr char kReneeUtf8[] =
    "Ren\xC3\xA9"
    "e";

class LogLearningTest : public PluginTest {
  protected:
    // Delivers `text` from `contact` and gives the reply sent, or "" for none.
    std::string replyTo(host::StandInHost& h, const char* contact, const std::string& text) {
        return plugintest::replyTo(h, contact, text, kWaitMs, kQuietMs);
    }
    void TearDown() override {
        PluginTest::TearDown();
        std::error_code error;
        std::filesystem::remove_all(folder(), error);  // the log folders
    }
};

TEST_F(LogLearningTest, NameAndLinesInEitherEncodingLearnTheSamePairs) {
    const struct {
        const char* what;
        std::string name;  // the file's name in the ANSI API, without ".log"
        std::string lineName;
        std::string mark;
    } cases[] = {
        {"ANSI name, ANSI lines", kReneeAnsi, kReneeAnsi, ""},
        {"ANSI name, UTF-8 lines", kReneeAnsi, kReneeUtf8, ""},
        {"ANSI name, UTF-8 lines with a mark", kReneeAnsi, kReneeUtf8, kMark},
        {"UTF-8 name, UTF-8 lines", kReneeUtf8, kReneeUtf8, ""},
        {"UTF-8 name, UTF-8 lines with a mark", kReneeUtf8, kReneeUtf8, kMark},
        {"UTF-8 name, ANSI lines", kReneeUtf8, kReneeAnsi, ""},
    };
    // Each case a folder of its own, and a message and reply of its own.
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    std::string list;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string sub = logs + "\\case" + std::to_string(i);
        ASSERT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
        const std::string n = std::to_string(i);
        const std::string& who = cases[i].lineName;
        writeFileText(sub + "\\" + cases[i].name + ".log", cases[i].mark + who + ": hello case" +
                                                               n + "\r\nme: hi " + n + "\r\n" +
                                                               who + ": bye\r\n");
        list += (list.empty() ? "" : ";") + sub;
    }
    writeSettings({"[Tarvolen]", "Use Logs=1", "Load On Start=1", "Delay=1", "Folder=" + list});
    host::StandInHost& h = startPlugin();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(replyTo(h, kReneeAnsi, "hello case" + std::to_string(i)),
                  "hi " + std::to_string(i))
            << cases[i].what;
    }
}

TEST_F(LogLearningTest, SkipRepeatsLeavesRoomForTheNextFile) {
    // More repeats of one exchange than the database holds, then a file
    // whose pair is learned only when the repeats are not stored again.
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    std::string repeats;
    for (int i = 0; i < 30001; ++i) {
        repeats += "fox: how are you\r\nme: fine thanks\r\n";
    }
    writeFileText(logs + "\\fox.log", repeats + "fox: end\r\n");
    writeFileText(logs + "\\zebra.log",
                  "zebra: brand new words\r\nme: learned later\r\nzebra: end\r\n");
    const struct {
        const char* setting;  // "" for none: the default
        const char* reply;
    } cases[] = {
        {"", ""},
        {"Skip Repeats=0", ""},
        {"Skip Repeats=1", "learned later"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = {"[Tarvolen]", "Use Logs=1", "Load On Start=1", "Delay=1",
                                          "Folder=" + logs};
        if (*c.setting != '\0') {
            lines.push_back(c.setting);
        }
        writeSettings(lines);
        host::StandInHost& h = startPlugin();
        EXPECT_EQ(replyTo(h, "zebra", "brand new words"), c.reply) << c.setting;
        EXPECT_EQ(replyTo(h, "fox", "how are you"), "fine thanks") << c.setting;
        endPlugin();
    }
}

}  // namespace
}  // namespace plugintest
