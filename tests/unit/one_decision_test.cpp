// One decision, read alike by everyone: "parley reply", "chat", "explain
// --json" and the reply journal's entry name the same lines as sent, and the
// same score; a line the host cannot take is never counted as an answer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "engine/bot.h"
#include "engine/journal_entry.h"
#include "engine/random.h"
#include "support/companion_readers.h"
#include "support/temp_folder.h"

namespace {

using companion::Lines;

// Rule responses: one line that no host buffer takes, one that fits only
// without the suffix (with the prefix "<" it is 1023 bytes, the most that is
// sent), and a reply mixing both kinds.
const std::string kTooLong(1024, 'L');
const std::string kFitsBare(1022, 'E');

const std::vector<std::string> kMessages = {"long", "edge", "mixed", "hello there"};

std::string writeSentFixture(const TempFolder& folder, const std::string& replySettings) {
    const std::string logs = folder.makeFolder("logs");
    folder.writeFile("logs/friend.log", "friend: hello there\nme: hey friend\nfriend: bye\n");
    return folder.writeFile(
        "tarvolenvoq.ini",
        "[Tarvolen]\r\nUse Logs=1\r\nUse Set Responses=1\r\nDelay=1\r\nPrepend Text=<\r\n"
        "Folder=" +
            logs + "\r\n" + replySettings + "\r\n[Set Responses]\r\nmessage0=long\r\nresponse0=" +
            kTooLong + "\r\nexact0=0\r\nmessage1=edge\r\nresponse1=" + kFitsBare +
            "\r\nexact1=0\r\nmessage2=mixed\r\nresponse2=short\\r\\n" + kTooLong +
            "\\r\\nafter\r\nexact2=0\r\n");
}

// Each reader answers kMessages in turn with a Bot of its own, loaded from
// the same settings, so that the reply limit counts as in the plug-in.
struct Reader {
    const char* name;
    std::vector<Lines> (*read)(const CompanionOptions& options,
                               const std::vector<std::string>& messages);
};

// The entry the plug-in journals for an answered message (none otherwise),
// once its lines went out, through its text form and back.
std::vector<Lines> byJournal(const CompanionOptions& base,
                             const std::vector<std::string>& messages) {
    Bot bot;
    std::ostringstream err;
    loadBot(base, bot, err);
    setRandomState(1);
    std::vector<Lines> sent;
    for (const std::string& message : messages) {
        const Decision decision = answerAs(bot, base, message);
        sent.emplace_back();
        if (!decision.answered()) {
            continue;
        }
        JournalEntry made = journalEntryFor(decision, "", message, {});
        for (JournalLine& line : made.lines) {
            line.sent = true;  // as the queue marks each line it sends
        }
        std::string text = formatJournalEntry(made);
        text.pop_back();
        const std::optional<JournalEntry> entry = parseJournalEntry(text);
        if (!entry) {
            sent.back().push_back("(journal entry unreadable)");
            continue;
        }
        for (const JournalLine& line : entry->lines) {
            sent.back().push_back(line.text);
        }
    }
    return sent;
}

struct SentCase {
    const char* settings;     // lines added to [Tarvolen]
    std::vector<Lines> sent;  // per message of kMessages, the lines the host gets
};

TEST(OneDecision, EveryReaderNamesTheSameLinesAsSent) {
    const std::string edgeBare = "<" + kFitsBare;
    const std::vector<SentCase> cases = {
        {"Append Text=>", {{}, {}, {"<short>", "<after>"}, {"<hey friend>"}}},
        {"", {{}, {edgeBare}, {"<short", "<after"}, {"<hey friend"}}},
        {"Append Text=>\r\nSelection=2", {{}, {}, {"<short>", "<after>"}, {"<hey friend>"}}},
        // Messages whose every line is dropped use up no reply: "mixed" is
        // the first answered, and the limit then holds "hello there" back.
        {"Append Text=>\r\nMax Replies Per Contact=1", {{}, {}, {"<short>", "<after>"}, {}}},
        {"Max Replies Per Contact=2", {{}, {edgeBare}, {"<short", "<after"}, {}}},
    };
    const Reader readers[] = {{"reply", companion::byReply},
                              {"chat", companion::byChat},
                              {"explain --json", companion::byExplainJson},
                              {"journal", byJournal}};
    for (const SentCase& test : cases) {
        TempFolder folder;
        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile = writeSentFixture(folder, test.settings);
        for (const Reader& reader : readers) {
            EXPECT_EQ(reader.read(options, kMessages), test.sent)
                << reader.name << " with settings '" << test.settings << "'";
        }
    }
}

// A line not sent is named apart from the reply, with its reason: explain's
// text lists it under "Not sent", reply names it on standard error only.
TEST(OneDecision, ALineNotSentIsNamedApartFromTheReply) {
    TempFolder folder;
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile = writeSentFixture(folder, "Append Text=>");
    struct Case {
        const char* message;
        std::vector<std::string> explained;  // each must appear in explain's text
        const char* replyOut;
        const char* replyErr;  // must appear on reply's standard error
    };
    const std::string notSent1026 =
        "Not sent: a line of 1026 bytes is over the host's limit of 1023";
    const std::vector<Case> cases = {
        {"mixed",
         {"Reply:\n  <short>\n  <after>\n", notSent1026},
         "<short>\n<after>\n",
         "parley: not sent: a line of 1026 bytes is over the host's limit of 1023"},
        {"long",
         {"Not sent: no line of the reply fits the host's 1023-byte limit", "Reply: (none)\n",
          notSent1026},
         "",
         "parley: not sent: a line of 1026 bytes"},
    };
    for (const Case& test : cases) {
        options.message = test.message;
        std::ostringstream out, err, replyOut, replyErr;
        explainCommand(options, out, err);
        for (const std::string& part : test.explained) {
            EXPECT_NE(out.str().find(part), std::string::npos)
                << test.message << ": no '" << part << "' in\n"
                << out.str();
        }
        replyCommand(options, replyOut, replyErr);
        EXPECT_EQ(replyOut.str(), test.replyOut) << test.message;
        EXPECT_NE(replyErr.str().find(test.replyErr), std::string::npos)
            << test.message << ": " << replyErr.str();
    }
}

// Whatever keeps every line from the host (each line too long, or the
// contact's name or network too long for its buffer) leaves the message
// unanswered: not counted, and not taken from the reply limit.
TEST(OneDecision, AMessageWithNoLineSentIsNotAnswered) {
    struct Case {
        const char* what;
        std::string contact;
        std::string network;
        const char* message;
        NotSent why;
    };
    const std::vector<Case> cases = {
        {"every line too long", "pal", "ICQ", "long", NotSent::LineTooLong},
        {"network of 1024 bytes", "pal", std::string(1024, 'n'), "short", NotSent::AddressTooLong},
        {"contact of 1024 bytes", std::string(1024, 'c'), "ICQ", "short", NotSent::AddressTooLong},
    };
    for (const Case& test : cases) {
        Bot bot;
        bot.settings().useSetResponses = true;
        bot.settings().replyOptions.maxRepliesPerContact = 1;
        bot.settings().replyOptions.replyWindowMinutes = 60;
        ASSERT_TRUE(bot.rules().store("long", kTooLong, ExactPhrase));
        ASSERT_TRUE(bot.rules().store("short", "ok", ExactPhrase));
        const Decision dropped = bot.answer({test.contact, test.network, test.message, 1000});
        EXPECT_FALSE(dropped.answered()) << test.what;
        EXPECT_EQ(dropped.whyNone, NoReply::NothingSendable) << test.what;
        ASSERT_EQ(dropped.lines.size(), 1u) << test.what;
        EXPECT_EQ(dropped.lines[0].whyNotSent, test.why) << test.what;
        EXPECT_EQ(bot.responseCount(), 0) << test.what;
        // The reply limit of one is still whole: a line that fits is sent.
        const Decision next = bot.answer({"pal", "ICQ", "short", 2000});
        EXPECT_EQ(next.sentTexts(), Lines{"ok"}) << test.what;
        EXPECT_EQ(bot.responseCount(), 1) << test.what;
    }
}

std::string twoDecimals(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Under TF-IDF and 3-grams the score explain shows (text and JSON), the one
// the journal records and the one Min Score is compared with are one number:
// a Min Score at its whole part lets the reply through, one above holds it.
TEST(OneDecision, ExplainJournalAndMinScoreShareOneScore) {
    const char* const selections[] = {"Selection=1", "Selection=2"};
    const std::string message = "do you like computers?";
    for (const char* selection : selections) {
        TempFolder folder;
        const std::string logs = folder.makeFolder("logs");
        folder.writeFile("logs/ann.log",
                         "ann: do you like old computers at all\nme: I love them\n"
                         "ann: what do you like to eat\nme: bread\n"
                         "ann: computers are fun\nme: they are\n");
        const auto settingsWith = [&](const std::string& more) {
            return folder.writeFile("tarvolenvoq.ini",
                                    "[Tarvolen]\r\nUse Logs=1\r\nFolder=" + logs + "\r\n" +
                                        selection + "\r\n" + more + "\r\n");
        };
        CompanionOptions options;
        options.hasSettingsFile = true;
        options.settingsFile = settingsWith("");
        options.contact = "ann";
        options.message = message;
        options.json = true;
        std::ostringstream out, err;
        setRandomState(1);
        explainCommand(options, out, err);
        const nlohmann::json json = nlohmann::json::parse(out.str());
        const double score = json.at("/learned/best_score"_json_pointer).get<double>();
        ASSERT_GT(score, 1.0) << selection;
        ASSERT_LT(score, 99.0) << selection;
        ASSERT_NE(score, std::floor(score)) << selection;
        EXPECT_EQ(json.at("/learned/score_scale"_json_pointer), "hundredths") << selection;
        EXPECT_EQ(json.at("/settings_choice/score"_json_pointer).get<double>(), score) << selection;

        std::ostringstream text, textErr;
        options.json = false;
        setRandomState(1);
        explainCommand(options, text, textErr);
        EXPECT_NE(text.str().find("Best score: " + twoDecimals(score) + " of 100"),
                  std::string::npos)
            << selection << "\n"
            << text.str();

        Bot bot;
        loadBot(options, bot, err);
        setRandomState(1);
        const Decision decision = answerAs(bot, options, message);
        ASSERT_TRUE(decision.answered()) << selection;
        const std::string entry = formatJournalEntry(journalEntryFor(decision, "", message, {}));
        EXPECT_NE(entry.find("\tsimilarity=" + twoDecimals(score) + "\t"), std::string::npos)
            << selection << ": " << entry;
        EXPECT_EQ(entry.find("\tscore="), std::string::npos) << selection << ": " << entry;

        const int whole = static_cast<int>(std::floor(score));
        const struct {
            int minScore;
            bool answered;
        } floors[] = {{whole, true}, {whole + 1, false}};
        for (const auto& floor : floors) {
            options.settingsFile = settingsWith("Min Score=" + std::to_string(floor.minScore));
            std::ostringstream replyOut, replyErr;
            setRandomState(1);
            replyCommand(options, replyOut, replyErr);
            EXPECT_EQ(!replyOut.str().empty(), floor.answered)
                << selection << " Min Score=" << floor.minScore << " score " << score;
        }
    }
}

// Under the whole-words rule the journal's score is explain's best score and
// the first pair of its ranking.
TEST(OneDecision, WordsAndLengthScoreIsTheRankingsBest) {
    TempFolder folder;
    const std::string logs = folder.makeFolder("logs");
    folder.writeFile("logs/ann.log",
                     "ann: hello there\nme: hi\nann: hello there you\nme: hey\nann: bye\n");
    CompanionOptions options;
    options.hasSettingsFile = true;
    options.settingsFile =
        folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nUse Logs=1\r\nFolder=" + logs + "\r\n");
    options.message = "hello there";
    options.json = true;
    std::ostringstream out, err;
    explainCommand(options, out, err);
    const nlohmann::json json = nlohmann::json::parse(out.str());
    EXPECT_EQ(json.at("/learned/best_score"_json_pointer), 20);
    EXPECT_EQ(json.at("/learned/score_scale"_json_pointer), "words_and_length");
    EXPECT_EQ(json.at("/learned/top/0/score"_json_pointer), 20);
    EXPECT_EQ(json.at("/learned/top/1/score"_json_pointer), 16);

    Bot bot;
    loadBot(options, bot, err);
    const Decision decision = answerAs(bot, options, "hello there");
    const JournalEntry entry = journalEntryFor(decision, "", "hello there", {});
    EXPECT_EQ(entry.score, std::optional<std::int64_t>(20));
    EXPECT_EQ(entry.fileLine, std::optional<std::uint64_t>(1));
}

// Min Score=100 asks for an exact match; the cosine of one computes a rounding
// short of 1 for some texts ("no sun" against itself gives 0.9999999999999999),
// and the exact match must still be sent.
TEST(OneDecision, MinScoreOfAHundredSendsAnExactMatchRoundedBelowIt) {
    Bot bot;
    bot.settings().useLogs = true;
    bot.settings().replyOptions.selection = ReplyOptions::kTfidf;
    bot.settings().replyOptions.minScore = 100;
    bot.learned().add("no sun", "it rains");
    const Decision decision = bot.decide("friend", "no sun");
    ASSERT_FALSE(decision.learned.candidates.empty());
    ASSERT_LT(decision.learned.bestScore, 1.0) << "the case no longer rounds below 1";
    EXPECT_TRUE(decision.answered());
    EXPECT_EQ(decision.sentTexts(), Lines{"it rains"});
    EXPECT_EQ(learnedScoreText(decision.score), "100.00");
}

}  // namespace
