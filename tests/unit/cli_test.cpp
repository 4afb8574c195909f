// The command-line companion: its three commands called with string streams,
// and its command line, against the demo's samples and small fixture folders.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/wording.h"
#include "engine/random.h"
#include "support/temp_folder.h"
#include "support/scoped_current_path.h"

namespace {

namespace fs = std::filesystem;

// Built from PARLEY_SOURCE_DIR, so every test reads the repository's own sample settings and logs
// wherever the test binary runs.
const std::string kSamples = std::string(PARLEY_SOURCE_DIR) + "/samples";
// The reply to the trigger word "tarvolen". Waits are worked out from its 35 bytes: with Delay
// 2000 the chat shows 2000 × 35 = 70000 ms.
const std::string kFirstTrigger = "hey, check out www.tarvolen.example";
// Each sample run must start its standard error with this note. The rfind(hint, 0) == 0 checks
// below accept the hint only at offset 0.
const std::string kSamplesFolderHint = "parley: Folder: \"samples\\logs\" is relative";
// Runs on the command line with no --settings and no file in the current folder start standard
// error with this.
const std::string kNoSettingsHint = "parley: no settings file (--settings FILE)";
constexpr std::uint32_t kDefaultDelay = 2000;  // "Delay" when there is no settings file

// code starts at -1, so an Outcome that no command filled in cannot pass for any of the exit codes
// the tests expect (0, 1 or 2).
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Picks which of the three command functions run() calls directly. The other commands are reached
// only through runLine().
enum class Command { Reply, Stats, Chat };

// Calls one command with its standard streams replaced by string streams. input becomes standard
// input, but only chat is given it. The exit code and everything written to out and err are
// gathered into one Outcome.
Outcome run(Command command, const CompanionOptions& options, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    switch (command) {
        case Command::Reply:
            outcome.code = replyCommand(options, out, err);
            break;
        case Command::Stats:
            outcome.code = statsCommand(options, out, err);
            break;
        case Command::Chat:
            outcome.code = chatCommand(options, in, out, err);
            break;
    }
    // Read after the command has returned, so the strings hold the whole output, including any
    // last line written without a line end.
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Runs the whole command line as main would. args[0] plays the program name, so callers pass
// "parley" first. terminal tells runCommandLine whether to act as if output went to a terminal;
// the chat test uses it to get prompts and the wait bar.
Outcome runLine(std::vector<std::string> args, const std::string& input = "",
                bool terminal = false) {
    // Pointers into the strings of args, which is a local copy. They stay valid as long as args is
    // not changed before runCommandLine returns.
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Outcome outcome;
    // argc comes from the vector's size. argv holds exactly the arguments, with no trailing null
    // pointer pushed after them.
    outcome.code =
        runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, terminal);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Builds expected reply output: each line followed by "\n". An empty list gives "", which is what
// a message with no reply prints.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// A fresh folder per test for settings files and log folders.
class CompanionTest : public ::testing::Test {
  protected:
    // Resets the random state before each test, so shuffles of tied learned replies draw the same
    // numbers on every run and in any test order.
    void SetUp() override { setRandomState(1); }

    // Returns the full path of the written file, which tests pass on as a settings file, message
    // file or log path.
    std::string write(const std::string& relative, const std::string& contents) {
        return folder_.writeFile(relative, contents);
    }
    // Only joins the name onto the temp folder and creates nothing, so it also names files and
    // folders that must not exist.
    std::string path(const std::string& relative) const {
        return (fs::path(folder_.path()) / relative).string();
    }

    // Options that read the sample settings. Their Folder is relative, so tests using this must
    // first make PARLEY_SOURCE_DIR the current path.
    static CompanionOptions samples() {
        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile = kSamples + "/tarvolenvoq.ini";
        return options;
    }

    // Two pairs, and one line of each shape the ingestion skips.
    std::string writeFoxLogs() {
        // Not a .log file. StatsCountWhatTheIngestionRead expects "Files read: 1" with both files
        // in the folder, so this one is passed over.
        write("logs/notes.txt", "Fox: not a log\r\nOwl: so never read\r\n");
        // Nine lines that StatsCountWhatTheIngestionRead counts as read, three of them skipped,
        // giving two pairs. "[09:03] Fox: not much" followed by "Owl: fine" is the pair the log
        // folder test answers from.
        return write("logs/fox.log",
                     "[09:01] Fox: hello?\r\n"
                     "* Fox waves: hi\r\n"
                     "[09:02] Owl: yes\r\n"
                     "(10:42) Fox: hi\r\n"
                     "[09:03] Fox: not much\r\n"
                     "Owl: fine\r\n"
                     "no colon here\r\n"
                     "Fox: bye\r\n"
                     "Owl: later\r\n");
    }

    TempFolder folder_;
};

TEST_F(CompanionTest, ReplyAnswersFromTheSampleSettingsAndLogs) {
    struct Case {
        std::string message;
        std::string contact;
        std::vector<std::string> replies;
    };
    // "tarvolen!" gets nothing, while markup and capitals around the same word still match.
    // Punctuation attached to a trigger word therefore stops the match.
    const std::vector<Case> cases = {
        // Trigger words, with markup and capitals cleaned first; decorated.
        {"tarvolen", "friend", {kFirstTrigger + " ~j"}},
        {"<b>TARVOLEN</b>", "friend", {kFirstTrigger + " ~j"}},
        {"tarvolen!", "friend", {}},
        // Exact phrase; its "/me" line goes out without the suffix.
        {"good morning",
         "friend",
         {"morning! ovens are warm, coffee's on ~j", "/me dusts the flour off her apron"}},
        {"<i>GOOD MORNING</i>",
         "friend",
         {"morning! ovens are warm, coffee's on ~j", "/me dusts the flour off her apron"}},
        // Contains the phrase; "%n" is the normalised contact name.
        {"any sourdough bread?", "Blue Fox", {"bread talk? i'm all ears, bluefox ~j"}},
        // All words, in any order.
        {"hey, are you still there?",
         "friend",
         {"ya, here. hands in the dough, typing with my elbows ~j"}},
        // Any word; a two-line response gives two decorated messages.
        {"ok, later then", "Wren", {"night wren, sleep well ~j", "i'll be up at four anyway ~j"}},
        // Learned from the logs: the best-scoring pair.
        {"what are you baking today",
         "friend",
         {"rye with caraway, and a tray of cinnamon knots ~j"}},
        {"any tips for a beginner",
         "friend",
         {"weigh everything, and don't open the oven to peek ~j",
          "and trust your nose more than the recipe's timings ~j"}},
        // Nothing is empty, so markup alone matches nothing.
        {"<br>", "friend", {}},
    };
    // The sample settings' Folder is relative to the repository root, where the demo runs.
    ScopedCurrentPath inRepository(PARLEY_SOURCE_DIR);
    // Options are rebuilt from samples() for each case, so no message or contact carries over from
    // the case before.
    for (const Case& c : cases) {
        CompanionOptions options = samples();
        options.message = c.message;
        options.contact = c.contact;
        const Outcome outcome = run(Command::Reply, options);
        EXPECT_EQ(outcome.code, 0) << c.message;
        // The whole output is compared, so an extra, missing or undecorated line fails the case.
        EXPECT_EQ(outcome.out, joinLines(c.replies)) << c.message << " from " << c.contact;
        // The samples' relative folder is read from the current folder, not the
        // settings file's: said, once, and nothing else.
        EXPECT_EQ(outcome.err.rfind(kSamplesFolderHint, 0), 0u) << c.message << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

TEST_F(CompanionTest, WithoutSettingsOnlyTriggerWordsAnswerUndecorated) {
    struct Case {
        std::string settingsFile;  // "" for none
        std::string message;
        std::string out;
        bool noted;  // a note on standard error
    };
    // A missing settings file is expected to behave like none at all. The trigger answers without
    // the " ~j" suffix, the "good morning" phrase gets nothing, and every case writes a note.
    const std::vector<Case> cases = {
        {"", "tarvolen", kFirstTrigger + "\n", true},
        {"", "quentarlow", "yorl is a wicked genius\n", true},
        {"", "TarvolenVoq", "http://www.tarvolen.example/parleymatic/\n", true},
        {"", "good morning", "", true},
        {"missing.ini", "tarvolen", kFirstTrigger + "\n", true},
        {"missing.ini", "good morning", "", true},
    };
    for (const Case& c : cases) {
        CompanionOptions options;
        // The flag, not the path, marks the absence. For the "" cases settingsFile is still set to
        // path(""), the temp folder itself.
        options.hasSettingsFile = !c.settingsFile.empty();
        options.settingsFile = path(c.settingsFile);
        options.message = c.message;
        const Outcome outcome = run(Command::Reply, options);
        EXPECT_EQ(outcome.code, 0) << c.message;
        EXPECT_EQ(outcome.out, c.out) << c.settingsFile << ": " << c.message;
        // Only checks whether anything at all reached standard error, not its wording.
        EXPECT_EQ(!outcome.err.empty(), c.noted) << c.settingsFile << ": " << outcome.err;
    }
}

TEST_F(CompanionTest, SettingsFileOfAnyNameIsReadLikeThePluginsOwn) {
    // Escaped line breaks in the prefix, a rule with an escaped two-line
    // response, and "%n" filled with the contact's normalised name.
    const std::string file = write("mine.ini",
                                   "[Tarvolen]\r\n"
                                   "Use Set Responses=1\r\n"
                                   "Prepend Text=>>\\r\\n\r\n"
                                   "[Set Responses]\r\n"
                                   "message0=hi\r\n"
                                   "response0=Hi %n\\r\\nHow are you?\r\n"
                                   "exact0=3\r\n");
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile = file;
    options.contact = "Pal 42";
    options.message = "oh hi there";
    const Outcome outcome = run(Command::Reply, options);
    // The escaped "\r\n" in Prepend Text becomes a real CR LF before each line. The escaped break
    // in the response splits it into two messages, each ended by the command's "\n". "Pal 42"
    // fills %n as "pal42": lowercased, blank dropped, digits kept.
    EXPECT_EQ(outcome.out, ">>\r\nHi pal42\n>>\r\nHow are you?\n");
    EXPECT_EQ(outcome.err, "");
    // Reading the settings file leaves it in place under its own name.
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(CompanionTest, TiedLearnedRepliesRepeatFromTheSameStart) {
    // Three pairs with the same message: every one scores 10 for "hi". The
    // shuffle draws 41 and 18467 for the first answer (position 0 stays) and
    // 6334 and 26500 for the second (the second pair moves to the front).
    const std::string logs = write("ties/fox.log",
                                   "fox: hi\r\nowl: one\r\n"
                                   "fox: hi\r\nowl: two\r\n"
                                   "fox: hi\r\nowl: three\r\n"
                                   "fox: end\r\n");
    CompanionOptions options;
    options.hasLogFolders = true;
    options.logFolders = path("ties");
    // Prints each wait without sleeping it. Otherwise each of these replies would hold the test
    // for 2000 × 3 = 6000 ms.
    options.noWait = true;
    // Done twice to show that resetting the state to 1 reproduces the same picks, not just one
    // lucky order.
    for (int run_index = 0; run_index < 2; ++run_index) {
        setRandomState(1);
        // The default Delay of 2000 per byte times the 3 bytes of "one" or "two" gives the 6000 ms
        // shown for each answer.
        const Outcome chat = run(Command::Chat, options, "hi\nhi\n");
        EXPECT_EQ(chat.out, "> hi\n  [6000 ms] one\n> hi\n  [6000 ms] two\n")
            << "run " << run_index;

        // Reset again, so reply makes the same draws as the chat's first answer and picks "one".
        setRandomState(1);
        options.message = "hi";
        EXPECT_EQ(run(Command::Reply, options).out, "one\n") << "run " << run_index;
    }
}

TEST_F(CompanionTest, StatsCountWhatTheIngestionRead) {
    writeFoxLogs();
    CompanionOptions options;
    options.hasLogFolders = true;
    options.logFolders = path("logs");
    const Outcome outcome = run(Command::Stats, options);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.err, "");
    const std::string& out = outcome.out;
    // rfind(line, 0) == 0 holds only when the output begins with this line.
    EXPECT_EQ(out.rfind("The bot has answered 0 messages so far.\n", 0), 0u) << out;
    // Each figure is searched with a newline on both sides, so "Files read: 1" cannot be satisfied
    // by a line such as "Files read: 12".
    for (const char* line : {"\nLearned replies: on\n", "\nFiles read: 1\n", "\nLines read: 9\n",
                             "\nLines skipped: 3\n", "\nPairs: 2\n", "\nCapacity: 30000 pairs\n"}) {
        EXPECT_NE(out.find(line), std::string::npos) << line << " in:\n" << out;
    }
}

TEST_F(CompanionTest, LogFolderOptionReplacesTheSettingsFoldersAndSwitchesLearningOn) {
    writeFoxLogs();
    // Learned replies off and another folder in the settings.
    const std::string file =
        write("off.ini", "[Tarvolen]\r\nUse Logs=0\r\nFolder=" + path("elsewhere") + "\r\n");
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile = file;
    options.message = "not much?";
    // With Use Logs=0, and the settings' Folder naming a folder that was never created, nothing
    // answers this message.
    EXPECT_EQ(run(Command::Reply, options).out, "");

    // Keeps the settings file from above. Adding --logs alone is what turns learning on and swaps
    // in the fox logs.
    options.hasLogFolders = true;
    options.logFolders = path("logs");
    const Outcome outcome = run(Command::Reply, options);
    // "fine" is Owl's line after "[09:03] Fox: not much" in fox.log, so the bracketed time did not
    // keep that line out of a pair.
    EXPECT_EQ(outcome.out, "fine\n");
    // Empty: the settings' missing "elsewhere" folder is not reported, because the option replaced
    // it.
    EXPECT_EQ(outcome.err, "");
}

TEST_F(CompanionTest, UnreadableLogFolderIsReportedAndAddsNothing) {
    writeFoxLogs();
    // A file passed where a folder is expected, to show it is reported the same way as a folder
    // that does not exist.
    write("not-a-folder", "Fox: hi\r\n");
    struct Case {
        std::string folders;
        std::vector<std::string> reported;
        std::string pairs;
    };
    // Empty parts from ";;" and a trailing ";" are dropped without a report. An unreadable folder
    // never stops the command: the case with only a missing folder still exits 0, with no pairs.
    const std::vector<Case> cases = {
        {path("missing") + ";" + path("logs"), {path("missing")}, "Pairs: 2"},
        {path("logs") + ";;" + path("not-a-folder") + ";", {path("not-a-folder")}, "Pairs: 2"},
        {path("missing"), {path("missing")}, "Pairs: 0"},
        {path("logs"), {}, "Pairs: 2"},
    };
    for (const Case& c : cases) {
        CompanionOptions options;
        options.hasLogFolders = true;
        options.logFolders = c.folders;
        const Outcome outcome = run(Command::Stats, options);
        EXPECT_EQ(outcome.code, 0) << c.folders;
        EXPECT_NE(outcome.out.find("\n" + c.pairs + "\n"), std::string::npos) << c.folders << ":\n"
                                                                              << outcome.out;
        std::string expected;
        for (const std::string& folder : c.reported) {
            // Each unreadable folder gets exactly one line in this wording, and nothing else
            // reaches standard error.
            expected += "parley: cannot read the log folder \"" + folder + "\"\n";
        }
        EXPECT_EQ(outcome.err, expected) << c.folders;
    }
}

TEST_F(CompanionTest, ChatPrintsEachMessageAndEachReplyWithItsWait) {
    CompanionOptions options;
    options.noWait = true;
    // Four messages: one ended by CR LF, one by LF, an empty line, and a last line with no line
    // end at all. Each one is shown and answered or marked "(no reply)", and the CR is not echoed.
    const Outcome outcome = run(Command::Chat, options, "tarvolen\r\n<br>\n\nTARVOLEN");
    // 2000 × 35 = 70000, so each trigger reply shows "[70000 ms]". noWait means none of it is
    // slept.
    const std::string wait = std::to_string(kDefaultDelay * kFirstTrigger.size());
    EXPECT_EQ(outcome.out, "> tarvolen\n  [" + wait + " ms] " + kFirstTrigger +
                               "\n> <br>\n  (no reply)\n> \n  (no reply)\n> TARVOLEN\n  [" + wait +
                               " ms] " + kFirstTrigger + "\n");
    EXPECT_EQ(outcome.code, 0);
}

TEST_F(CompanionTest, ChatWithoutNoWaitReallyWaits) {
    // Delay 4 per byte keeps the real wait short: 4 × 35 = 140 ms.
    const std::string file = write("slow.ini", "[Tarvolen]\r\nDelay=4\r\n");
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile = file;
    // A steady clock, so changes to the system clock cannot make the measured wait look shorter or
    // longer.
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = run(Command::Chat, options, "tarvolen\n");
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::uint64_t wait = 4 * kFirstTrigger.size();
    EXPECT_EQ(outcome.out,
              "> tarvolen\n  [" + std::to_string(wait) + " ms] " + kFirstTrigger + "\n");
    // Only a lower bound: the reply must not go out before its wait has passed, but a slow machine
    // may take longer.
    EXPECT_GE(waited, std::chrono::milliseconds(wait));
}

TEST(CompanionCommandLine, UsageErrorsExitWithTwo) {
    // Each case is a usage error: no command, an unknown one, a missing message or option value,
    // extra words, or an option the command does not take (--contact for stats, --no-wait for
    // reply). Each must exit 2 before anything is printed.
    const std::vector<std::vector<std::string>> cases = {
        {"parley"},
        {"parley", "frobnicate"},
        {"parley", "reply"},
        {"parley", "reply", "--bogus", "hi"},
        {"parley", "reply", "--settings"},
        {"parley", "stats", "extra"},
        // Words are a message only for the commands that take one.
        {"parley", "chat", "did", "you"},
        {"parley", "check", "did", "you"},
        {"parley", "stats", "--contact", "fox"},
        {"parley", "chat", "--logs"},
        {"parley", "reply", "--no-wait", "hi"},
    };
    for (const auto& args : cases) {
        std::string line;
        // Builds a readable label for failure messages only.
        for (const std::string& arg : args) {
            line += arg + " ";
        }
        const Outcome outcome = runLine(args);
        EXPECT_EQ(outcome.code, 2) << line;
        EXPECT_EQ(outcome.out, "") << line;
        EXPECT_NE(outcome.err.find("parley"), std::string::npos) << line << ": " << outcome.err;
    }
}

TEST(CompanionCommandLine, ArgumentsReachTheCommandsByteForByte) {
    // Set here because this test has no fixture to reset the random state for it.
    setRandomState(1);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Only the bare word and the case with an unusual contact name answer. A leading '/' is kept
    // as text and stops the match. "--" makes "-tarvolen" a message rather than an option. Bytes
    // that are not valid UTF-8 reach the command unchanged, and that message gets nothing.
    const std::vector<Case> cases = {
        {{"parley", "reply", "tarvolen"}, kFirstTrigger + "\n"},
        // Text, not an option, on every system.
        {{"parley", "reply", "/tarvolen"}, ""},
        {{"parley", "reply", "--", "-tarvolen"}, ""},
        {{"parley", "reply", "\xff\xfe tarvolen \x80"}, ""},
        {{"parley", "reply", "--contact", "Z\xf6\xe9 B", "tarvolen"}, kFirstTrigger + "\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runLine(c.args);
        EXPECT_EQ(outcome.code, 0) << c.args.back();
        EXPECT_EQ(outcome.out, c.out) << c.args.back();
        // Every case has no settings file, so the note about that must come first on standard
        // error.
        EXPECT_EQ(outcome.err.rfind(kNoSettingsHint, 0), 0u) << c.args.back() << outcome.err;
    }
}

TEST(CompanionCommandLine, ContactNameAndMessageBytesReachTheReply) {
    // The sample settings' Folder is relative to the repository root, where the demo runs.
    ScopedCurrentPath inRepository(PARLEY_SOURCE_DIR);
    const Outcome outcome = runLine({"parley", "reply", "--settings", kSamples + "/tarvolenvoq.ini",
                                     "--contact", "Z\xf6\xe9 B", "\xe9 bread \xff"});
    EXPECT_EQ(outcome.code, 0);
    // The literal is split after "\xe9" because "\xe9b" would otherwise be read as one hex escape.
    // The contact keeps its high bytes while "Z" is lowercased and the blank dropped, and the
    // stray bytes around "bread" do not stop the rule.
    EXPECT_EQ(outcome.out,
              "bread talk? i'm all ears, z\xf6\xe9"
              "b ~j\n");
    EXPECT_EQ(outcome.err.rfind(kSamplesFolderHint, 0), 0u) << outcome.err;
}

TEST(CompanionCommandLine, VersionHelpAndUnknownCommands) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string inOut;  // "" for nothing on standard output
        std::string inErr;  // "" for nothing on standard error
    };
    // "stat" is rejected rather than taken as the start of "stats", so command names are matched
    // whole. --file together with a message on the line is a usage error, exit 2.
    const std::vector<Case> cases = {
        {{"parley", "--version"}, 0, "parley 1.0", ""},
        {{"parley", "frobnicate", "hi"}, 2, "", "unknown command \"frobnicate\""},
        {{"parley", "stat"}, 2, "", "unknown command \"stat\""},
        // The help says how to pass a message that begins with '-'.
        {{"parley", "--help"}, 0, "follows '--'", ""},
        {{"parley", "reply", "--help"}, 0, "follows '--'", ""},
        {{"parley", "check", "--help"}, 0, "--settings", ""},
        // A message and a message file at once.
        {{"parley", "reply", "--file", "x.txt", "hi"}, 2, "", "parley"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runLine(c.args);
        EXPECT_EQ(outcome.code, c.code) << c.args[1];
        // An empty expectation means the stream must be empty, not just anything.
        if (c.inOut.empty()) {
            EXPECT_EQ(outcome.out, "") << c.args[1];
        } else {
            EXPECT_NE(outcome.out.find(c.inOut), std::string::npos) << c.args[1] << outcome.out;
        }
        if (c.inErr.empty()) {
            EXPECT_EQ(outcome.err, "") << c.args[1];
        } else {
            EXPECT_NE(outcome.err.find(c.inErr), std::string::npos) << c.args[1] << outcome.err;
        }
    }
}

TEST_F(CompanionTest, MessageComesFromTheLineAFileOrStandardInput) {
    // "needle" anywhere in the message is answered; a megabyte of text before
    // it shows that the whole message arrives.
    const std::string settings = write("needle.ini",
                                       "[Tarvolen]\r\nUse Set Responses=1\r\n[Set Responses]\r\n"
                                       "message0=needle\r\nresponse0=found\r\nexact0=1\r\n"
                                       "message1=two\r\nlines\r\n");
    // 1 << 20 = 1048576 bytes before "needle", to show that neither standard input nor a file cuts
    // the message short.
    const std::string megabyte(1 << 20, 'a');
    // Ends in CR LF like the standard input cases, so a message file loses its one final line end
    // the same way.
    const std::string inFile = write("message.txt", "tarvolen\r\n");
    const std::string bigFile = write("big.txt", megabyte + " needle");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        int code;
        std::string out;
    };
    // Only one final line end is removed: "tarvolen\n\n" leaves "tarvolen\n", which no longer
    // matches. A message file that cannot be read exits 1, unlike the usage errors' 2.
    const std::vector<Case> cases = {
        {"standard input, final LF dropped", {"reply", "-"}, "tarvolen\n", 0, kFirstTrigger + "\n"},
        {"standard input, final CR LF dropped",
         {"reply", "-"},
         "tarvolen\r\n",
         0,
         kFirstTrigger + "\n"},
        {"only one final line end dropped", {"reply", "-"}, "tarvolen\n\n", 0, ""},
        {"a megabyte from standard input", {"reply", "-"}, megabyte + " needle\n", 0, "found\n"},
        {"a megabyte from a file", {"reply", "--file", bigFile}, "", 0, "found\n"},
        {"file, options after it",
         {"reply", "--file", inFile, "--contact", "x"},
         "",
         0,
         kFirstTrigger + "\n"},
        {"options after the message",
         {"reply", "tarvolen", "--contact", "x"},
         "",
         0,
         kFirstTrigger + "\n"},
        {"explain reads standard input", {"explain", "-"}, "needle\n", 0, "\"needle\""},
        {"a message beginning with '-'", {"reply", "--", "-needle"}, "", 0, "found\n"},
        {"message file that cannot be read", {"reply", "--file", path("missing.txt")}, "", 1, ""},
    };
    for (const Case& c : cases) {
        // Options before the message here; the cases put others after it.
        std::vector<std::string> args = {"parley", c.args[0], "--settings", settings};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        const Outcome outcome = runLine(args, c.input);
        EXPECT_EQ(outcome.code, c.code) << c.name << ": " << outcome.err;
        // explain prints more than the message, so only a part of its output is looked for.
        if (c.args[0] == "explain") {
            EXPECT_NE(outcome.out.find(c.out), std::string::npos) << c.name << outcome.out;
        } else {
            EXPECT_EQ(outcome.out, c.out) << c.name;
        }
    }
}

TEST_F(CompanionTest, ChatDelayOptionReplacesTheSettingsDelay) {
    const std::string file = write("slow.ini", "[Tarvolen]\r\nDelay=60000\r\n");
    // --delay 3 replaces the settings' 60000, so the wait shown is 3 × 35 = 105 ms.
    const Outcome outcome =
        runLine({"parley", "chat", "--settings", file, "--delay", "3", "--no-wait"}, "tarvolen\n");
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.out, "> tarvolen\n  [" + std::to_string(3 * kFirstTrigger.size()) + " ms] " +
                               kFirstTrigger + "\n");
}

// At a terminal the chat prompts, says how long each reply waits and shows a
// bar that fills; into a file or a pipe it writes plain lines only.
TEST_F(CompanionTest, ChatAtATerminalPromptsAndShowsTheWait) {
    // Delay 1 makes each wait equal to the line's byte count, short enough to really wait at a
    // terminal.
    const std::string file = write("quick.ini", "[Tarvolen]\r\nDelay=1\r\n");
    const std::vector<std::string> args = {"parley", "chat", "--settings", file};
    // "35" serves twice below, as the milliseconds and as the bytes of the line.
    const std::string wait = std::to_string(kFirstTrigger.size());

    const Outcome terminal = runLine(args, "tarvolen\nhm\n", true);
    EXPECT_EQ(terminal.code, 0);
    const std::string& shown = terminal.out;
    // These parts show the prompt after each reply, a bar that ends at 100%, a redraw of the
    // waiting line behind a carriage return, and a last empty prompt after "hm" gets no reply.
    for (const std::string& part :
         {std::string("Ctrl-"),
          "waiting " + wait + " ms before sending a line of " + wait + " bytes [",
          std::string("] 100%"), "  [" + wait + " ms] " + kFirstTrigger + "\n> ",
          std::string("\r  waiting "), std::string("  (no reply)\n> \n")}) {
        EXPECT_NE(shown.find(part), std::string::npos) << part << " in:\n" << shown;
    }
    // The typed message is not printed again, and the output ends on a new line.
    EXPECT_EQ(shown.find("> tarvolen"), std::string::npos) << shown;
    EXPECT_EQ(shown.back(), '\n');

    // Without a terminal there are no prompts and no bar, and each typed message is echoed after
    // "> ".
    const Outcome plain = runLine(args, "tarvolen\nhm\n", false);
    EXPECT_EQ(plain.out,
              "> tarvolen\n  [" + wait + " ms] " + kFirstTrigger + "\n> hm\n  (no reply)\n");
}

// A message of several words typed without quotes is the words joined by one
// blank, for both commands that take one message; one argument is kept byte
// for byte, and '-' reads standard input only when it stands alone.
TEST_F(CompanionTest, MessageWordsAreJoinedByOneBlank) {
    const std::string settings = write("wifi.ini",
                                       "[Tarvolen]\r\nUse Set Responses=1\r\n[Set Responses]\r\n"
                                       "message0=did you fix your wifi?\r\nresponse0=yes\r\n"
                                       "exact0=0\r\n");
    // Standard input for every case, but it is read only when '-' stands as the whole message.
    const std::string typed = "typed at the terminal\n";
    struct Case {
        const char* name;
        std::vector<std::string> words;  // after "parley explain --json --settings FILE"
        std::string message;
    };
    // Options are taken out of the words wherever they stand. "--" turns later words into message
    // text. An empty word still adds its joining blank, giving " x".
    const std::vector<Case> cases = {
        {"words in order", {"did", "you", "fix", "your", "wifi?"}, "did you fix your wifi?"},
        {"another order", {"wifi?", "your", "fix", "you", "did"}, "wifi? your fix you did"},
        {"options among the words", {"did", "--contact", "fox", "you"}, "did you"},
        {"a '-' among other words", {"a", "-", "b"}, "a - b"},
        {"'-' first among others", {"-", "b"}, "- b"},
        {"'-' alone reads standard input", {"-"}, "typed at the terminal"},
        {"one argument with blanks kept", {"did  you \t fix "}, "did  you \t fix "},
        {"quoted and unquoted words", {"a  b", "c"}, "a  b c"},
        {"words after '--'", {"--", "-1", "from", "me"}, "-1 from me"},
        {"an empty word", {"", "x"}, " x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"parley", "explain", "--json", "--settings", settings};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const Outcome outcome = runLine(args, typed);
        ASSERT_EQ(outcome.code, 0) << c.name << ": " << outcome.err;
        // Parsing without exceptions gives a discarded value on bad output, so the next ASSERT
        // reports the text instead of the test throwing.
        const nlohmann::json explained = nlohmann::json::parse(outcome.out, nullptr, false);
        ASSERT_TRUE(explained.is_object()) << c.name << ": " << outcome.out;
        EXPECT_EQ(explained["message"], c.message) << c.name;
    }
    // "reply" joins them the same way: the exact phrase matches the joined words.
    const Outcome replied =
        runLine({"parley", "reply", "--settings", settings, "did", "you", "fix", "your", "wifi?"});
    EXPECT_EQ(replied.code, 0) << replied.err;
    EXPECT_EQ(replied.out, "yes\n");
    // The same words in another order are a different phrase, so the exact rule does not answer.
    EXPECT_EQ(
        runLine({"parley", "reply", "--settings", settings, "wifi?", "your", "fix", "you", "did"})
            .out,
        "");
    // A message file still excludes a message on the line, however many words.
    for (const char* command : {"reply", "explain"}) {
        // x.txt does not exist, yet the exit is 2, not the 1 an unreadable message file gives. The
        // clash with the message words is reported before the file is opened.
        const Outcome both = runLine({"parley", command, "--file", path("x.txt"), "did", "you"});
        EXPECT_EQ(both.code, 2) << command;
        EXPECT_EQ(both.out, "") << command;
    }
}

// "parley --help" lists every command with its one-line help, and each
// command's --help names every option it takes.
TEST(CompanionCommandLine, HelpListsEveryCommandAndEachCommandsOptions) {
    struct Case {
        std::string command;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"reply", {"--settings", "--logs", "--contact", "--file", "MESSAGE"}},
        {"explain", {"--settings", "--logs", "--contact", "--json", "--file", "MESSAGE"}},
        {"chat", {"--settings", "--logs", "--contact", "--no-wait", "--delay"}},
        {"stats", {"--settings", "--logs"}},
        {"check", {"--settings"}},
        {"eval", {"--settings", "--logs", "--json"}},
    };
    const Outcome overall = runLine({"parley", "--help"});
    EXPECT_EQ(overall.code, 0);
    for (const Case& c : cases) {
        // A line of its own that names the command, then says what it does.
        const std::size_t at = overall.out.find("\n  " + c.command + " ");
        ASSERT_NE(at, std::string::npos) << c.command << " in:\n" << overall.out;
        const std::size_t end = overall.out.find('\n', at + 1);
        // The line without the newline that find() matched at its start.
        const std::string line = overall.out.substr(at + 1, end - at - 1);
        // Skips the two-blank indent and the name. For "  stats ..." the search starts at 5 + 2 =
        // 7, and any character that is not a blank there is help text.
        EXPECT_NE(line.find_first_not_of(' ', c.command.size() + 2), std::string::npos)
            << c.command << " has no help: " << line;

        const Outcome own = runLine({"parley", c.command, "--help"});
        EXPECT_EQ(own.code, 0) << c.command;
        for (const std::string& option : c.options) {
            EXPECT_NE(own.out.find(option), std::string::npos)
                << c.command << " --help lacks " << option << ":\n"
                << own.out;
        }
    }
}

// The wait shown before each line is the wait before that line is sent: the
// first line of a reply waits for the reply's last line, each later line for
// its own; a line too long to send says so.
TEST_F(CompanionTest, ChatSaysTheWaitBeforeEachLine) {
    // 1100 bytes, over the 1023-byte limit that the expected note names.
    const std::string longLine(1100, 'z');
    // With Delay 1, "two" answers two lines, "ab" and "abcdef", split by the escaped CR LF; "one"
    // answers "a"; "long" answers the over-long line.
    const std::string file = write("lines.ini",
                                   "[Tarvolen]\r\nDelay=1\r\nUse Set Responses=1\r\n"
                                   "[Set Responses]\r\nmessage0=two\r\nresponse0=ab\\r\\nabcdef\r\n"
                                   "exact0=0\r\nmessage1=one\r\nresponse1=a\r\nexact1=0\r\n"
                                   "message2=long\r\nresponse2=" +
                                       longLine + "\r\nexact2=0\r\n");
    const std::vector<std::string> args = {"parley", "chat", "--settings", file};
    const Outcome terminal = runLine(args, "two\none\nlong\n", true);
    EXPECT_EQ(terminal.code, 0);
    // The 2-byte first line waits 6 ms because the reply's last line is 6 bytes; the next waits
    // for its own 6. A 1-byte line is worded as "1 byte".
    for (const std::string& part : {std::string("waiting 6 ms before sending a line of 2 bytes ["),
                                    std::string("waiting 6 ms before sending a line of 6 bytes ["),
                                    std::string("waiting 1 ms before sending a line of 1 byte ["),
                                    "(not sent: a line of " + std::to_string(longLine.size()) +
                                        " bytes is over the host's limit of 1023)"}) {
        EXPECT_NE(terminal.out.find(part), std::string::npos) << part << " in:\n" << terminal.out;
    }
}

TEST(CompanionWording, CountsAgreeWithTheirNouns) {
    struct Case {
        std::uint64_t count;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, "0 words"}, {1, "1 word"}, {2, "2 words"}, {11, "11 words"}, {21, "21 words"}};
    for (const Case& c : cases) {
        // 11 and 21 take the plural too, so only a count of exactly 1 takes the singular noun.
        EXPECT_EQ(plural(c.count, "word", "words"), c.text) << c.count;
    }
}

}  // namespace

// The plug-in arms its timer for the last non-empty queued reply of a message
// and then waits for each later reply's own length; it never sends 1024 bytes
// or more.
TEST(SendWaits, FollowThePluginsTimer) {
    // 1023 bytes is the longest line that is sent; 1024 is the shortest that is not.
    const std::string longest(1023, 'x');
    const std::string tooLong(1024, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        std::vector<std::uint64_t> waits;
    };
    // At 10 ms a byte, "ab", "abcd", "abcdef" wait 60, 40, 60: the first waits for the 6-byte last
    // line, the rest for their own length. Empty lines wait 0. An over-long line neither is sent
    // nor sets the period, so "ab" followed by one waits 20.
    const std::vector<Case> cases = {
        {"one reply", {"hello"}, {50}},
        {"first waits for the last", {"ab", "abcd", "abcdef"}, {60, 40, 60}},
        {"empty line in the middle", {"abc", "", "a"}, {10, 0, 10}},
        {"empty last line: the last non-empty one sets the period", {"abc", ""}, {30, 0}},
        {"several empty last lines", {"ab", "abcd", "", ""}, {40, 40, 0, 0}},
        {"empty lines only: the shortest period", {"", ""}, {0, 0}},
        {"over-long reply is not sent", {"ab", tooLong, "abc"}, {30, kNotSent, 30}},
        {"over-long last reply", {"ab", tooLong}, {20, kNotSent}},
        {"1023 bytes is sent", {longest}, {10230}},
        {"nothing sent", {tooLong}, {kNotSent}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendWaits(10, c.replies), c.waits) << c.name;
    }
}
