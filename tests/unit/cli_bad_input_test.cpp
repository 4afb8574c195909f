// Bad input to reply, explain, chat and stats: each gets a defined answer in
// plain words and its exit code, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/parley_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Outcome = ParleyOutcome;

// A message of 100,000 bytes whose words are all in the logs: "hello hello ...".
std::string hugeMessage() {
    std::string message;
    while (message.size() + 6 <= 100000) {
        message += "hello ";
    }
    message.resize(100000, 'o');
    return message;
}

TEST(CompanionBadInput, EachCommandAnswersInPlainWordsWithItsExitCode) {
    TempFolder folder;
    folder.writeFile("logs/fox.log", "fox: hello there\r\nme: hello fox\r\nfox: bye\r\n");
    const std::string settingsText =
        "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=1\r\nUse Set Responses=1\r\nDelay=1\r\n"
        "Folder=" +
        folder.path() +
        "/logs\r\n[Set Responses]\r\nmessage0=ping\r\nresponse0=pong\r\nexact0=0\r\n";
    const std::string settings = folder.writeFile("tarvolenvoq.ini", settingsText);
    const std::string missing = folder.path() + "/missing.ini";
    const std::string logs = folder.path() + "/logs";
    const std::string huge = folder.writeFile("huge.txt", hugeMessage());
    const std::string notFound =
        "parley: cannot read the settings file \"" + missing + "\": there is no such file\n";
    const std::string isFolder = "parley: cannot read the settings file \"" + logs +
                                 "\": it is a folder; name the file itself, such as " +
                                 (fs::path(logs) / "tarvolenvoq.ini").string() + "\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int code;
        std::string out;  // the whole standard output, or a part of it when `outPart`
        bool outPart;
        std::string err;  // a part of standard error ("" for none at all)
    };
    const std::vector<Case> cases = {
        // A named settings file that does not exist, or is a folder.
        {"reply, missing file",
         {"reply", "--settings", missing, "ping"},
         "",
         1,
         "",
         false,
         notFound},
        {"explain, missing file",
         {"explain", "--settings", missing, "ping"},
         "",
         1,
         "",
         false,
         notFound},
        {"chat, missing file", {"chat", "--settings", missing}, "ping\n", 1, "", false, notFound},
        {"stats, missing file", {"stats", "--settings", missing}, "", 1, "", false, notFound},
        {"reply, folder", {"reply", "--settings", logs, "ping"}, "", 1, "", false, isFolder},
        {"explain, folder", {"explain", "--settings", logs, "ping"}, "", 1, "", false, isFolder},
        {"chat, folder", {"chat", "--settings", logs}, "ping\n", 1, "", false, isFolder},
        {"stats, folder", {"stats", "--settings", logs}, "", 1, "", false, isFolder},
        // An empty message: nothing matches it, so nothing is sent.
        {"reply, empty message", {"reply", "--settings", settings, ""}, "", 0, "", false, ""},
        {"explain, empty message",
         {"explain", "--settings", settings, ""},
         "",
         0,
         "Reply: (none)\n",
         true,
         ""},
        {"chat, empty line",
         {"chat", "--no-wait", "--settings", settings},
         "\n",
         0,
         "> \n  (no reply)\n",
         false,
         ""},
        // A message of 100,000 bytes: too long for any learned pair to score.
        {"reply, huge message",
         {"reply", "--settings", settings, "--file", huge},
         "",
         0,
         "",
         false,
         ""},
        {"explain, huge message",
         {"explain", "--settings", settings, "--file", huge},
         "",
         0,
         "Source: none",
         true,
         ""},
        {"chat, huge line",
         {"chat", "--no-wait", "--settings", settings},
         hugeMessage() + "\n",
         0,
         "  (no reply)\n",
         true,
         ""},
        // An option no command knows.
        {"reply, unknown option", {"reply", "--bogus", "ping"}, "", 2, "", false, "--bogus"},
        {"explain, unknown option", {"explain", "--bogus", "ping"}, "", 2, "", false, "--bogus"},
        {"chat, unknown option", {"chat", "--bogus"}, "ping\n", 2, "", false, "--bogus"},
        {"stats, unknown option", {"stats", "--bogus"}, "", 2, "", false, "--bogus"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runParleyLine(c.args, c.input);
        EXPECT_EQ(outcome.code, c.code) << c.name << ": " << outcome.err;
        if (c.outPart) {
            EXPECT_NE(outcome.out.find(c.out), std::string::npos) << c.name << ":\n" << outcome.out;
        } else if (c.code != 2) {
            EXPECT_EQ(outcome.out, c.out) << c.name;
        }
        if (c.err.empty()) {
            EXPECT_EQ(outcome.err, "") << c.name;
        } else {
            EXPECT_NE(outcome.err.find(c.err), std::string::npos) << c.name << ":\n" << outcome.err;
        }
    }
    std::string after;
    ASSERT_TRUE(platform::readFile(settings, after));
    EXPECT_EQ(after, settingsText);
    EXPECT_FALSE(platform::pathExists(missing));
}

}  // namespace
