// "parley eval --compare / --examples", "parley tune" and "parley report" on
// small fixture folders: the comparison and its recommendation as a user
// reads them, the settings file after "tune --write" byte for byte, the page
// with hostile log texts, and each bad input's message and exit code.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/eval_words.h"
#include "cli/progress_display.h"
#include "cli/report_page.h"
#include "engine/bot.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

// Exit code and the two captured output streams of one runCommandLine call.
struct ParleyRun {
    int code;
    std::string out, err;
};

// Builds argv with "parley" as the program name and runs the command line with an empty input
// stream, capturing out and err as strings. The c_str pointers stay valid because args outlives
// the call.
ParleyRun runParley(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"parley"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out, err;
    const int code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {code, out.str(), err.str()};
}

// A file that cannot be read fails the test without stopping it, and the caller then gets whatever
// text holds.
std::string fileText(const std::string& path) {
    std::string text;
    EXPECT_TRUE(platform::readFile(path, text)) << path;
    return text;
}

// Twelve files in pairs holding the same exchange; the other message of each
// shares only "about" with the wrong messages: Min Shared Words=2 answers half
// the messages, each with the real answer.
void writeTwins(const TempFolder& folder) {
    // Files c0a and c0b hold the same exchange apart from the contact name in it. c0a says "what
    // about flavor0" and is answered "flavor0 tastes great0", then says "qqc0a about" and is
    // answered "nothingc0a", then says bye.
    for (int k = 0; k < 6; ++k) {
        for (const char* side : {"a", "b"}) {
            const std::string name = std::string("c") + std::to_string(k) + side;
            const std::string topic = "flavor" + std::to_string(k);
            folder.writeFile("logs/" + name + ".log",
                             name + ": what about " + topic + "\nme: " + topic + " tastes great" +
                                 std::to_string(k) + "\n" + name + ": qq" + name +
                                 " about\nme: nothing" + name + "\n" + name + ": bye\n");
        }
    }
}

// Four contacts whose replies are no clearer under any setting.
void writeFour(const TempFolder& folder) {
    folder.writeFile("logs/a.log", "a: hello there\nme: hello my friend\na: bye\n");
    folder.writeFile("logs/b.log", "b: hello you\nme: hello friend\nb: bye\n");
    folder.writeFile("logs/c.log", "c: what time\nme: my time for bed\nc: bye\n");
    folder.writeFile("logs/d.log", "d: what time is it\nme: time for bed\nd: bye\n");
}

// Runs the comparison as text and as JSON on the twins, then as JSON on writeFour's logs, where no
// setting is clearly better and recommended must be null.
TEST(EvalCommand, CompareShowsEachSettingAndNamesTheClearlyBetterOne) {
    TempFolder folder;
    writeTwins(folder);
    const std::string logs = folder.path() + "/logs";
    const ParleyRun text = runParley({"eval", "--compare", "--logs", logs});
    ASSERT_EQ(text.code, 0) << text.err;
    // The text output must name both Selection rows, the half-answered figure, the full word
    // overlap on answered messages, the recommendation and the word "sure".
    for (const char* expected :
         {"Selection=0, Min Shared Words=0", "Selection=1, Min Shared Words=2",
          "answers 50.0 of 100 messages", "for each answered message: shares 100.0 words in 100",
          "Recommended: Selection=0, Min Shared Words=2", "words in 100", "sure"}) {
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    }
    const ParleyRun json = runParley({"eval", "--compare", "--json", "--logs", logs});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    // Selection 0 and 1 with Min Shared Words 0 to 2, Selection 1 with Min
    // Score 15 to 30, Selection 2 with Min Score 0 to 30.
    ASSERT_EQ(document.at("selections").size(), 15u);
    // The first row of the JSON table is a Selection=0 row, and the recommendation picks Min
    // Shared Words 2 under Selection 0.
    EXPECT_EQ(document.at("selections")[0].at("settings").at("selection"), 0);
    EXPECT_EQ(document.at("recommended").at("min_shared_words"), 2);
    EXPECT_EQ(document.at("recommended").at("selection"), 0);

    TempFolder plain;
    writeFour(plain);
    const ParleyRun none =
        runParley({"eval", "--compare", "--json", "--logs", plain.path() + "/logs"});
    ASSERT_EQ(none.code, 0) << none.err;
    EXPECT_TRUE(nlohmann::json::parse(none.out).at("recommended").is_null()) << none.out;
}

// A plain eval prints what it measures, what it leaves out, three random examples and a verdict.
// The second run, with Learn Across Contacts=0, must fail, because each twin file holds only two
// message pairs.
TEST(EvalCommand, SaysWhatItMeasuresInPlainWords) {
    TempFolder folder;
    writeTwins(folder);
    const ParleyRun run = runParley({"eval", "--examples", "3", "--logs", folder.path() + "/logs"});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* expected :
         {"words in 100", "Not part of this measure: Ignore Contacts and the reply limit",
          "short of the best it could pick", "Examples: 3 held-out messages drawn at random",
          "you answered:", "the bot would answer:", "because:",
          "Verdict: your bot is better than a random reply of yours."}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    // Learn Across Contacts=0 is measured on the last third of each file, and says so.
    const std::string settings =
        folder.writeFile("own.ini", "[Tarvolen]\r\nLearn Across Contacts=0\r\n");
    const ParleyRun own =
        runParley({"eval", "--settings", settings, "--logs", folder.path() + "/logs"});
    EXPECT_NE(own.code, 0) << own.out;  // two pairs a file: no third to hold out
    EXPECT_NE(own.err.find("no message to hold out"), std::string::npos) << own.err;
}

// verdictOf reads an interval as value, low and high. It says better only when the whole interval
// is above zero, worse only when the whole interval is below zero, and no better otherwise.
// differenceText gives the value a sign and one decimal, and says sure only when the interval does
// not span zero.
TEST(EvalCommand, WordsOfAVerdictFollowItsInterval) {
    struct Case {
        Interval difference;
        const char* verdict;
        const char* sure;
    };
    const std::vector<Case> cases = {
        {{1.0, 0.2, 1.5}, "better than", "(+1.0, 0.2 to 1.5, sure)"},
        {{-1.0, -1.5, -0.2}, "worse than", "(-1.0, -1.5 to -0.2, sure)"},
        {{-0.5, -1.5, 0.7}, "no better than", "(-0.5, -1.5 to 0.7, not sure)"},
        {{0.5, -0.2, 0.7}, "no better than", "(+0.5, -0.2 to 0.7, not sure)"},
    };
    for (const Case& test : cases) {
        EXPECT_STREQ(verdictWords(verdictOf(test.difference)), test.verdict) << test.sure;
        EXPECT_EQ(differenceText(test.difference), test.sure);
    }
}

// With no files at all, or with a.log holding two contact messages and no reply and b.log holding
// only a reply, eval and tune must both exit 1, put the message on err and print nothing on out.
TEST(EvalCommand, BadInputGetsAMessageAndNoFigures) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no log file", {}, "at least two are needed"},
        {"log files without a pair",
         {{"a.log", "a: hi\na: anyone?\n"}, {"b.log", "me: hello\n"}},
         "no message to hold out"},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        // The logs folder is made even in the no-file case, so the run finds a folder that is
        // empty.
        folder.makeFolder("logs");
        for (const auto& [name, contents] : test.files) {
            folder.writeFile("logs/" + name, contents);
        }
        for (const char* command : {"eval", "tune"}) {
            const ParleyRun run = runParley({command, "--logs", folder.path() + "/logs"});
            EXPECT_EQ(run.code, 1) << test.name << ", " << command;
            EXPECT_NE(run.err.find(test.message), std::string::npos)
                << test.name << ", " << command << ": " << run.err;
            EXPECT_TRUE(run.out.empty()) << test.name << ", " << command;
        }
    }
}

// Tunes a copy of the shipped sample settings with --write. Only one line may be added, just after
// the Folder line, and the old text must be kept in a .bak copy. A second run must write nothing
// and make no .bak2.
TEST(TuneCommand, WritesOnlyTheReplySettingsItNamesAndKeepsTheOldFile) {
    TempFolder folder;
    writeTwins(folder);
    const std::string samples =
        fileText(std::string(PARLEY_SOURCE_DIR) + "/samples/tarvolenvoq.ini");
    const std::string settings = folder.writeFile("tarvolenvoq.ini", samples);
    const ParleyRun run =
        runParley({"tune", "--write", "--settings", settings, "--logs", folder.path() + "/logs"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("The messenger must be closed first"), std::string::npos) << run.out;
    const std::string folderLine = "Folder=samples\\logs\r\n";
    std::string expected = samples;
    ASSERT_NE(expected.find(folderLine), std::string::npos);
    // Selection=0 and Min Score=0 are what the missing keys read as: not added.
    expected.insert(expected.find(folderLine) + folderLine.size(), "Min Shared Words=2\r\n");
    EXPECT_EQ(fileText(settings), expected);
    EXPECT_EQ(fileText(settings + ".bak"), samples);

    // A second run changes nothing more, keeps the first copy and makes no
    // other: nothing is written.
    ASSERT_EQ(
        runParley({"tune", "--write", "--settings", settings, "--logs", folder.path() + "/logs"})
            .code,
        0);
    EXPECT_EQ(fileText(settings), expected);
    EXPECT_EQ(fileText(settings + ".bak"), samples);
    EXPECT_FALSE(platform::pathExists(settings + ".bak2"));
}

// Each refusal exits 1, names its cause and leaves no .bak. Afterwards the readable file is
// unchanged and the missing one has not been created.
TEST(TuneCommand, RefusesWithoutAReadableFileOrAClearWinner) {
    TempFolder folder;
    writeTwins(folder);
    TempFolder plain;
    writeFour(plain);
    const std::string samples = "[Tarvolen]\r\nDelay=5\r\n";
    const std::string settings = plain.writeFile("tarvolenvoq.ini", samples);
    struct Case {
        const char* name;
        std::string settings, logs;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a folder in place of the file", folder.makeFolder("settings.ini"),
         folder.path() + "/logs", "cannot read the settings file"},
        {"no file", folder.path() + "/missing.ini", folder.path() + "/logs",
         "cannot read the settings file"},
        {"nothing clearly better", settings, plain.path() + "/logs", "nothing written"},
    };
    for (const Case& test : cases) {
        const ParleyRun run =
            runParley({"tune", "--write", "--settings", test.settings, "--logs", test.logs});
        EXPECT_EQ(run.code, 1) << test.name;
        EXPECT_NE(run.err.find(test.message), std::string::npos) << test.name << ": " << run.err;
        EXPECT_FALSE(platform::pathExists(test.settings + ".bak")) << test.name;
    }
    EXPECT_EQ(fileText(settings), samples);
    EXPECT_FALSE(platform::pathExists(folder.path() + "/missing.ini"));
}

// Texts of the logs that would be markup, script or attribute breaks, and a
// byte of a Windows code page (0xE9, "é").
TEST(ReportPage, LogTextsCannotAddMarkupOrScript) {
    // Both contacts send the same hostile message and get the same hostile reply, so the report
    // has a single example that holds both texts.
    TempFolder folder;
    for (const std::string name : {"x", "y"}) {
        folder.writeFile("logs/" + name + ".log",
                         name +
                             ": <script>alert(1)</script> \"q\" 'a' & b \xE9t\xE9 <img src=x "
                             "onerror=alert(2)>\nme: </td></tr></table><script>alert(3)</script> & "
                             "\"fine\"\n" +
                             name + ": bye\n");
    }
    // The report is built directly through evaluate with the compared table and two examples
    // requested, not through the command line, so reportPage can be given its own chart library
    // parts.
    Bot bot;
    bot.settings().logFolders = folder.path() + "/logs";
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalRequest request;
    request.compared = comparedSettings();
    request.examples = 2;
    EvalReport report;
    ASSERT_TRUE(evaluate(bot, report, request));
    // x's and y's exchanges are alike: one example shows it.
    ASSERT_EQ(report.examples.size(), 1u);
    const std::string page =
        reportPage(report, bot.settings().replyOptions, {"/*d3*/", "/*c3*/", ""});
    // Raw markup, quote marks, the bare ampersand and the lone code-page byte must all be absent.
    // The second list expects them as entities, with the byte turned into the two-byte sequence
    // shown.
    for (const char* absent :
         {"<script>alert", "<img", "</td></tr></table><script>", "\"q\"", "'a'", "& b", "\xE9"}) {
        EXPECT_EQ(page.find(absent), std::string::npos) << absent;
    }
    for (const char* present :
         {"&lt;script&gt;alert(1)&lt;/script&gt;", "&quot;q&quot;", "&#39;a&#39;", "&amp; b",
          "\xC3\xA9t\xC3\xA9", "&lt;img src=x onerror=alert(2)&gt;"}) {
        EXPECT_NE(page.find(present), std::string::npos) << present;
    }
    // The page's own scripts only: the error catcher, the two library files
    // and the chart.
    std::size_t scripts = 0;
    // Counts every opening "<script", with or without attributes, by searching again one past each
    // hit.
    for (std::size_t at = page.find("<script"); at != std::string::npos;
         at = page.find("<script", at + 1)) {
        ++scripts;
    }
    EXPECT_EQ(scripts, 4u);
}

// Writes a page from the twins and checks each section by its id and the c3.generate call. A path
// inside a missing folder must then fail with exit 1 and a "cannot write" message.
TEST(ReportCommand, WritesOnePageOrSaysWhyNot) {
    TempFolder folder;
    writeTwins(folder);
    const std::string page = folder.path() + "/report.html";
    const ParleyRun run = runParley({"report", page, "--logs", folder.path() + "/logs"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string html = fileText(page);
    for (const char* part : {"id=\"verdict\"", "id=\"comparison\"", "id=\"chart\"",
                             "id=\"examples\"", "id=\"meaning\"", "c3.generate"}) {
        EXPECT_NE(html.find(part), std::string::npos) << part;
    }
    // Nothing outside the page: no address or file it would load (the
    // library's scripts name XML namespaces, which load nothing).
    std::string markup = html;
    // Empties the body of each script but keeps its tags, so the checks below see only the markup.
    // at + 8 is just past "<script>", and only tags written exactly as <script> are emptied.
    for (std::size_t at = markup.find("<script>"); at != std::string::npos;
         at = markup.find("<script>", at + 1)) {
        markup.erase(at + 8, markup.find("</script>", at) - at - 8);
    }
    for (const char* outside : {"src=", "href", "http", "@import", "url("}) {
        EXPECT_EQ(markup.find(outside), std::string::npos) << outside;
    }
    const ParleyRun unwritable = runParley({"report", folder.path() + "/no/such/folder/report.html",
                                            "--logs", folder.path() + "/logs"});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

// Six groups of four contacts. a's message ("kiwis melon0s") shares no word
// but most 3-grams with b's ("kiwi melon0"), and both are answered "kiwi
// melon0"; c's and d's messages share no gram with anything. Only Selection=2
// finds a's and b's answers, and a Min Score above 0 leaves c and d
// unanswered: Selection=2 with Min Score 15 is clearly better for each
// answered message.
void writeGramsOnly(const TempFolder& folder) {
    const std::vector<std::string> fruits = {"kiwi", "plum", "pear", "lime", "fig", "date"};
    // For k = 0, a0 says "kiwis melon0s" and b0 says "kiwi melon0", and both are answered "kiwi
    // melon0". c0 says "q0" and is answered "ok done", and d0 says "v0" and is answered "ok fine".
    for (std::size_t k = 0; k < fruits.size(); ++k) {
        const std::string n = std::to_string(k);
        const std::string answer = "\nme: " + fruits[k] + " melon" + n + "\n";
        folder.writeFile("logs/a" + n + ".log", "a" + n + ": " + fruits[k] + "s melon" + n + "s" +
                                                    answer + "a" + n + ": bye\n");
        folder.writeFile("logs/b" + n + ".log",
                         "b" + n + ": " + fruits[k] + " melon" + n + answer + "b" + n + ": bye\n");
        folder.writeFile("logs/c" + n + ".log",
                         "c" + n + ": q" + n + "\nme: ok done\nc" + n + ": bye\n");
        folder.writeFile("logs/d" + n + ".log",
                         "d" + n + ": v" + n + "\nme: ok fine\nd" + n + ": bye\n");
    }
}

// Measures Selection=2 at each Min Score in text and in JSON. Then it checks that an example
// withheld under Min Score says why, and that Selection=0 gives no Min Score rows.
TEST(EvalCommand, MinScoreRowsInWordsAndInJson) {
    TempFolder folder;
    writeGramsOnly(folder);
    const std::string logs = folder.path() + "/logs";
    const std::string grams = folder.writeFile("grams.ini", "[Tarvolen]\r\nSelection=2\r\n");
    const ParleyRun text = runParley({"eval", "--settings", grams, "--logs", logs});
    ASSERT_EQ(text.code, 0) << text.err;
    // Min Score 0 answers every message, 15 and above only a's and b's, each
    // with the real answer.
    for (const char* expected :
         {"Settings measured: Selection=2, Min Shared Words=0, Min Score=0, Learn Across "
          "Contacts=1.",
          "With each Min Score (Selection=2, Min Shared Words=0):",
          "Min Score=0:  answers 100.0 of 100 messages",
          "Min Score=15: answers 50.0 of 100 messages; for each message it answers, shares 100.0 "
          "words in 100 (a random reply of yours",
          "Min Score=30: answers 50.0 of 100 messages"}) {
        EXPECT_NE(text.out.find(expected), std::string::npos) << expected << "\n" << text.out;
    }
    const ParleyRun json = runParley({"eval", "--json", "--settings", grams, "--logs", logs});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json rows = nlohmann::json::parse(json.out).at("by_min_score");
    // One row for each Min Score of 0, 15, 20, 25 and 30. Row 0 answers every message, and each
    // later row answers half of them with full word overlap.
    ASSERT_EQ(rows.size(), 5u) << json.out;
    const std::vector<int> minScores = {0, 15, 20, 25, 30};
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const nlohmann::json& entry = rows[row];
        EXPECT_EQ(entry.at("min_score"), minScores[row]);
        EXPECT_NEAR(entry.at("answered").get<double>(), row == 0 ? 100.0 : 50.0, 1e-9) << row;
        // At Min Score 0 the c and d messages are answered too, with "ok" replies, so the overlap
        // on answered messages is not fixed there and only the random comparison below applies.
        if (row > 0) {
            EXPECT_NEAR(entry.at("answered_word_f1").get<double>(), 100.0, 1e-9) << row;
        }
        // A random reply shares less with the same answered messages.
        EXPECT_LT(entry.at("random_answered_word_f1").get<double>(),
                  entry.at("answered_word_f1").get<double>())
            << row;
        // The keyword figures are only checked to be numbers.
        for (const char* key : {"answered_keyword_f1", "random_answered_keyword_f1"}) {
            EXPECT_TRUE(entry.at(key).is_number()) << key;
        }
    }

    // A withheld example says why.
    const std::string sure =
        folder.writeFile("sure.ini", "[Tarvolen]\r\nSelection=2\r\nMin Score=20\r\n");
    // With Min Score=20, among 24 examples at least one must be a message scoring 0 that the bot
    // leaves unanswered.
    const ParleyRun examples =
        runParley({"eval", "--examples", "24", "--settings", sure, "--logs", logs});
    ASSERT_EQ(examples.code, 0) << examples.err;
    EXPECT_NE(examples.out.find("scores only 0.0 in 100: under Min Score the bot keeps silent"),
              std::string::npos)
        << examples.out;

    // Selection=0 ignores Min Score: no row, and the text says why.
    const ParleyRun plain = runParley({"eval", "--json", "--logs", logs});
    EXPECT_TRUE(nlohmann::json::parse(plain.out).at("by_min_score").empty()) << plain.out;
    const ParleyRun plainText = runParley({"eval", "--logs", logs});
    EXPECT_NE(plainText.out.find("Min Score applies to Selection=1 and 2 only"), std::string::npos)
        << plainText.out;
}

TEST(TuneCommand, WritesSelectionAndMinScoreWhenRecommended) {
    TempFolder folder;
    writeGramsOnly(folder);
    const std::string logs = folder.path() + "/logs";
    const ParleyRun json = runParley({"eval", "--compare", "--json", "--logs", logs});
    ASSERT_EQ(json.code, 0) << json.err;
    const nlohmann::json document = nlohmann::json::parse(json.out);
    // The comparison must recommend Selection=2 with Min Score 15, and it must list Min Score 25
    // among the Selection 2 rows.
    EXPECT_EQ(document.at("recommended"),
              nlohmann::json({{"selection", 2}, {"min_shared_words", 0}, {"min_score", 15}}))
        << json.out;
    bool listed = false;
    for (const nlohmann::json& row : document.at("selections")) {
        // |= keeps listed true once any row has matched.
        listed |=
            row.at("settings").at("selection") == 2 && row.at("settings").at("min_score") == 25;
    }
    EXPECT_TRUE(listed) << json.out;

    struct Case {
        const char* name;
        std::string before, after;
    };
    const std::vector<Case> cases = {
        // Min Shared Words=0 is what a missing key reads as: not added.
        {"keys missing", "[Tarvolen]\r\nDelay=5\r\n",
         "[Tarvolen]\r\nDelay=5\r\nSelection=2\r\nMin Score=15\r\n"},
        // A key present gets the recommended value, its default included.
        {"keys present",
         "[Tarvolen]\r\nMin Score=40\r\nMin Shared Words=2\r\nSelection=1\r\nDelay=5\r\n",
         "[Tarvolen]\r\nMin Score=15\r\nMin Shared Words=0\r\nSelection=2\r\nDelay=5\r\n"},
    };
    for (const Case& test : cases) {
        // Each case writes into a folder of its own, so one case's .bak cannot be mistaken for
        // another's.
        TempFolder settingsFolder;
        const std::string settings = settingsFolder.writeFile("tarvolenvoq.ini", test.before);
        const ParleyRun run =
            runParley({"tune", "--write", "--settings", settings, "--logs", logs});
        ASSERT_EQ(run.code, 0) << test.name << ": " << run.err;
        EXPECT_NE(run.out.find("Wrote Selection=2, Min Score=15 into"), std::string::npos)
            << test.name << ": " << run.out;
        EXPECT_EQ(fileText(settings), test.after) << test.name;
        EXPECT_EQ(fileText(settings + ".bak"), test.before) << test.name;
    }
}

TEST(ReportCommand, NamesItsArgumentFile) {
    const ParleyRun help = runParley({"report", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: parley report [OPTIONS] FILE"), std::string::npos) << help.out;
    EXPECT_EQ(help.out.find("MESSAGE"), std::string::npos) << help.out;
    const ParleyRun none = runParley({"report"});
    EXPECT_EQ(none.code, 2);
    EXPECT_NE((none.out + none.err).find("FILE is required"), std::string::npos)
        << none.out << none.err;
}

// A settings file in which parley check finds nothing.
const std::string kCleanSettings = "[Tarvolen]\r\nDelay=20\r\n";

// After `tune --write`, eval and the report page never call the recommended
// setting worse than a random reply: the verdict, the recommendation and the
// headline all judge the messages the setting answers. On the fixture where
// Selection=2 finds what the others miss, and on real logs where tune
// recommends something.
TEST(TuneCommand, EvalAfterWriteNeverCallsTheRecommendationWorse) {
    TempFolder fixture;
    writeGramsOnly(fixture);
    const std::string data = testDataDir();
    // Besides the fixture, two sets of real logs from the test data. tune must write something for
    // each set, or the ASSERT below stops that set.
    const std::vector<std::string> logSets = {
        fixture.path() + "/logs", data + "/irc-ubuntu/Dr_Willis", data + "/corpus-english"};
    for (const std::string& logs : logSets) {
        TempFolder folder;
        const std::string settings = folder.writeFile("tarvolenvoq.ini", kCleanSettings);
        const ParleyRun tune =
            runParley({"tune", "--write", "--settings", settings, "--logs", logs});
        ASSERT_NE(tune.out.find("Wrote "), std::string::npos) << logs << ": " << tune.err;
        const ParleyRun eval =
            runParley({"eval", "--json", "--settings", settings, "--logs", logs});
        ASSERT_EQ(eval.code, 0) << logs << ": " << eval.err;
        const nlohmann::json document = nlohmann::json::parse(eval.out);
        // The verdict is never "worse", and it must be judged on answered messages, the measure
        // the recommendation is picked by.
        EXPECT_NE(document.at("verdict"), "worse than a random reply of yours") << logs;
        EXPECT_EQ(document.at("verdict_basis"), "answered_messages") << logs;
        const std::string page = folder.path() + "/page.html";
        ASSERT_EQ(runParley({"report", page, "--settings", settings, "--logs", logs}).code, 0);
        const std::string html = fileText(page);
        // The headline must exist, must not say worse, and the recommended row must not also carry
        // the worse mark.
        ASSERT_NE(html.find("<p id=\"verdict\">Your bot is "), std::string::npos) << logs;
        EXPECT_EQ(html.find("<p id=\"verdict\">Your bot is worse than"), std::string::npos) << logs;
        EXPECT_EQ(html.find("(recommended) (worse"), std::string::npos) << logs;
    }
}

// Four runs of tune --write. A recommendation is written along with a copy, and a second run finds
// nothing to change. Logs with no clear winner, or a file with an unknown key, make the run exit 1
// and write nothing.
TEST(TuneCommand, WritesOnlyWhatChangesAFileWithoutProblems) {
    TempFolder grams;
    writeGramsOnly(grams);
    TempFolder four;
    writeFour(four);
    struct Case {
        const char* name;
        std::string logs;
        std::string before;
        bool twice;  // run tune --write a second time on the file the first wrote
        int code;
        const char* said;  // in the output or the error
        bool written;      // the file changed and a copy was kept
    };
    const std::vector<Case> cases = {
        {"recommended", grams.path() + "/logs", kCleanSettings, false, 0, "Wrote ", true},
        {"second run", grams.path() + "/logs", kCleanSettings, true, 0,
         "nothing to change, nothing written", false},
        {"nothing better", four.path() + "/logs", kCleanSettings, false, 1,
         "no setting is clearly better", false},
        {"file with a problem", grams.path() + "/logs", kCleanSettings + "Colour=blue\r\n", false,
         1, "Colour: not a setting", false},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        const std::string settings = folder.writeFile("tarvolenvoq.ini", test.before);
        const std::vector<std::string> args = {"tune",   "--write", "--settings",
                                               settings, "--logs",  test.logs};
        // In the second-run case the first run has already written the file and its .bak, so the
        // copy checked afterwards is .bak2.
        if (test.twice) {
            ASSERT_EQ(runParley(args).code, 0) << test.name;
        }
        const std::string first = fileText(settings);
        const bool hadCopy = platform::pathExists(settings + ".bak");
        const ParleyRun run = runParley(args);
        EXPECT_EQ(run.code, test.code) << test.name << ": " << run.err;
        EXPECT_NE((run.out + run.err).find(test.said), std::string::npos)
            << test.name << ": " << run.out << run.err;
        // A write is judged by the file text changing and the next copy appearing. hadCopy shows
        // that a .bak exists beforehand only in the second-run case.
        EXPECT_EQ(fileText(settings) != first, test.written) << test.name;
        EXPECT_EQ(platform::pathExists(test.twice ? settings + ".bak2" : settings + ".bak"),
                  test.written)
            << test.name;
        EXPECT_EQ(hadCopy, test.twice) << test.name;
        if (!test.written) {
            EXPECT_EQ(run.out.find("Wrote "), std::string::npos) << test.name;
        }
    }
}

// Without --write, tune points to it only when it recommends something.
TEST(TuneCommand, SuggestsWriteOnlyWhenItRecommends) {
    TempFolder grams;
    writeGramsOnly(grams);
    TempFolder four;
    writeFour(four);
    const struct {
        std::string logs;
        bool suggested;
    } cases[] = {{grams.path() + "/logs", true}, {four.path() + "/logs", false}};
    for (const auto& test : cases) {
        TempFolder folder;
        const std::string settings = folder.writeFile("tarvolenvoq.ini", kCleanSettings);
        // Without --write, tune exits 0 even when it recommends nothing.
        const ParleyRun run = runParley({"tune", "--settings", settings, "--logs", test.logs});
        ASSERT_EQ(run.code, 0) << test.logs << ": " << run.err;
        EXPECT_EQ(run.out.find("tune --write") != std::string::npos, test.suggested)
            << test.logs << "\n"
            << run.out;
    }
}

TEST(TuneCommand, JsonGivesTheComparisonAndWhatWasWritten) {
    TempFolder grams;
    writeGramsOnly(grams);
    TempFolder folder;
    const std::string settings = folder.writeFile("tarvolenvoq.ini", kCleanSettings);
    const struct {
        bool write;
        const char* outcome;
    } cases[] = {{false, "not_asked"}, {true, "written"}, {true, "already_set"}};
    for (const auto& test : cases) {
        std::vector<std::string> args = {"tune",   "--json", "--settings",
                                         settings, "--logs", grams.path() + "/logs"};
        if (test.write) {
            args.push_back("--write");
        }
        const ParleyRun run = runParley(args);
        ASSERT_EQ(run.code, 0) << test.outcome << ": " << run.err;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        EXPECT_EQ(document.at("write"), test.outcome);
        EXPECT_EQ(document.at("selections").size(), comparedSettings().size()) << test.outcome;
        EXPECT_EQ(document.at("recommended"),
                  nlohmann::json({{"selection", 2}, {"min_shared_words", 0}, {"min_score", 15}}))
            << test.outcome;
        EXPECT_EQ(document.at("settings_file"), settings) << test.outcome;
        // Only the run that changes the file gives a copy path as a string.
        EXPECT_EQ(document.at("copy").is_string(), std::string(test.outcome) == "written")
            << test.outcome;
        for (const char* key : {"files", "tested", "held_out_groups", "current", "problems"}) {
            EXPECT_TRUE(document.contains(key)) << test.outcome << ": " << key;
        }
    }
}

// A page that cannot be written is said at once: before the logs are read
// (none exist here), with a non-zero exit and no file left behind.
TEST(ReportCommand, AFolderThatDoesNotExistFailsBeforeMeasuring) {
    TempFolder folder;
    const std::string page = folder.path() + "/no/such/folder/report.html";
    // The logs folder does not exist, so any message about log files would show that the logs were
    // read before the page path was checked.
    const ParleyRun run = runParley({"report", page, "--logs", folder.path() + "/no-logs-here"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot write \"" + page + "\""), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("log file"), std::string::npos) << run.err;
    // No .part file is left next to the missing page path.
    EXPECT_FALSE(platform::pathExists(page + ".part"));
}

// Rows of the comparison on the page: the recommended one and each one
// clearly worse than the default for each answered message are marked.
TEST(ReportPage, MarksTheRecommendedRowAndTheRowsClearlyWorse) {
    EvalReport report;
    report.files = 4;
    report.tested = 4;
    struct Case {
        const char* name;
        Interval answeredWord;
        const char* mark;  // "" for none
    };
    const std::vector<Case> cases = {
        {"clearly better", {2, 1, 3}, "recommended"},
        {"clearly worse", {-2, -3, -1}, "worse"},
        {"not sure", {-0.5, -1, 0.5}, ""},
    };
    // Index 0 stays a default row. Each case row is appended with its second settings field set to
    // its own index, 1 to 3, so each row's described name is different.
    report.compared.resize(1);
    for (const Case& test : cases) {
        SettingsResult row;
        row.settings = {ReplyOptions::kTfidf, static_cast<std::uint32_t>(report.compared.size()),
                        0};
        row.answeredWordF1Difference = test.answeredWord;
        report.compared.push_back(row);
    }
    // recommended = 1 points at the "clearly better" row, the first one pushed.
    report.recommended = 1;
    const std::string page = reportPage(report, ReplyOptions{}, ChartLibrary{});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = describeSettings(report.compared[i + 1].settings);
        const std::size_t at = page.find(name);
        ASSERT_NE(at, std::string::npos) << cases[i].name;
        // Searches back from the row's name to the nearest "<tr" and compares the whole opening
        // tag, class included.
        const std::size_t rowStart = page.rfind("<tr", at);
        const std::string tag = page.substr(rowStart, page.find('>', rowStart) - rowStart + 1);
        const std::string expected =
            *cases[i].mark ? "<tr class=\"" + std::string(cases[i].mark) + "\">" : "<tr>";
        EXPECT_EQ(tag, expected) << cases[i].name;
    }
}

// The list of compared settings in README.md is the table the comparison runs.
TEST(EvalCompare, ReadmeListsTheComparedSettings) {
    // Parses the parenthesised list after the source file's name in README.md into (selection, min
    // shared words, min score) triples, then compares that set with comparedSettings.
    const std::string readme = fileText(std::string(PARLEY_SOURCE_DIR) + "/README.md");
    const std::string opening = "(`evaluation/compared_settings.cpp`:";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find(')', start + opening.size());
    std::string list = readme.substr(start + opening.size(), end - start - opening.size());
    // Newlines become spaces, so a clause wrapped over several lines parses the same way.
    for (char& c : list) {
        c = c == '\n' ? ' ' : c;
    }
    // "Selection 0 and 1, each with Min Shared Words 0, 1 and 2; Selection 1
    // with Min Score 15, ...": each clause names rules, then one key's values.
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> listed;
    std::istringstream clauses(list);
    std::string clause;
    while (std::getline(clauses, clause, ';')) {
        // Numbers before "with " are selections, and numbers after it are the values of one key:
        // Min Score when the clause names it, else Min Shared Words. For example, "Selection 1
        // with Min Score 15, 20" gives (1, 0, 15) and (1, 0, 20).
        const std::size_t with = clause.find("with ");
        ASSERT_NE(with, std::string::npos) << clause;
        const bool minScore = clause.find("Min Score", with) != std::string::npos;
        auto numbers = [](const std::string& text) {
            std::vector<std::uint32_t> found;
            std::string digits;
            // The appended space ends a number that sits at the very end of the text.
            for (char c : text + " ") {
                if (c >= '0' && c <= '9') {
                    digits += c;
                } else if (!digits.empty()) {
                    found.push_back(static_cast<std::uint32_t>(std::stoul(digits)));
                    digits.clear();
                }
            }
            return found;
        };
        for (std::uint32_t selection : numbers(clause.substr(0, with))) {
            for (std::uint32_t value : numbers(clause.substr(with))) {
                listed.insert(minScore ? std::make_tuple(selection, 0u, value)
                                       : std::make_tuple(selection, value, 0u));
            }
        }
    }
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> table;
    for (const EvalSettings& row : comparedSettings()) {
        table.insert({row.selection, row.minSharedWords, row.minScore});
    }
    EXPECT_EQ(listed, table) << list;
}

// progressText gives done of total with a whole percent, and in these cases the time left appears
// only when 0 < done < total. 1000 of 5000 after 10 s is 20 %, and 10 s per 1000 leaves 40 s for
// the other 4000. 50 of 100 after 90 s leaves 90 s, which is written as 1 min 30 s.
TEST(EvalProgressText, SaysHowFarAndTheTimeLeft) {
    const struct {
        std::size_t done, total;
        double seconds;
        const char* expected;
    } cases[] = {
        {0, 5000, 0, "held-out log files 0 of 5000 (0 %)"},
        {1000, 5000, 10, "held-out log files 1000 of 5000 (20 %), about 40 s left"},
        {50, 100, 90, "held-out log files 50 of 100 (50 %), about 1 min 30 s left"},
        {100, 100, 90, "held-out log files 100 of 100 (100 %)"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(progressText(test.done, test.total, "held-out log files", test.seconds),
                  test.expected);
    }
    // Into a string (a file or a pipe) there is no progress line at all.
    std::ostringstream err;
    EXPECT_FALSE(isTerminalError(err));
}

}  // namespace
