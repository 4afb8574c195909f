// The plug-in and the companion answer a sequence of messages alike: the same
// settings file and logs, the same contact, the same random start, and the
// lines the DLL sends through the host are the lines "parley reply" prints,
// the reply gate included.
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "engine/random.h"
#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 15000;
constexpr int kQuietMs = 300;

const std::vector<std::string> kMessages = {
    "hello there", "is the cat here", "tarvolen", "any bread?",
    "hello there", "xyzzy",           "HELLO",    "any bread?",
};

using Replies = std::vector<std::vector<std::string>>;

// What "parley reply" prints for each message in turn, from one Bot.
Replies companionReplies(const std::string& settingsFile, const std::string& contact) {
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile = settingsFile;
    options.contact = contact;
    Bot bot;
    std::ostringstream err;
    loadBot(options, bot, err);
    // The plug-in's generator starts at 1 when its DLL is loaded.
    setRandomState(1);
    Replies replies;
    for (const std::string& message : kMessages) {
        options.message = message;
        std::ostringstream out;
        replyWith(bot, options, out);
        std::vector<std::string> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);) {
            lines.push_back(line);
        }
        replies.push_back(lines);
    }
    return replies;
}

using OneAnswerTest = PluginTest;

TEST_F(OneAnswerTest, ThePluginSendsWhatTheCompanionPrints) {
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    writeFileText(
        logs + "\\bob.log",
        "bob: hello there\r\nme: hi bob\r\nbob: the cat is here\r\nme: cats everywhere\r\n"
        "bob: bye\r\n");
    writeFileText(logs + "\\friend.log",
                  "friend: hello there\r\nme: hey friend\r\nme: second line\r\nfriend: bye\r\n");
    const std::vector<std::vector<std::string>> settings = {
        {},
        {"Ignore Contacts=Friend"},
        {"Max Replies Per Contact=1"},
        {"Max Replies Per Contact=3", "Reply Window=1"},
        {"Min Shared Words=2"},
        {"Learn Across Contacts=0"},
        {"Selection=1", "Min Shared Words=1", "Max Replies Per Contact=4"},
    };
    for (const std::vector<std::string>& replySettings : settings) {
        std::vector<std::string> lines = {"[Tarvolen]",          "Use Logs=1",    "Load On Start=1",
                                          "Use Set Responses=1", "Delay=1",       "Prepend Text=<",
                                          "Append Text=>",       "Folder=" + logs};
        lines.insert(lines.end(), replySettings.begin(), replySettings.end());
        lines.insert(lines.end(), {"[Set Responses]", "message0=bread",
                                   "response0=bread for %n\\r\\n/me bakes", "exact0=1"});
        writeSettings(lines);
        std::string what;
        for (const std::string& line : replySettings) {
            what += line + " ";
        }

        const Replies expected = companionReplies(settingsPath(), "friend");
        host::StandInHost& h = startPlugin();
        std::vector<std::string> expectedSent;
        for (std::size_t i = 0; i < kMessages.size(); ++i) {
            h.deliverIncoming(kNetwork, kConnection, "Friend", kMessages[i].c_str());
            expectedSent.insert(expectedSent.end(), expected[i].begin(), expected[i].end());
            ASSERT_TRUE(h.waitForSent(expectedSent.size(), kWaitMs))
                << what << "message " << i << " '" << kMessages[i] << "'";
        }
        host::pumpFor(kQuietMs);
        std::vector<std::string> sent;
        for (const host::SentMessage& m : h.sent()) {
            sent.push_back(m.text.value_or("(null)"));
        }
        EXPECT_EQ(sent, expectedSent) << what;
        endPlugin();
    }
}

// The lines the host gets: a line of 1,024 bytes is never sent, one of 1,022
// bytes goes out with the prefix alone (1,023 bytes) but not with the suffix
// too; the other lines of the same reply are sent, and a message none of whose
// lines is sent uses up no reply of the limit. The companion's reply prints
// the same lines (and so, by the native tests, do chat, explain --json and the
// journal).
TEST_F(OneAnswerTest, ThePluginSendsOnlyTheLinesTheHostTakes) {
    using Lines = std::vector<std::string>;
    const std::string tooLong(1024, 'L');
    const std::string fitsBare(1022, 'E');
    const std::string edgeBare = "<" + fitsBare;
    const std::vector<std::string> messages = {"long", "edge", "mixed", "hello there"};
    struct Case {
        std::vector<std::string> settings;
        std::vector<Lines> sent;  // per message
    };
    const std::vector<Case> cases = {
        {{"Append Text=>"}, {{}, {}, {"<short>", "<after>"}, {"<hey friend>"}}},
        {{}, {{}, {edgeBare}, {"<short", "<after"}, {"<hey friend"}}},
        {{"Append Text=>", "Max Replies Per Contact=1"}, {{}, {}, {"<short>", "<after>"}, {}}},
    };
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    writeFileText(logs + "\\friend.log",
                  "friend: hello there\r\nme: hey friend\r\nfriend: bye\r\n");
    for (const Case& test : cases) {
        std::vector<std::string> lines = {"[Tarvolen]",          "Use Logs=1", "Load On Start=1",
                                          "Use Set Responses=1", "Delay=1",    "Prepend Text=<",
                                          "Folder=" + logs};
        lines.insert(lines.end(), test.settings.begin(), test.settings.end());
        lines.insert(lines.end(),
                     {"[Set Responses]", "message0=long", "response0=" + tooLong, "exact0=0",
                      "message1=edge", "response1=" + fitsBare, "exact1=0", "message2=mixed",
                      "response2=short\\r\\n" + tooLong + "\\r\\nafter", "exact2=0"});
        writeSettings(lines);
        std::string what;
        for (const std::string& line : test.settings) {
            what += line + " ";
        }

        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile = settingsPath();
        options.contact = "friend";
        Bot bot;
        std::ostringstream err;
        loadBot(options, bot, err);
        setRandomState(1);
        host::StandInHost& h = startPlugin();
        Lines expectedSent;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            options.message = messages[i];
            std::ostringstream printed;
            replyWith(bot, options, printed);
            Lines companion;
            std::istringstream read(printed.str());
            for (std::string line; std::getline(read, line);) {
                companion.push_back(line);
            }
            EXPECT_EQ(companion, test.sent[i]) << what << "parley reply '" << messages[i] << "'";
            h.deliverIncoming(kNetwork, kConnection, "Friend", messages[i].c_str());
            expectedSent.insert(expectedSent.end(), test.sent[i].begin(), test.sent[i].end());
            ASSERT_TRUE(h.waitForSent(expectedSent.size(), kWaitMs))
                << what << "message " << i << " '" << messages[i] << "'";
        }
        host::pumpFor(kQuietMs);
        Lines sent;
        for (const host::SentMessage& m : h.sent()) {
            sent.push_back(m.text.value_or("(null)"));
        }
        EXPECT_EQ(sent, expectedSent) << what;
        endPlugin();
    }
}

}  // namespace
}  // namespace plugintest
