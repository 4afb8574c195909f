// The companion's hints and its settings check: a preview that answers nothing
// says why on standard error, once, in one line, and leaves the replies as
// the plug-in gives them; "parley check" names the key of each finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "engine/random.h"
#include "support/temp_folder.h"
#include "support/scoped_current_path.h"

namespace {

namespace fs = std::filesystem;

// Holds everything one run of the command line leaves: its exit code (-1 until runLine fills it
// in), and all it wrote to standard output and to standard error.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the whole command line in-process with args as argv, where args[0] is the program name the
// caller supplies. argv holds pointers into the strings of args, so args must stay alive and
// unchanged until runCommandLine returns. Standard input is an empty stream.
Outcome runLine(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Splits text at each newline with getline. A final newline adds no empty element and empty text
// gives none, so the count of elements equals the count of written lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

// A contact "fox" with one pair ("hello" answered "hi there") in logs/fox.log,
// a log that gives no pair in quiet/owl.log, a folder with a note but no log,
// and a folder whose two subfolders hold the logs.
class HintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes the random state before any command runs, so that a reply chosen at random is the
        // same on every run and the expected outputs can be exact.
        setRandomState(1);
        folder_.writeFile("logs/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
        folder_.writeFile("quiet/owl.log", "Me: anyone?\r\nMe: no?\r\n");
        // These are the same lines as a log but under a .txt name, so a folder holding only this
        // file counts as holding no .log file.
        folder_.writeFile("notes/readme.txt", "Fox: hello\r\nMe: hi\r\nFox: bye\r\n");
        // There is one log in each of two subfolders, and the hint for the parent folder counts
        // the subfolders that hold logs: 2 here.
        folder_.writeFile("nested/a/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
        folder_.writeFile("nested/b/owl.log", "Owl: hello\r\nMe: hi there\r\nOwl: bye\r\n");
    }
    // Gives the absolute path of a file or folder under the test's temporary folder. The expected
    // hints quote these paths, so they must be built exactly as the arguments are.
    std::string path(const std::string& relative) const {
        return (fs::path(folder_.path()) / relative).string();
    }
    // Writes settings.ini and returns its path. Every call overwrites the same file, so each case
    // of a loop sees only its own contents.
    std::string settings(const std::string& contents) {
        return folder_.writeFile("settings.ini", contents);
    }

    TempFolder folder_;
};

TEST_F(HintTest, PreviewThatAnswersNothingSaysWhyOnceOnStandardError) {
    struct Case {
        const char* name;
        std::string settingsFile;  // contents; "" for no --settings
        std::string logs;          // "" for no --logs
        std::string message;
        std::string out;   // the replies, unchanged by any hint
        std::string hint;  // one line of standard error begins with this
    };
    // A [Tarvolen] section that turns logs on and loads them at start, ending at an empty Folder=.
    // The last case adds only the line end, so the folder list it gives is empty.
    const std::string learned = "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=1\r\nFolder=";
    // Every case but one expects no reply on standard output. With Load On Start=0 the preview
    // still learns from logs/ and answers "hi there"; the hint only says that the plug-in itself
    // would start with an empty set of pairs.
    const std::vector<Case> cases = {
        {"no settings file", "", "", "hello", "", "parley: no settings file (--settings FILE)"},
        {"no [Tarvolen] section", "[Other]\r\nUse Logs=1\r\n", "", "hello", "",
         "parley: [Tarvolen]: no such section"},
        {"switch that is not 1", "[Tarvolen]\r\nUse Logs=yes\r\nFolder=" + path("logs") + "\r\n",
         "", "hello", "", "parley: Use Logs: \"yes\" reads as off: only 1 turns it on"},
        {"Delay that is no number", "[Tarvolen]\r\nDelay=fast\r\n", "", "hello", "",
         "parley: Delay: \"fast\" is not a number: it stays 5000"},
        {"Delay with a unit", "[Tarvolen]\r\nDelay=250ms\r\n", "", "hello", "",
         "parley: Delay: \"250ms\" reads as 250"},
        {"folder without a log", "", path("notes"), "hello", "",
         "parley: the log folder \"" + path("notes") + "\" holds no .log file"},
        {"folder of folders", "", path("nested"), "hello", "",
         "parley: the log folder \"" + path("nested") +
             "\" holds no .log file, and subfolders are not searched; 2 of them hold logs"},
        {"missing folder", "", path("missing"), "hello", "",
         "parley: cannot read the log folder \"" + path("missing") + "\""},
        {"logs without a pair", "", path("quiet"), "hello", "",
         "parley: no pair was learned from the 1 log file read"},
        {"logs not loaded at start",
         "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=0\r\nFolder=" + path("logs") + "\r\n", "",
         "hello", "hi there\n",
         "parley: Load On Start: off, so the plug-in would start with an empty"},
        {"settings folder list empty", learned + "\r\n", "", "hello", "",
         "parley: the log folder list is empty"},
    };
    // Builds "parley reply [--settings FILE] [--logs FOLDER] MESSAGE". An empty settingsFile or
    // logs leaves that option out entirely, which is how the first case runs with no settings
    // file.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"parley", "reply"};
        if (!c.settingsFile.empty()) {
            args.push_back("--settings");
            args.push_back(settings(c.settingsFile));
        }
        if (!c.logs.empty()) {
            args.push_back("--logs");
            args.push_back(c.logs);
        }
        args.push_back(c.message);
        const Outcome outcome = runLine(args);
        // A hint is advice, not a failure, so every case still exits 0.
        EXPECT_EQ(outcome.code, 0) << c.name;
        EXPECT_EQ(outcome.out, c.out) << c.name;
        const std::vector<std::string> hints = lines(outcome.err);
        // Exactly one line must begin with the hint, so a hint written twice fails. Matching only
        // the start lets a long hint be pinned by its first words. The whole of standard error is
        // printed on failure.
        EXPECT_EQ(
            std::count_if(hints.begin(), hints.end(),
                          [&](const std::string& line) { return line.rfind(c.hint, 0) == 0; }),
            1)
            << c.name << ":\n"
            << outcome.err;
        // Each line of standard error, the hint and any other, must carry the "parley: " prefix.
        for (const std::string& line : hints) {
            EXPECT_EQ(line.rfind("parley: ", 0), 0u) << c.name << ": " << line;
        }
    }
}

TEST_F(HintTest, SettingsThatWorkAsWrittenGiveNoHint) {
    // Folder names logs/ twice, separated by ';', so a folder listed twice is no reason for a hint
    // either.
    const std::string file = settings(
        "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=1\r\nDelay=10\r\n"
        "Folder=" +
        path("logs") + ";" + path("logs") + "\r\n");
    // The same settings must give an empty standard error for reply, explain and stats alike.
    for (const char* command : {"reply", "explain", "stats"}) {
        std::vector<std::string> args = {"parley", command, "--settings", file};
        // stats takes no message, so only reply and explain get "hello".
        if (std::string(command) != "stats") {
            args.push_back("hello");
        }
        const Outcome outcome = runLine(args);
        EXPECT_EQ(outcome.code, 0) << command;
        EXPECT_EQ(outcome.err, "") << command;
    }
}

// The plug-in searches a relative folder from the messenger's current folder;
// so does the preview, and it says so when the settings file lies elsewhere.
TEST_F(HintTest, RelativeFolderIsReadFromTheCurrentFolder) {
    // Folder=logs is relative. logs/ exists under the temporary folder's root but not under
    // config/, where the settings file lies.
    folder_.writeFile("config/tarvolenvoq.ini",
                      "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=1\r\nFolder=logs\r\n");
    struct Case {
        std::string current;
        std::string out;
        bool hinted;
    };
    const std::vector<Case> cases = {
        // From the folder that holds logs/: learned, with a hint that the
        // settings file's own folder would have given another one.
        {folder_.path(), "hi there\n", true},
        // From the settings file's folder: the same folder both ways, and no
        // logs there.
        {path("config"), "", false},
    };
    for (const Case& c : cases) {
        // Sets the current folder for this iteration's run; the relative Folder is read from that
        // folder.
        ScopedCurrentPath inFolder(c.current);
        const Outcome outcome =
            runLine({"parley", "reply", "--settings",
                     (fs::path(folder_.path()) / "config/tarvolenvoq.ini").string(), "hello"});
        EXPECT_EQ(outcome.out, c.out) << c.current;
        // The hint is expected when running from the temporary folder's root and not from config/.
        // Only its presence is compared, not the text after its opening words.
        EXPECT_EQ(outcome.err.find("parley: Folder: \"logs\" is relative") != std::string::npos,
                  c.hinted)
            << c.current << ":\n"
            << outcome.err;
    }
}

TEST_F(HintTest, CheckNamesTheKeyOfEachFinding) {
    // Clean apart from what each case adds.
    const std::string clean = "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=20\r\n";
    // One well-formed rule: a lower-case phrase, a response and exact0=1. Cases that need a valid
    // rule section append it after their own keys.
    const std::string rule = "[Set Responses]\r\nmessage0=bread\r\nresponse0=yum\r\nexact0=1\r\n";
    struct Case {
        const char* name;
        std::string contents;
        std::vector<std::string> findings;  // each line begins with one, in order
    };
    // The Delay cases rest on two sums. 2000 ms a byte times a 40-byte reply is 80,000 ms, said as
    // 1 min 20 s. 1499 times 40 is 59,960 ms, under a minute, so it gives no finding. In the gap
    // cases, message0 and message1 are read and message2 is absent, so message3 and message4 count
    // as the 2 rules never read. An unreadable Selection, 9 here, is reported and then read as 0,
    // so Min Score gets its own finding too. With no [Tarvolen] section, Use Set Responses reads
    // as off and Delay as 2000.
    const std::vector<Case> cases = {
        {"clean", clean + rule, {}},
        {"phrase with capitals",
         clean + "[Set Responses]\r\nmessage0=Bread\r\nresponse0=yum\r\nexact0=1\r\n",
         {"message0: \"Bread\" has capitals: messages are lowered first, so it never matches"}},
        {"exact phrase",
         clean + "[Set Responses]\r\nmessage0=good day\r\nresponse0=yum\r\n",
         {"exact0: note: 0 (exact phrase): \"good day\" answers only a message that is exactly "
          "that"}},
        {"numbering gap",
         clean + rule +
             "message1=rye\r\nresponse1=a\r\nexact1=1\r\nmessage3=oat\r\nresponse3=b\r\n"
             "exact3=1\r\nmessage4=spelt\r\nresponse4=c\r\nexact4=1\r\n",
         {"message2: is missing, so the rules stop there: 2 rules after it (from message3) are "
          "never read"}},
        {"numbering gap before one rule",
         clean + rule +
             "message1=rye\r\nresponse1=a\r\nexact1=1\r\nmessage3=oat\r\nresponse3=b\r\n"
             "exact3=1\r\n",
         {"message2: is missing, so the rules stop there: 1 rule after it (from message3) is "
          "never read"}},
        {"empty message ends the list",
         clean + rule + "message1=\r\nresponse1=a\r\nmessage2=oat\r\nresponse2=b\r\nexact2=1\r\n",
         {"message1: is empty, so the rules stop there: 1 rule after it"}},
        {"duplicate phrase",
         clean + rule + "message1=bread\r\nresponse1=other\r\nexact1=1\r\n",
         {"message1: \"bread\" repeats message0"}},
        {"blank at the end of the suffix",
         clean + "Append Text=\" ~j\"\r\n" + rule,
         {"Append Text: note: \" ~j\" begins with a blank"}},
        {"blanks at both ends of the prefix",
         clean + "Prepend Text=\" > \"\r\n" + rule,
         {"Prepend Text: note: \" > \" begins and ends with a blank"}},
        {"missing folder",
         clean + "Use Logs=1\r\nLoad On Start=1\r\nFolder=" + path("missing") + "\r\n" + rule,
         {"Folder: cannot read the log folder \"" + path("missing") + "\""}},
        {"folder of folders",
         clean + "Use Logs=1\r\nLoad On Start=1\r\nFolder=" + path("nested") + "\r\n" + rule,
         {"Folder: the log folder \"" + path("nested") + "\" holds no .log file"}},
        {"slow Delay",
         "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=2000\r\n" + rule,
         {"Delay: 2000 ms a byte makes a 40-byte reply wait 1 min 20 s"}},
        {"no Delay key: 2000",
         "[Tarvolen]\r\nUse Set Responses=1\r\n" + rule,
         {"Delay: 2000 ms a byte (no Delay key) makes a 40-byte reply wait 1 min 20 s"}},
        {"Delay just under a minute",
         "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=1499\r\n" + rule,
         {}},
        {"unreadable switch",
         clean + "Use Logs=yes\r\n" + rule,
         {"Use Logs: \"yes\" reads as off"}},
        {"mode out of range",
         clean + "[Set Responses]\r\nmessage0=bread\r\nresponse0=yum\r\nexact0=7\r\n",
         {"exact0: \"7\" is no match mode (0 to 3)"}},
        {"Min Score under the default rule",
         clean + "Min Score=30\r\n" + rule,
         {"Min Score: 30 is ignored under Selection=0"}},
        {"Min Score under an unreadable Selection",
         clean + "Selection=9\r\nMin Score=30\r\n" + rule,
         {"Selection: \"9\" is not a whole number from 0 to 2",
          "Min Score: 30 is ignored under Selection=0"}},
        {"Min Score with Selection=2", clean + "Selection=2\r\nMin Score=30\r\n" + rule, {}},
        {"Min Score=0 under the default rule", clean + "Min Score=0\r\n" + rule, {}},
        {"rules while set responses are off",
         "[Tarvolen]\r\nUse Set Responses=0\r\nDelay=20\r\n" + rule,
         {"Use Set Responses: off, so the 1 rule is never used"}},
        {"no [Tarvolen] section",
         rule,
         {"[Tarvolen]: no such section", "Use Set Responses: off, so the 1 rule",
          "Delay: 2000 ms a byte"}},
    };
    for (const Case& c : cases) {
        const std::string file = settings(c.contents);
        const Outcome outcome = runLine({"parley", "check", "--settings", file});
        // Notes alone exit 0; a problem exits 1.
        const bool problem =
            std::any_of(c.findings.begin(), c.findings.end(), [](const std::string& finding) {
                // The expected text decides the exit code: any finding without ": note: " in it is
                // a problem.
                return finding.find(": note: ") == std::string::npos;
            });
        EXPECT_EQ(outcome.code, problem ? 1 : 0) << c.name << ":\n" << outcome.out;
        const std::vector<std::string> found = lines(outcome.out);
        if (c.findings.empty()) {
            // A file with no findings prints exactly one line: the file's path followed by ": no
            // findings".
            EXPECT_EQ(outcome.out, file + ": no findings\n") << c.name;
            continue;
        }
        // The count must match exactly, so an extra or a missing finding fails. ASSERT also keeps
        // the indexing below within both vectors.
        ASSERT_EQ(found.size(), c.findings.size()) << c.name << ":\n" << outcome.out;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // Findings are compared in order, each by the start of its line, so the expected text
            // can stop before the part of a message that varies.
            EXPECT_EQ(found[i].rfind(c.findings[i], 0), 0u) << c.name << ": " << found[i];
        }
    }
}

// A named file that does not exist stops check as it stops every command.
TEST_F(HintTest, CheckOfAFileThatCannotBeReadIsAFinding) {
    // Nothing reaches standard output. The whole answer is one line on standard error, naming the
    // path and the reason.
    const Outcome outcome = runLine({"parley", "check", "--settings", path("missing.ini")});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "parley: cannot read the settings file \"" + path("missing.ini") +
                               "\": there is no such file\n");
}

// Without --settings, check reads the plug-in's own file in the current folder.
TEST_F(HintTest, CheckWithoutSettingsReadsThePluginsFileHere) {
    // The plug-in's settings file sits under its own name in plugin/. empty/ is an existing folder
    // with no such file.
    folder_.writeFile("plugin/tarvolenvoq.ini", "[Tarvolen]\r\nDelay=20\r\n");
    folder_.makeFolder("empty");
    struct Case {
        std::string current;
        int code;
        std::string out;
    };
    // The message names the current folder in canonical form, so the expected text resolves empty/
    // the same way. fs::canonical needs the folder to exist, which makeFolder ensures.
    const std::vector<Case> cases = {
        {path("plugin"), 0, "tarvolenvoq.ini: no findings\n"},
        {path("empty"), 1,
         "tarvolenvoq.ini: no settings file in the current folder (" +
             fs::canonical(path("empty")).string() + "); name one with --settings FILE\n"},
    };
    for (const Case& c : cases) {
        ScopedCurrentPath inFolder(c.current);
        const Outcome outcome = runLine({"parley", "check"});
        EXPECT_EQ(outcome.code, c.code) << c.current;
        EXPECT_EQ(outcome.out, c.out) << c.current;
    }
}

}  // namespace
