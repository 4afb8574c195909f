// "parley reply", "chat" and "explain --json" answer a sequence of messages
// alike, and as the reply settings say: each goes through the one answer of
// the engine, the reply gate included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "engine/random.h"
#include "support/companion_readers.h"
#include "support/temp_folder.h"

namespace {

using Replies = std::vector<std::vector<std::string>>;  // per message, its lines

const std::vector<std::string> kMessages = {
    "hello there", "is the cat here", "tarvolen", "any bread?",
    "hello there", "xyzzy",           "HELLO",    "any bread?",
};

struct Case {
    const char* settings;  // lines added to [Tarvolen]
    const char* contact;
    // What the settings must give, apart from the three commands agreeing.
    std::size_t answeredAtMost;
    std::size_t answeredAtLeast;
};

// A folder with two contacts' logs and a settings file with two rules.
std::string writeFixture(const TempFolder& folder, const std::string& replySettings) {
    const std::string logs = folder.makeFolder("logs");
    folder.writeFile("logs/bob.log",
                     "bob: hello there\nme: hi bob\nbob: the cat is here\nme: cats everywhere\n"
                     "bob: bye\n");
    folder.writeFile("logs/friend.log",
                     "friend: hello there\nme: hey friend\r\nme: second line\nfriend: bye\n");
    return folder.writeFile("tarvolenvoq.ini",
                            "[Tarvolen]\r\nUse Logs=1\r\nUse Set Responses=1\r\nDelay=3\r\n"
                            "Prepend Text=<\r\nAppend Text=>\r\nFolder=" +
                                logs + "\r\n" + replySettings +
                                "\r\n[Set Responses]\r\nmessage0=bread\r\n"
                                "response0=bread for %n\\r\\n/me bakes\r\nexact0=1\r\n");
}

std::size_t answered(const Replies& replies) {
    std::size_t count = 0;
    for (const std::vector<std::string>& lines : replies) {
        count += !lines.empty();
    }
    return count;
}

TEST(OneAnswer, ReplyChatAndExplainAnswerASequenceAlike) {
    const std::size_t all = kMessages.size();
    const std::vector<Case> cases = {
        // "xyzzy" shares no word, and every stored message differs from it
        // in length: no pair scores 0 or more.
        {"", "friend", all - 1, all - 1},
        {"Ignore Contacts=Friend", "friend", 0, 0},
        {"Ignore Contacts=bob", "friend", all - 1, all - 1},
        {"Max Replies Per Contact=1", "friend", 1, 1},
        {"Max Replies Per Contact=3\r\nReply Window=1", "friend", 3, 3},
        {"Max Replies Per Contact=2\r\nReply Window=0", "friend", all - 1, all - 1},
        {"Min Shared Words=1", "friend", all - 1, all - 1},
        // "hello" shares one word with "hello there".
        {"Min Shared Words=2", "friend", all - 2, all - 2},
        // Only friend.log's "hello there": "is the cat here" and "xyzzy" get none.
        {"Learn Across Contacts=0", "friend", all - 2, all - 2},
        // No log of zed's: the trigger word and the two rules only.
        {"Learn Across Contacts=0", "zed", 3, 3},
        {"Selection=1", "friend", all - 1, all - 1},
        {"Selection=1\r\nMin Shared Words=1\r\nMax Replies Per Contact=4", "friend", 4, 4},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile = writeFixture(folder, test.settings);
        options.contact = test.contact;
        const std::string what = std::string(test.settings) + " / " + test.contact;

        const Replies reply = companion::byReply(options, kMessages);
        EXPECT_EQ(companion::byChat(options, kMessages), reply) << what;
        EXPECT_EQ(companion::byExplainJson(options, kMessages), reply) << what;
        EXPECT_LE(answered(reply), test.answeredAtMost) << what;
        EXPECT_GE(answered(reply), test.answeredAtLeast) << what;
    }
}

// The rule's lines are decorated except the host command, the name is put in,
// and the trigger word answers before any rule.
TEST(OneAnswer, LinesAreComposedAsThePluginSendsThem) {
    TempFolder folder;
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile = writeFixture(folder, "");
    options.contact = "Blue Fox";
    const Replies replies = companion::byChat(options, kMessages);
    ASSERT_EQ(replies.size(), kMessages.size());
    EXPECT_EQ(replies[2], (std::vector<std::string>{"<hey, check out www.tarvolen.example>"}));
    EXPECT_EQ(replies[3], (std::vector<std::string>{"<bread for bluefox>", "/me bakes"}));
}

}  // namespace
