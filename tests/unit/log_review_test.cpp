// What the companion says about the log files themselves: each file it cut,
// did not read or could not understand is named with the reason, in `check`
// (problems exit 1, notes 0), in the hints of every command, in `stats`, and
// in `eval` when the learned database was full.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "engine/random.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// The result of one run of the command line: its exit code, which stays -1 until a run sets it,
// and all it wrote to the output and error streams.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Builds an argv of pointers into the strings of `args`, so `args` must outlive the call. Every
// caller puts "parley" first, where a real argv holds the program's name, and the error lines
// checked below begin with that same "parley: ".
Outcome runLine(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    // An empty input stream means any command that reads input meets its end at once, so no test
    // can wait for typing.
    std::istringstream in;
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// `text` in UTF-16 little-endian with its byte-order mark.
std::string utf16(const std::string& text) {
    // "\xFF\xFE" is the UTF-16 little-endian byte-order mark. Each byte then becomes a 16-bit unit
    // with a zero high byte, which spells the same text only for ASCII characters; for example
    // "hi" gives FF FE 68 00 69 00.
    std::string units = "\xFF\xFE";
    for (char c : text) {
        // The braces make a two-character string from an initializer list, so the zero byte is
        // kept; a constructor taking a const char* would stop at it.
        units += std::string{c, '\0'};
    }
    return units;
}

// "contact: qN" answered "me: rN" for N from 1 to `pairs`, then the contact's
// closing line.
std::string logOfPairs(const std::string& contact, int pairs) {
    // For example, logOfPairs("b", 1) gives "b: q1\r\nme: r1\r\nb: end\r\n": one pair (q1, r1),
    // then the closing line.
    std::string text;
    for (int i = 1; i <= pairs; ++i) {
        text += contact + ": q" + std::to_string(i) + "\r\nme: r" + std::to_string(i) + "\r\n";
    }
    return text + contact + ": end\r\n";
}

// The texts below are the findings exactly as the commands print them after a file's name and ":
// ".
constexpr char kBomNote[] =
    "note: begins with a UTF-8 byte-order mark, which is not read as a part of its first line";
constexpr char kNoLogLine[] =
    "holds no line in the log format: each line reads \"[hh:mm] Name: text\" or \"Name: "
    "text\", Name being the contact the file is named after, or anyone else for you";
constexpr char kUtf16[] = "is saved in UTF-16, which is not read: save it as UTF-8 or ANSI";
// long.log's fourth line holds 3000 bytes, which is over the 2047 this finding states.
constexpr char kLongLine[] = "has a line over 2047 bytes: the reading of the file ended there";
constexpr char kUnreadable[] =
    "could not be read as a file (a folder, no permission, or held open by another program)";
// The "full" folder's a.log holds 30001 pairs, one more than the 30000 quoted here, so it is cut
// and the files after it go unread.
constexpr char kCapacity[] = "30000 pairs, or 32 MB of texts";

// "odd": one file of each kind the companion names, and one good file;
// "marked": a good file and one with a byte-order mark; "full": a file of
// more pairs than the database holds, then two files never read.
class LogReviewTest : public ::testing::Test {
  protected:
    // Seeds the random state with a fixed value before every test, so commands that choose a reply
    // can print the same text on each run.
    void SetUp() override {
        setRandomState(1);
        // Apart from its mark this is a good exchange, so check gives only a note for it; "marked"
        // pairs it with fox.log alone, and check exits 0 there.
        folder_.writeFile("odd/bom.log",
                          "\xEF\xBB\xBF"
                          "bom: hi\r\nme: hello\r\nbom: bye\r\n");
        // A folder named like a log file is what makes the kUnreadable finding.
        folder_.makeFolder("odd/dir.log");
        folder_.writeFile("odd/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
        folder_.writeFile("odd/html.log", "<html><body>\n<p>Fox said hi</p>\n</body></html>\n");
        // The pair before the 3000-byte line is read; the finding says reading ended at that line.
        folder_.writeFile("odd/long.log", "long: a\r\nme: b\r\nlong: c\r\nme: " +
                                              std::string(3000, 'x') + "\r\nlong: d\r\n");
        // Speakers written as "<nick>" fit neither "Name: text" nor "[hh:mm] Name: text", so this
        // file gets kNoLogLine just as html.log does.
        folder_.writeFile("odd/nick.log", "<nick> hi\r\n<me> hello\r\n<nick> bye\r\n");
        folder_.writeFile("odd/wide.log", utf16("wide: hi\r\nme: hello\r\nwide: bye\r\n"));
        folder_.writeFile("marked/bom.log",
                          "\xEF\xBB\xBF"
                          "bom: hi\r\nme: hello\r\nbom: bye\r\n");
        folder_.writeFile("marked/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
        folder_.writeFile("full/a.log", logOfPairs("a", 30001));
        folder_.writeFile("full/b.log", logOfPairs("b", 1));
        folder_.writeFile("full/c.log", logOfPairs("c", 1));
        // Both files are reported as "is empty": blank.log holds only a mark, spaces and empty
        // lines. blank.log also gets the mark note.
        folder_.writeFile("kinds/empty.log", "");
        folder_.writeFile("kinds/blank.log", "\xEF\xBB\xBF\r\n  \r\n\r\n");
        folder_.writeFile("kinds/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
        // The length of 16 keeps the zero bytes inside the literal, which the const char*
        // constructor alone would drop; together with the 3000 bytes of 0x7F that follow, check
        // names the file "is not a text file".
        folder_.writeFile("kinds/picture.log", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) +
                                                   std::string(3000, '\x7F'));
        folder_.writeFile("kinds/controls.log", std::string(200, '\x01') + "\r\nnot: text\r\n");
        // No line is by "rene", the name this file is named after, so check lists the speakers it
        // did find, in the order they first speak: Me, Bob, Ann.
        folder_.writeFile("kinds/rene.log",
                          "Me: hello\r\nBob: hi there\r\nMe: bye\r\n"
                          "Ann: and me\r\n");
    }
    std::string folder(const std::string& name) const { return folder_.path() + "/" + name; }
    // A file as the companion names it.
    std::string file(const std::string& folderName, const std::string& name) const {
        // The name is joined with a backslash and passed through platform::nativePath, so the
        // expected text is spelled the same way the commands spell a file name on the running
        // system.
        return platform::nativePath(folder(folderName) + "\\" + name);
    }
    // Writes "<folder>.ini" at the top of the temporary folder, with logs turned on and the folder
    // pointed at, and returns its path for "--settings".
    std::string settingsFor(const std::string& folderName) {
        return folder_.writeFile(folderName + ".ini",
                                 "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=1\r\nDelay=20\r\n"
                                 "Folder=" +
                                     folder(folderName) + "\r\n");
    }

    TempFolder folder_;
};

TEST_F(LogReviewTest, CheckNamesEachLogFileWithItsFinding) {
    const struct {
        const char* folder;
        int code;
        // Alternates a file name and its finding; expected lines follow the file names in
        // alphabetical order.
        std::vector<std::string> lines;  // the file names, and what follows ": "
    } cases[] = {
        {"odd",
         1,
         {"bom.log", kBomNote, "dir.log", kUnreadable, "html.log", kNoLogLine, "long.log",
          kLongLine, "nick.log", kNoLogLine, "wide.log", kUtf16}},
        {"marked", 0, {"bom.log", kBomNote}},
        {"full",
         1,
         {"a.log",
          std::string("was read up to the capacity of the learned database (") + kCapacity +
              "): the rest of it was not read",
          "b.log", std::string("was not read: the learned database was full (") + kCapacity + ")",
          "c.log", std::string("was not read: the learned database was full (") + kCapacity + ")"}},
    };
    // "odd" and "full" hold problems, so check exits 1; "marked" holds only a note, so it exits 0.
    for (const auto& c : cases) {
        const Outcome outcome = runLine({"parley", "check", "--settings", settingsFor(c.folder)});
        std::string expected;
        // The loop steps two items at a time, and the "i + 1" test stops it before a lone name at
        // the end.
        for (std::size_t i = 0; i + 1 < c.lines.size(); i += 2) {
            expected += file(c.folder, c.lines[i]) + ": " + c.lines[i + 1] + "\n";
        }
        EXPECT_EQ(outcome.out, expected) << c.folder;
        EXPECT_EQ(outcome.code, c.code) << c.folder;
    }
}

TEST_F(LogReviewTest, CheckSaysWhatAFileIsWhenItIsNoChatLog) {
    const Outcome outcome = runLine({"parley", "check", "--settings", settingsFor("kinds")});
    // blank.log is named twice, first as empty and then with the mark note. Any file that is no
    // chat log makes check exit 1.
    const std::string expected =
        file("kinds", "blank.log") + ": is empty\n" + file("kinds", "blank.log") + ": " + kBomNote +
        "\n" + file("kinds", "controls.log") + ": is not a text file\n" +
        file("kinds", "empty.log") + ": is empty\n" + file("kinds", "picture.log") +
        ": is not a text file\n" + file("kinds", "rene.log") +
        ": no line is by rene; the lines are by: Me, Bob, Ann\n";
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.code, 1);
    // stats takes the folder through "--logs" rather than settings, and it lists the picture under
    // its own heading.
    const Outcome stats = runLine({"parley", "stats", "--logs", folder("kinds")});
    EXPECT_NE(stats.out.find("\nNot a text file: " + file("kinds", "picture.log") + "\n"),
              std::string::npos)
        << stats.out;
}

TEST_F(LogReviewTest, HintsNameTheFilesThatAddNothing) {
    // The reply "hi there" comes from fox.log's pair. The hints name only the files that added no
    // pair; bom.log still learns, so its note is not among them.
    const Outcome outcome = runLine({"parley", "reply", "--logs", folder("odd"), "hello"});
    EXPECT_EQ(outcome.out, "hi there\n");
    const std::string expected = "parley: " + file("odd", "dir.log") + ": " + kUnreadable +
                                 "\nparley: " + file("odd", "html.log") + ": " + kNoLogLine +
                                 "\nparley: " + file("odd", "long.log") + ": " + kLongLine +
                                 "\nparley: " + file("odd", "nick.log") + ": " + kNoLogLine +
                                 "\nparley: " + file("odd", "wide.log") + ": " + kUtf16 + "\n";
    EXPECT_EQ(outcome.err, expected);
}

TEST_F(LogReviewTest, StatsListTheFilesCutAndNotRead) {
    // stats exits 0 even though the database filled up; the warning goes to the error stream
    // alone.
    const Outcome outcome = runLine({"parley", "stats", "--logs", folder("full")});
    EXPECT_EQ(outcome.code, 0);
    for (const std::string& line :
         {std::string("Pairs: 30000"), std::string("Files cut at the capacity: 1"),
          std::string("Files not read, the database being full: 2"),
          "Cut at the capacity (" + std::string(kCapacity) + "): " + file("full", "a.log"),
          "Not read, the database being full: " + file("full", "b.log"),
          "Not read, the database being full: " + file("full", "c.log")}) {
        // Searching with a newline on each side matches whole lines only, so a line must not be
        // the first one printed.
        EXPECT_NE(outcome.out.find("\n" + line + "\n"), std::string::npos) << line << " in:\n"
                                                                           << outcome.out;
    }
    const std::string full =
        "the learned database was full (" + std::string(kCapacity) + "): " + file("full", "a.log") +
        " was read up to it, and 2 log files were not read: " + file("full", "b.log") + ", " +
        file("full", "c.log");
    EXPECT_EQ(outcome.err, "parley: " + full + "\n");

    // On "odd", nothing is cut at the capacity, while the folder and the over-long line each show
    // up under their own heading.
    const Outcome odd = runLine({"parley", "stats", "--logs", folder("odd")});
    for (const std::string& line : {std::string("Files cut at the capacity: 0"),
                                    std::string("Files not read, the database being full: 0"),
                                    "Could not be read: " + file("odd", "dir.log"),
                                    "Cut at an over-long line: " + file("odd", "long.log")}) {
        EXPECT_NE(odd.out.find("\n" + line + "\n"), std::string::npos) << line << " in:\n"
                                                                       << odd.out;
    }
}

TEST_F(LogReviewTest, EvalSaysWhichFilesTheFullDatabaseLeftOut) {
    // Only a.log is read, so eval finds one file where it needs two and exits 1. The same capacity
    // sentence that stats prints is appended to its message.
    const Outcome outcome = runLine({"parley", "eval", "--logs", folder("full")});
    EXPECT_EQ(outcome.code, 1);
    const std::string expected =
        "parley eval: found 1 log file; at least two are needed to hold one out and learn from "
        "the others; the learned database was full (" +
        std::string(kCapacity) + "): " + file("full", "a.log") +
        " was read up to it, and 2 log files were not read: " + file("full", "b.log") + ", " +
        file("full", "c.log") + "\n";
    // find rather than equality, so other text on the error stream does not fail the test.
    EXPECT_NE(outcome.err.find(expected), std::string::npos) << outcome.err;
}

// `text` written `count` times over.
std::string times(const std::string& text, int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += text;
    }
    return all;
}

// A log of more repeats than the database holds, then a file of new pairs.
class SkipRepeatsCompanion : public ::testing::Test {
  protected:
    void SetUp() override {
        setRandomState(1);
        // The 30001 identical pairs fill the database before b.log. few/a.log holds three pairs,
        // two of them "hi"/"yo", so it has exactly one repeat.
        folder_.writeFile("logs/a.log", times("a: hi\r\nme: yo\r\n", 30001) + "a: end\r\n");
        folder_.writeFile("logs/b.log", "b: brand new words\r\nme: learned later\r\nb: end\r\n");
        folder_.writeFile("few/a.log",
                          times("a: hi\r\nme: yo\r\n", 2) + "a: other\r\nme: one\r\na: end\r\n");
    }
    // `skip` is "" or "Skip Repeats=N\r\n"; the file is named after both.
    std::string settings(const std::string& logs, const std::string& skip) {
        // "Skip Repeats=" is 13 characters, so character 13 is the value's single digit: "Skip
        // Repeats=1\r\n" names the file "logs-1.ini", and an empty `skip` names it
        // "logs-default.ini".
        const std::string value = skip.empty() ? "default" : skip.substr(13, 1);
        return folder_.writeFile(logs + "-" + value + ".ini",
                                 "[Tarvolen]\r\nUse Logs=1\r\nDelay=1\r\nFolder=" + folder_.path() +
                                     "/" + logs + "\r\n" + skip);
    }
    TempFolder folder_;
};

TEST_F(SkipRepeatsCompanion, StatsAndCheckSayHowManyRepeatAndWhatTheSettingWouldDo) {
    // Without skipping, 30000 pairs are stored, and all but the first repeat it, hence 29,999.
    // With skipping, the 30000 pairs after the first one are not stored again, which leaves room
    // for b.log.
    const std::string room =
        "29,999 of 30,000 pairs repeat an earlier one; Skip Repeats=1 would make room";
    const std::string skipped =
        "30,000 pairs repeating an earlier one were not stored again (Skip Repeats=1)";
    const struct {
        const char* logs;
        const char* skip;
        std::string sentence;  // "" for none
        const char* count;     // the stats line's number
    } cases[] = {
        {"logs", "", room, "29999"},
        {"logs", "Skip Repeats=0\r\n", room, "29999"},
        {"logs", "Skip Repeats=1\r\n", skipped, "30000"},
        // One repeat in three pairs: not worth a word when off.
        {"few", "", "", "1"},
        {"few", "Skip Repeats=1\r\n",
         "1 pair repeating an earlier one was not stored again (Skip Repeats=1)", "1"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.logs) + " " + c.skip;
        const std::string file = settings(c.logs, c.skip);
        const Outcome check = runLine({"parley", "check", "--settings", file});
        // check prints the sentence after "Skip Repeats: note: "; for "few" with the setting off,
        // no such line may appear.
        const std::string line = "Skip Repeats: note: " + c.sentence + "\n";
        EXPECT_EQ(check.out.find(line) != std::string::npos, !c.sentence.empty()) << what << ":\n"
                                                                                  << check.out;
        const Outcome stats = runLine({"parley", "stats", "--settings", file});
        EXPECT_NE(
            stats.out.find(std::string("\nPairs repeating an earlier one: ") + c.count + "\n"),
            std::string::npos)
            << what << ":\n"
            << stats.out;
        // stats prints the same sentence on a line of its own, ending in a full stop.
        EXPECT_EQ(stats.out.find("\n" + c.sentence + ".\n") != std::string::npos,
                  !c.sentence.empty())
            << what << ":\n"
            << stats.out;
    }
}

TEST_F(SkipRepeatsCompanion, ReplyAndExplainPreviewTheFileLearnedInTheRoomMade) {
    const struct {
        const char* skip;
        const char* reply;
    } cases[] = {
        {"", ""},
        {"Skip Repeats=0\r\n", ""},
        {"Skip Repeats=1\r\n", "learned later\n"},
    };
    for (const auto& c : cases) {
        const std::string file = settings("logs", c.skip);
        // With the setting off, the database is full of repeats, b.log is never read and the reply
        // is empty; with it on, b.log's pair answers.
        const Outcome reply = runLine({"parley", "reply", "--settings", file, "brand new words"});
        EXPECT_EQ(reply.out, c.reply) << c.skip;
        const Outcome explain =
            runLine({"parley", "explain", "--settings", file, "brand new words"});
        // explain must mention b.log's answer exactly when the reply is not empty.
        EXPECT_EQ(explain.out.find("learned later") != std::string::npos, *c.reply != '\0')
            << c.skip << explain.out;
    }
}

// Two files whose 152 pairs are 150 repeats of one exchange, and one other:
// eval says so below how it held the messages out, and its JSON and stats'
// JSON count them.
TEST_F(SkipRepeatsCompanion, EvalAndTheJsonSayHowManyRepeat) {
    // a.log repeats its first pair 149 times, and b.log's "hi"/"yo" is one more repeat: 150 of 152
    // pairs.
    folder_.writeFile("two/a.log", times("a: hi\r\nme: yo\r\n", 150) + "a: end\r\n");
    folder_.writeFile("two/b.log", "b: hi\r\nme: yo\r\nb: what now\r\nme: fine\r\nb: end\r\n");
    const struct {
        const char* skip;
        const char* sentence;
        const char* count;
    } cases[] = {
        {"", "150 of 152 pairs repeat an earlier one; Skip Repeats=1 would make room", "150"},
        {"Skip Repeats=1\r\n",
         "150 pairs repeating an earlier one were not stored again (Skip Repeats=1)", "150"},
    };
    for (const auto& c : cases) {
        const std::string file = settings("two", c.skip);
        const Outcome eval = runLine({"parley", "eval", "--settings", file});
        EXPECT_EQ(eval.code, 0) << c.skip << eval.err;
        const std::size_t held = eval.out.find("Held out: ");
        const std::size_t said = eval.out.find("\n" + std::string(c.sentence) + ".\n");
        ASSERT_NE(said, std::string::npos) << c.skip << eval.out;
        // If "Held out: " is missing, find gives npos, the largest value, so this check fails as
        // well.
        EXPECT_LT(held, said) << c.skip << eval.out;
        // The comma after the number keeps a longer number, such as 1500, from matching 150.
        const std::string counted = std::string("\"repeated_pairs\": ") + c.count + ",";
        for (const char* command : {"eval", "stats"}) {
            const Outcome json = runLine({"parley", command, "--json", "--settings", file});
            EXPECT_NE(json.out.find(counted), std::string::npos)
                << command << " " << c.skip << json.out;
        }
    }
}

}  // namespace
