// "parley explain" names the reply setting that decided the outcome, shows
// where the chosen pair was learned, and its reply is what "parley reply" gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/explain.h"
#include "engine/random.h"
#include "support/temp_folder.h"

namespace {

struct Case {
    const char* settings;  // lines of [Tarvolen]
    const char* contact;
    const char* message;
    std::vector<std::string> expected;  // each must appear in the output
    bool replied;
    bool noLogs = false;  // the log folder holds no file: nothing is learned
};

// A message far longer than every learned one: no pair can score 0.
const std::string kLongMessage(100000, 'x');

TEST(ExplainSettings, NamesTheSettingThatDecided) {
    const std::vector<Case> cases = {
        {"Min Shared Words=1",
         "ann",
         "xyzzy plugh 123",
         {"no reply: shares 0 words, Min Shared Words=1"},
         false},
        {"Min Shared Words=1",
         "ann",
         "is the cat here",
         {"sharing 4 words", "from:     the log of \"bob\""},
         true},
        {"Ignore Contacts=Mallory;eve", "MALLORY", "is the cat here", {"ignored contact"}, false},
        {"Learn Across Contacts=0",
         "zed",
         "is the cat here",
         {"no log file is named after this contact, Learn Across Contacts=0"},
         false},
        // bob's "the cat is here" scores best across contacts; ann's own pair
        // (#0: ann.log is read first) answers her.
        {"Learn Across Contacts=0",
         "ann",
         "is the cat here",
         {"from:     the log of \"ann\"", "dogs only", "Chosen pair: #0"},
         true},
        {"Selection=1",
         "ann",
         "zzz qqq 1234567",
         {"Selection=1 (TF-IDF cosine)", "no stored message shares a word"},
         true},
        {"Learn Across Contacts=0", "zed", "is the cat here", {"nothing was learned"}, false, true},
        {"", "ann", kLongMessage.c_str(), {"the message is too long to match anything"}, false},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        const std::string logs = folder.makeFolder("logs");
        if (!test.noLogs) {
            folder.writeFile("logs/bob.log",
                             "bob: the cat is here\nme: cats everywhere\nbob: bye\n");
            folder.writeFile("logs/ann.log", "ann: the dog is here\nme: dogs only\nann: bye\n");
        }
        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile =
            folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nUse Logs=1\r\nFolder=" + logs +
                                                    "\r\n" + test.settings + "\r\n");
        options.contact = test.contact;
        options.message = test.message;
        std::ostringstream out, err, replyOut, replyErr;
        setRandomState(1);
        ASSERT_EQ(explainCommand(options, out, err), 0) << test.settings;
        setRandomState(1);
        ASSERT_EQ(replyCommand(options, replyOut, replyErr), 0) << test.settings;
        for (const std::string& expected : test.expected) {
            EXPECT_NE(out.str().find(expected), std::string::npos)
                << test.settings << " / " << std::string(test.message).substr(0, 40) << ": no '"
                << expected << "' in\n"
                << out.str();
        }
        EXPECT_EQ(!replyOut.str().empty(), test.replied)
            << test.settings << " / " << test.message << ": " << replyOut.str();
        const bool explainedReply = out.str().find("Reply: (none)") == std::string::npos;
        EXPECT_EQ(explainedReply, test.replied) << test.settings << "\n" << out.str();
    }
}

}  // namespace

namespace {

// A value the companion does not understand reads as the default, and it says
// so on standard error; the replies are those of the default.
TEST(ReplySettingsWarnings, BadValuesAreNamedOnStandardError) {
    struct Case {
        const char* line;
        const char* named;  // in the warning; nullptr: no warning
    };
    const std::vector<Case> cases = {
        {"Selection=3", "Selection=3"},
        {"Min Score=101", "Min Score=101"},
        {"Min Shared Words=lots", "Min Shared Words=lots"},
        {"Learn Across Contacts=\x01\xFF", "Learn Across Contacts=??"},
        {"Reply Window=-3", "Reply Window=-3"},
        {"Selection=1", nullptr},
        {"Selection=2", nullptr},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile =
            folder.writeFile("tarvolenvoq.ini", std::string("[Tarvolen]\r\n") + test.line + "\r\n");
        options.message = "tarvolen";
        std::ostringstream out, err;
        ASSERT_EQ(replyCommand(options, out, err), 0) << test.line;
        EXPECT_EQ(out.str(), "hey, check out www.tarvolen.example\n") << test.line;
        if (test.named) {
            EXPECT_NE(err.str().find(test.named), std::string::npos)
                << test.line << ": " << err.str();
        } else {
            EXPECT_EQ(err.str(), "") << test.line;
        }
    }
}

}  // namespace
