// "parley explain": the source it names and the pairs it shows must be the
// ones behind the reply that "parley reply" gives from the same start.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/explain.h"
#include "engine/random.h"
#include "support/temp_folder.h"

namespace {

// Pairs: "hello there" twice (a tie at 20 against "hello there"), "say hello
// there friend", and one that shares no word.
const char kFoxLog[] =
    "[09:00] Fox: hello there\r\n[09:01] Owl: hi!\r\n"
    "[09:02] Fox: hello there\r\n[09:03] Owl: hey\r\n"
    "[09:04] Fox: say hello there friend\r\n[09:05] Owl: yo\r\n"
    "[09:06] Fox: nothing alike\r\n[09:07] Owl: x\r\n"
    "[09:08] Fox: bye\r\n";

// The "%s" is replaced by the logs folder in SetUp. The one set response has exact0=1, which the
// explanation reports as mode 1 ("contains phrase"), so "any bread?" matches "bread" even with
// other words around it.
const char kSettings[] =
    "[Tarvolen]\r\nUse Set Responses=1\r\nUse Logs=1\r\nFolder=%s\r\n"
    "[Set Responses]\r\nmessage0=bread\r\nresponse0=bread talk\r\nexact0=1\r\n";

// One text-form check: the message sent, whether JSON output is asked for, and substrings that
// must all appear.
struct Case {
    const char* message;
    bool json;
    std::vector<std::string> expected;  // each must appear in the output
};

// One value of the JSON explanation, named by its JSON pointer.
struct JsonCase {
    // Each expected entry pairs a JSON pointer with the exact value it must hold in the parsed
    // explanation.
    const char* message;
    std::vector<std::pair<const char*, nlohmann::json>> expected;
};

// Each test gets a fresh folder holding fox.log and a settings file that points at it. The helpers
// seed the random state the same way, so explain and reply start alike.
class ExplainTest : public ::testing::Test {
  protected:
    // find locates the only "%s" in kSettings, and replace swaps those 2 characters for the folder
    // path.
    void SetUp() override {
        const std::string logs = folder_.makeFolder("logs");
        folder_.writeFile("logs/fox.log", kFoxLog);
        std::string settings = kSettings;
        settings.replace(settings.find("%s"), 2, logs);
        options_.hasSettingsFile = true;
        options_.settingsFile = folder_.writeFile("tarvolenvoq.ini", settings);
    }

    // Copies options_ so that message and json set here never leak into the fixture or a later
    // call. Seeding with 1 matches reply(), so both pick the same tied pair.
    std::string explain(const std::string& message, bool json) {
        CompanionOptions options = options_;
        options.message = message;
        options.json = json;
        std::ostringstream out, err;
        setRandomState(1);
        EXPECT_EQ(explainCommand(options, out, err), 0);
        return out.str();
    }

    // Only standard output is returned. The exit code and standard error are not checked here.
    std::string reply(const std::string& message) {
        CompanionOptions options = options_;
        options.message = message;
        std::ostringstream out, err;
        setRandomState(1);
        replyCommand(options, out, err);
        return out.str();
    }

    TempFolder folder_;
    CompanionOptions options_;
};

// kFoxLog gives 4 pairs because the final "bye" has no answer after it. "Hello <b>there</b>"
// reaches the engine as "hello there". Pair #2, "say hello there friend", has 22 characters
// against 11. It shares 2 words, so 10 x 2 - 11 = 9, below the tied 20s. Only the two 20s are
// candidates.
TEST_F(ExplainTest, NamesTheSourceAndThePairsBehindTheReply) {
    const Case cases[] = {
        {"Hello <b>there</b>",
         false,
         {"Message: \"hello there\"", "Source: the learned replies", "Learned pairs: 4",
          "Best score: 20, 2 candidates",
          "#0  score 20 = 10 x 2 matched - 0 length difference  [candidate]",
          "#1  score 20 = 10 x 2 matched - 0 length difference  [candidate]",
          "matched:  \"hello\" \"there\"",
          "#2  score 9 = 10 x 2 matched - 11 length difference\n"}},
        {"TARVOLEN", false, {"Source: the trigger word \"tarvolen\""}},
        {"any bread?", false, {"Source: the set response \"bread\", mode 1 (contains phrase)"}},
        {"a message much longer than any stored one, sharing nothing",
         false,
         {"Source: none (no learned pair scores 0 or more)", "Best score: none of 0 or more",
          "Reply: (none)"}},
    };
    // Each expected fragment is checked on its own, so one failure names the missing part and
    // prints the whole output.
    for (const Case& c : cases) {
        const std::string out = explain(c.message, c.json);
        for (const std::string& part : c.expected) {
            EXPECT_NE(out.find(part), std::string::npos)
                << "message '" << c.message << "' json " << c.json << ": no '" << part << "' in\n"
                << out;
        }
    }
}

// The JSON form names the same source and pairs, in values a program reads.
TEST_F(ExplainTest, JsonNamesTheSourceAndThePairsBehindTheReply) {
    // Held as a std::string so the c_str() stored in cases stays valid, and so it can be compared
    // as the /message value.
    const std::string longer = "a message much longer than any stored one, sharing nothing";
    // The learned response keeps the log's "\r\n", as /learned/top/0/response shows. When nothing
    // is chosen, best_score and chosen_pair are null and /replies is an empty array.
    const JsonCase cases[] = {
        {"hello there",
         {{"/source", "learned"},
          {"/learned/pairs", 4},
          {"/learned/best_score", 20},
          {"/learned/candidates", 2},
          {"/learned/top/0/matched_words", {"hello", "there"}},
          {"/learned/top/0/candidate", true},
          {"/learned/top/0/response", "hi!\r\n"},
          {"/learned/top/2/score", 9},
          {"/learned/top/2/length_difference", 11},
          {"/learned/top/2/candidate", false}}},
        {"any bread?",
         {{"/source", "rule"},
          {"/rule/phrase", "bread"},
          {"/rule/mode", 1},
          {"/rule/mode_name", "contains phrase"},
          {"/replies", {"bread talk"}}}},
        {"TARVOLEN", {{"/source", "trigger"}, {"/trigger", "tarvolen"}}},
        {longer.c_str(),
         {{"/source", "none"},
          {"/message", longer},
          {"/learned/best_score", nullptr},
          {"/learned/chosen_pair", nullptr},
          {"/replies", nlohmann::json::array()}}},
    };
    for (const JsonCase& c : cases) {
        const std::string out = explain(c.message, true);
        // With exceptions off, bad input gives a discarded value instead of throwing, so the
        // assertion below can print the raw output.
        const nlohmann::json parsed = nlohmann::json::parse(out, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << c.message << ": not JSON:\n" << out;
        for (const auto& [pointer, value] : c.expected) {
            const nlohmann::json::json_pointer at(pointer);
            // The contains check comes first because at() on a missing pointer would throw instead
            // of reporting which pointer was absent.
            ASSERT_TRUE(parsed.contains(at)) << c.message << ": no " << pointer << " in\n" << out;
            EXPECT_EQ(parsed.at(at), value) << c.message << ": " << pointer;
        }
    }
}

// Over several start states the pair called chosen is the one whose response
// "parley reply" prints, and the reply lines are the same.
TEST_F(ExplainTest, ChosenPairIsTheOneReplyAnswersWith) {
    // The responses of pairs #0 and #1, the two tied candidates for "hello there", indexed by the
    // pair number explain reports.
    const std::string responses[] = {"hi!", "hey"};
    // Each start state seeds both commands identically, and either tied pair may be chosen
    // depending on the seed.
    for (std::uint32_t start : {1u, 2u, 3u, 4u, 5u, 6u}) {
        options_.contact = "fox";
        CompanionOptions options = options_;
        options.message = "hello there";
        std::ostringstream explained, replied, err;
        setRandomState(start);
        explainCommand(options, explained, err);
        setRandomState(start);
        replyCommand(options, replied, err);
        const std::string out = explained.str();
        const std::size_t chosen = out.find("Chosen pair: #");
        ASSERT_NE(chosen, std::string::npos) << "start " << start << "\n" << out;
        // "Chosen pair: #" is 14 characters long, so this reads the single digit after '#'. Only 0
        // or 1 are accepted below.
        const int pair = out[chosen + 14] - '0';
        ASSERT_TRUE(pair == 0 || pair == 1) << "start " << start << "\n" << out;
        // The reply prints the response with a plain "\n" ending, not the "\r\n" stored in the
        // pair.
        EXPECT_EQ(replied.str(), responses[pair] + "\n") << "start " << start;
        // The explanation lists the reply indented by two spaces under "Reply:", so the reply's
        // own output must appear there verbatim.
        EXPECT_NE(out.find("Reply:\n  " + replied.str()), std::string::npos)
            << "start " << start << "\n"
            << out;
    }
}

}  // namespace
