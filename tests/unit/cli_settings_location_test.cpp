// How every command of the companion finds its settings file: --settings FILE,
// else tarvolenvoq.ini in the current folder, else none; and a named file that
// does not exist, or is a folder, stops the command with one line and exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/journal_file.h"
#include "platform/files.h"
#include "support/scoped_current_path.h"
#include "support/parley_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Outcome = ParleyOutcome;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Each command as it is run in the folder, and what its output shows only
// when it read the folder's settings file (the rule "ping", the logs of its
// Folder, the Delay finding, the journal beside it).
struct CommandCase {
    std::vector<std::string> args;
    std::string input;  // standard input
    int code;
    std::string shows;  // a part of standard output
};

std::vector<CommandCase> commandCases(const std::string& page) {
    return {
        {{"reply", "ping"}, "", 0, "pong from the file\n"},
        {{"explain", "ping"}, "", 0, "pong from the file"},
        {{"chat", "--no-wait"}, "ping\n", 0, "pong from the file"},
        {{"stats"}, "", 0, "Rules: 1\n"},
        {{"check"}, "", 1, "Delay: \"250ms\" reads as 250"},
        {{"eval"}, "", 0, "4 log files"},
        {{"tune"}, "", 0, "Selection=1"},
        {{"report", page}, "", 0, ""},
        {{"journal"}, "", 0, "0 answered messages"},
    };
}

// Four log files of two pairs each, a settings file that names them, with a
// rule and a Delay check finds fault with, and an empty journal beside it.
class SettingsLocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"ann", "bob", "cy", "dee"}) {
            const std::string contact = name;
            folder_.writeFile("logs/" + contact + ".log",
                              contact + ": hello there\nme: hello " + contact + "\n" + contact +
                                  ": what time is it\nme: time for bed\n" + contact + ": bye\n");
        }
        settingsText_ = "[Tarvolen]\r\nUse Logs=1\r\nUse Set Responses=1\r\nDelay=250ms\r\n" +
                        std::string("Folder=") + path("logs") +
                        "\r\n[Set Responses]\r\nmessage0=ping\r\nresponse0=pong from the "
                        "file\r\nexact0=0\r\n";
        folder_.writeFile("plugin/tarvolenvoq.ini", settingsText_);
        folder_.writeFile(std::string("plugin/") + kJournalFileName, "");
        folder_.makeFolder("elsewhere");
    }
    std::string path(const std::string& relative) const {
        return (fs::path(folder_.path()) / relative).string();
    }

    TempFolder folder_;
    std::string settingsText_;
};

TEST_F(SettingsLocationTest, EveryCommandReadsTheFileOfTheCurrentFolderAlike) {
    ScopedCurrentPath inPlugin(path("plugin"));
    const std::string foundHint = "parley: settings: tarvolenvoq.ini in the current folder (" +
                                  fs::current_path().string() + ")\n";
    for (const CommandCase& c : commandCases(path("elsewhere/page.html"))) {
        const Outcome outcome = runParleyLine(c.args, c.input);
        EXPECT_EQ(outcome.code, c.code) << c.args[0] << ": " << outcome.err;
        EXPECT_NE(outcome.out.find(c.shows), std::string::npos) << c.args[0] << ":\n"
                                                                << outcome.out;
        EXPECT_EQ(occurrences(outcome.err, foundHint), 1u) << c.args[0] << ":\n" << outcome.err;
        EXPECT_EQ(outcome.err.find("no settings file"), std::string::npos) << c.args[0];
    }
    EXPECT_TRUE(platform::pathExists(path("elsewhere/page.html")));
    std::string settings;
    ASSERT_TRUE(platform::readFile(path("plugin/tarvolenvoq.ini"), settings));
    EXPECT_EQ(settings, settingsText_);
}

// The same commands, with the same file named: the same outputs, and no word
// on where the file was found.
TEST_F(SettingsLocationTest, ANamedFileIsReadWithoutAHint) {
    ScopedCurrentPath inPlugin(path("plugin"));
    for (const CommandCase& c : commandCases(path("elsewhere/named.html"))) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"--settings", path("plugin/tarvolenvoq.ini")});
        const Outcome outcome = runParleyLine(args, c.input);
        EXPECT_EQ(outcome.code, c.code) << c.args[0] << ": " << outcome.err;
        EXPECT_NE(outcome.out.find(c.shows), std::string::npos) << c.args[0] << ":\n"
                                                                << outcome.out;
        EXPECT_EQ(outcome.err.find("in the current folder"), std::string::npos)
            << c.args[0] << ":\n"
            << outcome.err;
    }
}

TEST_F(SettingsLocationTest, ANamedFileThatIsMissingOrAFolderStopsEveryCommand) {
    ScopedCurrentPath inElsewhere(path("elsewhere"));
    const std::string missing = path("elsewhere/nope.ini");
    const std::string folder = path("logs");
    struct Named {
        std::string file;
        std::string err;
    };
    const std::vector<Named> named = {
        {missing,
         "parley: cannot read the settings file \"" + missing + "\": there is no such file\n"},
        {folder, "parley: cannot read the settings file \"" + folder +
                     "\": it is a folder; name the file itself, such as " +
                     (fs::path(folder) / "tarvolenvoq.ini").string() + "\n"},
    };
    for (const Named& n : named) {
        for (const CommandCase& c : commandCases(path("elsewhere/page.html"))) {
            std::vector<std::string> args = c.args;
            args.insert(args.begin() + 1, {"--settings", n.file});
            const Outcome outcome = runParleyLine(args, c.input);
            EXPECT_EQ(outcome.code, 1) << c.args[0] << " " << n.file;
            EXPECT_EQ(outcome.out, "") << c.args[0] << " " << n.file;
            EXPECT_EQ(outcome.err, n.err) << c.args[0] << " " << n.file;
        }
    }
    EXPECT_FALSE(platform::pathExists(path("elsewhere/page.html")));
    EXPECT_FALSE(platform::pathExists(missing));
}

// Without a file anywhere: the commands that build a Bot say where they looked.
TEST_F(SettingsLocationTest, WithoutAFileTheCommandsSayWhereTheyLooked) {
    ScopedCurrentPath inElsewhere(path("elsewhere"));
    const std::string none =
        "parley: no settings file (--settings FILE), and no tarvolenvoq.ini "
        "in the current folder (" +
        fs::current_path().string() + ")";
    struct Case {
        std::vector<std::string> args;
        std::string input;
    };
    const std::vector<Case> cases = {
        {{"reply", "ping"}, ""},
        {{"explain", "ping"}, ""},
        {{"chat", "--no-wait"}, "ping\n"},
        {{"stats"}, ""},
        {{"eval"}, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runParleyLine(c.args, c.input);
        EXPECT_EQ(occurrences(outcome.err, none), 1u) << c.args[0] << ":\n" << outcome.err;
        EXPECT_EQ(outcome.out.find("pong from the file"), std::string::npos) << c.args[0];
    }
}

}  // namespace
