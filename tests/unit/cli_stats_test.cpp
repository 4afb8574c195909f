// "parley stats --json": the figures of the text, one key each, as README.md
// names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/parley_run.h"
#include "support/temp_folder.h"

namespace {

using Outcome = ParleyOutcome;

// Two pairs and a line without a speaker in fox.log (6 lines), a file cut at
// a line over 2047 bytes after its second line (its one exchange is its last,
// which is not kept), and a settings file with one rule and a count of
// answered messages.
TEST(StatsJson, GivesEachFigureOfTheTextUnderItsName) {
    TempFolder folder;
    folder.writeFile("logs/fox.log",
                     "Fox: hello\r\nMe: hi there\r\nno speaker here\r\nFox: how are you\r\nMe: "
                     "fine\r\nFox: bye\r\n");
    folder.writeFile("logs/owl.log", "Owl: hello\r\nMe: hoo\r\nOwl: " + std::string(3000, 'x') +
                                         "\r\nMe: never read\r\nOwl: bye\r\n");
    const std::string settings =
        folder.writeFile("tarvolenvoq.ini",
                         "[Tarvolen]\r\nUse Logs=1\r\nUse Set Responses=1\r\nResponse "
                         "Count=7\r\nFolder=" +
                             folder.path() +
                             "/logs\r\n[Set Responses]\r\nmessage0=ping\r\n"
                             "response0=pong\r\nexact0=0\r\n");
    const Outcome text = runParleyLine({"stats", "--settings", settings});
    const Outcome json = runParleyLine({"stats", "--settings", settings, "--json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_EQ(json.err, text.err);
    const nlohmann::json stats = nlohmann::json::parse(json.out);
    struct Case {
        const char* key;
        nlohmann::json value;
        const char* line;  // the same figure in the text
    };
    const std::vector<Case> cases = {
        {"answered", 7, "The bot has answered 7 messages so far."},
        {"learned_replies", true, "Learned replies: on"},
        {"set_responses", true, "Set responses: on"},
        {"rules", 1, "Rules: 1"},
        {"folders_searched", 1, "Folders searched: 1"},
        {"files_read", 2, "Files read: 2"},
        {"files_cut_at_long_line", 1, "Files cut at an over-long line: 1"},
        {"lines_read", 8, "Lines read: 8"},
        {"lines_skipped", 1, "Lines skipped: 1"},
        {"pairs", 2, "Pairs: 2"},
        {"capacity", 30000, "Capacity: 30000 pairs"},
        {"capacity_reached", false, "Capacity: 30000 pairs\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stats.at(c.key), c.value) << c.key << "\n" << json.out;
        EXPECT_NE(text.out.find(c.line), std::string::npos) << c.key << "\n" << text.out;
    }
    const nlohmann::json unread = stats.at("files_not_read_whole");
    ASSERT_EQ(unread.size(), 1u) << json.out;
    EXPECT_NE(unread[0].at("path").get<std::string>().find("owl.log"), std::string::npos);
    EXPECT_EQ(unread[0].at("outcome"), "cut_at_long_line");
}

}  // namespace
