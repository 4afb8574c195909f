// Selection=2, character 3-grams of the stored messages and responses: scores
// as defined (a stored message or a stored response equal to the message
// scores 0.5, both 1), ties whatever the order of the words, the default rule
// when nothing is shared, a contact's own pairs weighed over the whole
// database, and Min Score. The index against the plain scan of the same
// definition (support/reference_grams.h): the same tie sets and, through
// Bot::chooseLearned, the same replies and random draws, on the real chat
// logs and on generated, skewed and very long texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/gram_selection.h"
#include "engine/random.h"
#include "support/reference_grams.h"
#include "support/reference_responder.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

// The case in a failure message: its number and its first bytes, escaped.
std::string describe(std::size_t index, const std::string& message) {
    std::string shown;
    for (std::size_t i = 0; i < message.size() && i < 60; ++i) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (c >= 32 && c < 127) {
            shown += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            shown += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        }
    }
    return "message #" + std::to_string(index) + " (" + std::to_string(message.size()) +
           " bytes) '" + shown + (message.size() > 60 ? "...'" : "'");
}

Bot botOf(const std::vector<reference::Pair>& pairs, std::uint32_t selection,
          std::uint32_t minScore = 0) {
    Bot bot;
    for (const reference::Pair& pair : pairs) {
        bot.learned().add(pair.message, pair.response);
    }
    ReplyOptions options;
    options.selection = selection;
    options.minScore = minScore;
    bot.settings().replyOptions = options;
    return bot;
}

std::vector<std::size_t> asSizes(const std::vector<std::uint32_t>& positions) {
    return std::vector<std::size_t>(positions.begin(), positions.end());
}

TEST(GramSelection, ScoresAreCosinesOfTheMessageAndTheResponse) {
    struct Case {
        const char* what;
        std::vector<reference::Pair> pairs;
        std::string message;
        std::vector<std::size_t> tied;
        double best;  // < 0: as the plain scan computes it
    };
    const std::vector<reference::Pair> help = {{"wifi broken", "reboot it"},
                                               {"printer jam", "open the tray"}};
    const std::vector<Case> cases = {
        {"a stored message equal to the message", help, "wifi broken", {0}, 0.5},
        {"a stored response equal to the message", help, "open the tray", {1}, 0.5},
        {"message and response both equal to it",
         {{"hello there", "hello there"}, {"hello", "hi"}},
         "hello there",
         {0},
         1.0},
        {"words repeated and in another order", help, "broken wifi wifi", {0}, 0.5},
        {"capitals and punctuation are not words",
         {{"WiFi, BROKEN!", "x"}, {"dog", "y"}},
         "wifi broken",
         {0},
         0.5},
        {"a one-letter word is the one gram ^i$", {{"i", "a"}, {"in", "b"}}, "i", {0}, 0.5},
        {"a gram inside a longer word counts",
         {{"concatenate", "x"}, {"dog", "y"}},
         "cat",
         {0},
         -1},
        {"bytes 0x80-0xFF are word bytes",
         {{"caf\xC3\xA9 ouvert", "x"}, {"cafe", "y"}},
         "caf\xC3\xA9",
         {0},
         -1},
        {"the response side alone decides",
         {{"zz", "install the nvidia driver"}, {"yy", "try again"}},
         "how do i install a driver",
         {0},
         -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const reference::GramScan plain(test.pairs);
        double plainBest = 0;
        ASSERT_EQ(plain.tied(test.message, plainBest), test.tied);
        const double expected = test.best < 0 ? plainBest : test.best;
        EXPECT_NEAR(plainBest, expected, 1e-12);
        Bot bot = botOf(test.pairs, ReplyOptions::kGrams);
        const LearnedChoice choice = bot.chooseLearned("friend", test.message);
        EXPECT_EQ(asSizes(choice.candidates), test.tied);
        EXPECT_NEAR(choice.bestScore, expected, 1e-12);
        EXPECT_FALSE(choice.tfidfFellBack);
        EXPECT_EQ(choice.outcome, LearnedChoice::Outcome::Reply);
    }
}

// Pairs whose texts hold the same grams score the same and must tie, however
// their words are ordered or repeated: comparing the scores without the
// tolerance lets the rounding of one sum pick a winner for ever.
TEST(GramSelection, TextsWithTheSameGramsTie) {
    struct Case {
        const char* what;
        std::vector<reference::Pair> pairs;
        std::string message;
        std::vector<std::size_t> tied;
    };
    const std::vector<Case> cases = {
        {"stored messages in three word orders",
         {{"sudo apt get update install", "r0"},
          {"install update get apt sudo", "r1"},
          {"get sudo install apt update", "r2"},
          {"sudo apt get", "r3"}},
         "apt get install update sudo please",
         {0, 1, 2}},
        {"stored responses in another order",
         {{"q1", "restart the network manager"},
          {"q2", "manager network the restart"},
          {"q3", "x"}},
         "restart network manager",
         {0, 1}},
        {"a repeated word holds its grams once",
         {{"wifi wifi driver", "a"}, {"driver wifi", "b"}, {"driver", "c"}},
         "wifi driver",
         {0, 1}},
        {"many long words, reversed",
         {{"configuration networking kernel modules bootloader partition filesystem", "a"},
          {"filesystem partition bootloader modules kernel networking configuration", "b"},
          {"kernel", "c"}},
         "kernel modules for the bootloader partition",
         {0, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        double best = 0;
        ASSERT_EQ(reference::GramScan(test.pairs).tied(test.message, best), test.tied);
        Bot bot = botOf(test.pairs, ReplyOptions::kGrams);
        EXPECT_EQ(asSizes(bot.chooseLearned("friend", test.message).candidates), test.tied);
        GramIndex index;
        index.update(reference::viewsOf(test.pairs));
        double indexBest = 0;
        EXPECT_EQ(asSizes(index.bestPairs(test.message, indexBest)), test.tied);
    }
}

TEST(GramSelection, NothingSharedLeavesTheChoiceToTheDefaultRule) {
    const std::vector<reference::Pair> pairs = {
        {"hello there", "hi"}, {"xyz", "abc"}, {"how are you", "fine"}};
    for (const std::string message : {"", "!!! ???", "qqqq jjjj", "\t\r\n", "..."}) {
        SCOPED_TRACE("'" + message + "'");
        Bot bot = botOf(pairs, ReplyOptions::kGrams);
        const LearnedChoice choice = bot.chooseLearned("friend", message);
        EXPECT_TRUE(choice.tfidfFellBack);
        EXPECT_EQ(choice.bestScore, 0.0);
        std::int64_t best = 0;
        EXPECT_EQ(asSizes(choice.candidates), reference::candidates(pairs, message, best));
    }
}

// A Bot that learned the log files of `folder` with these settings.
void learnFrom(Bot& bot, const std::string& folder, const ReplyOptions& options) {
    bot.settings().logFolders = folder;
    bot.settings().useLogs = true;
    bot.settings().replyOptions = options;
    bot.learned().loadLogs(bot.settings().logFolders);
}

// "broken" is common in the whole database and rare in bob's own log: weighed
// over bob's pairs alone, the longer "wifi broken" would win; weighed over the
// whole database, "wifi slow" does. The other log's exact match may not answer
// bob at all.
TEST(GramSelection, AContactsOwnPairsAreWeighedOverTheWholeDatabase) {
    TempFolder folder;
    folder.writeFile("logs/bob.log",
                     "bob: wifi broken\nme: bob-one\nbob: wifi slow\nme: bob-two\nbob: bye\n");
    std::string other = "other: wifi broken slow\nme: not for bob\n";
    for (int i = 0; i < 20; ++i) {
        other += "other: broken thing " + std::to_string(i) + "\nme: o" + std::to_string(i) + "\n";
    }
    folder.writeFile("logs/other.log", other + "other: bye\n");
    ReplyOptions options;
    options.selection = ReplyOptions::kGrams;
    options.learnAcrossContacts = false;
    Bot bot;
    learnFrom(bot, folder.path() + "/logs", options);
    ASSERT_EQ(bot.learned().pairs().size(), 23u);
    const std::string message = "wifi broken slow";
    EXPECT_EQ(bot.decide("bob", message).texts(), std::vector<std::string>{"bob-two"});

    const std::vector<reference::Pair> pairs = reference::copiesOf(bot.learned().pairs());
    std::vector<std::size_t> bobs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (bot.learned().source(i) == "bob") {
            bobs.push_back(i);
        }
    }
    double best = 0;
    const std::vector<std::size_t> plain = reference::GramScan(pairs).tied(message, best, &bobs);
    ASSERT_EQ(plain.size(), 1u);
    const LearnedChoice choice = bot.chooseLearned("bob", message);
    EXPECT_EQ(asSizes(choice.candidates), std::vector<std::size_t>{bobs[plain[0]]});
    EXPECT_NEAR(choice.bestScore, best, 1e-12);
    EXPECT_EQ(bot.decide("other", message).texts(), std::vector<std::string>{"not for bob"});
    EXPECT_TRUE(bot.decide("nobody", message).texts().empty());
}

TEST(MinScore, AReplyIsSentOnlyWhenTheBestScoreReachesIt) {
    const std::vector<reference::Pair> pairs = {{"wifi broken", "reboot it"},
                                                {"hello there", "hello there"},
                                                {"printer jam today", "open the tray"}};
    using Outcome = LearnedChoice::Outcome;
    struct Case {
        std::uint32_t selection;
        std::uint32_t minScore;
        const char* message;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {2, 50, "wifi broken", Outcome::Reply},  // scores 0.5: reaches 50 exactly
        {2, 51, "wifi broken", Outcome::BelowMinScore},
        {2, 100, "hello there", Outcome::Reply},  // 1, whatever the rounding
        // Nothing shared: the default rule finds the pair of the same length,
        // and the score is 0.
        {2, 1, "zzzz qqqqqq", Outcome::BelowMinScore},
        {2, 0, "zzzz qqqqqq", Outcome::Reply},
        {0, 100, "zzzz qqqqqq", Outcome::Reply},  // the default rule ignores it
        {0, 100, "wifi", Outcome::Reply},
        {1, 100, "wifi broken", Outcome::Reply},  // TF-IDF cosine 1
        {1, 100, "printer jam", Outcome::BelowMinScore},
        {1, 1, "zzzz qqqqqq", Outcome::BelowMinScore},
    };
    for (const Case& test : cases) {
        const std::string what = "Selection=" + std::to_string(test.selection) +
                                 " Min Score=" + std::to_string(test.minScore) + " '" +
                                 test.message + "'";
        Bot bot = botOf(pairs, test.selection, test.minScore);
        bot.settings().useLogs = true;
        const LearnedChoice choice = bot.chooseLearned("friend", test.message);
        EXPECT_EQ(choice.outcome, test.outcome) << what << " scored " << choice.bestScore;
        EXPECT_EQ(bot.decide("friend", test.message).texts().empty(),
                  test.outcome != Outcome::Reply)
            << what;
    }
}

// The plain scan and the index, message by message: the same tie sets and
// best scores from the index, and the same replies and generator states from
// Bot::chooseLearned. With `everyOther`, a second pass lets only every other
// pair answer (as Learn Across Contacts=0 does), weighed over all of them.
void expectSameAsPlain(const std::vector<reference::Pair>& pairs,
                       const std::vector<std::string>& messages, bool everyOther = true) {
    const reference::GramScan plain(pairs);
    GramIndex index;
    index.update(reference::viewsOf(pairs));
    Bot bot = botOf(pairs, ReplyOptions::kGrams);
    setRandomState(4242);
    reference::Generator generator{randomState()};
    std::vector<std::uint32_t> allowed;
    std::vector<std::size_t> allowedSizes;
    for (std::size_t i = 1; i < pairs.size(); i += 2) {
        allowed.push_back(static_cast<std::uint32_t>(i));
        allowedSizes.push_back(i);
    }
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string& message = messages[i];
        double best = 0;
        const std::vector<std::size_t> expected = plain.tied(message, best);
        double found = 0;
        ASSERT_EQ(asSizes(index.bestPairs(message, found)), expected) << describe(i, message);
        if (!expected.empty()) {
            ASSERT_NEAR(found, best, best * 1e-9) << describe(i, message);
        }
        const LearnedChoice choice = bot.chooseLearned("friend", message);
        const long front = reference::gramChoice(pairs, plain, message, generator);
        ASSERT_EQ(choice.candidates.empty() ? -1L : static_cast<long>(choice.chosen), front)
            << describe(i, message);
        ASSERT_EQ(randomState(), generator.state) << describe(i, message);
        if (everyOther && !allowed.empty()) {
            const std::vector<std::size_t> own = plain.tied(message, best, &allowedSizes);
            ASSERT_EQ(asSizes(index.bestPairs(message, found, &allowed)), own)
                << describe(i, message) << ", every other pair";
        }
    }
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

#ifdef _WIN32
constexpr std::size_t kMessageScale = 5;  // under Wine and an emulator: fewer messages
#else
constexpr std::size_t kMessageScale = 1;
#endif

TEST(GramSelectionDifferential, RealLogs) {
    const std::vector<reference::Pair> pairs = reference::ingestLogTree(testDataDir());
    ASSERT_GT(pairs.size(), 1000u) << "real logs under " << testDataDir();
    std::mt19937 rng(11);
    std::vector<std::string> messages = {
        "", "qwxz vbnm", "!!!", "i", "the", "my wifi doesn't work after the upgrade"};
    while (messages.size() < 400 / kMessageScale) {
        const reference::Pair& pair = pairs[rng() % pairs.size()];
        switch (rng() % 4) {
            case 0:
                messages.push_back(lowered(pair.message));
                break;
            case 1:
                messages.push_back(lowered(pair.response.substr(0, pair.response.find('\r'))));
                break;
            case 2:
                messages.push_back(lowered(pair.message.substr(0, pair.message.size() / 2)));
                break;
            default:
                messages.push_back(
                    lowered(pair.message + " " + pairs[rng() % pairs.size()].response));
                break;
        }
    }
    expectSameAsPlain(pairs, messages);
}

// Words that meet at their edges, capitals, bytes 0x80-0xFF, one-letter words
// and texts without any word.
TEST(GramSelectionDifferential, GeneratedDatabases) {
    const std::vector<std::string> vocabulary = {
        "cat",         "Cat",  "cat!",  "concat", "cats", "a",  "i",   "I",
        "the",         "then", "x1",    "1x",     "^",    "$",  "^a$", "\xC3\xA9t\xC3\xA9",
        "caf\xC3\xA9", "\xEF", "don't", "it's",   "...",  "!!", "?",   "na",
        "nan",         "ana",  "banana"};
    for (std::size_t size : {1u, 2u, 5u, 40u, 600u}) {
        SCOPED_TRACE(std::to_string(size) + " pairs");
        std::mt19937 rng(static_cast<std::uint32_t>(size) * 7 + 1);
        auto text = [&](std::size_t most) {
            std::string out;
            const std::size_t words = rng() % (most + 1);
            for (std::size_t w = 0; w < words; ++w) {
                out += (w ? (rng() % 3 ? " " : ",") : "") + vocabulary[rng() % vocabulary.size()];
            }
            return out.empty() ? std::string("?") : out;
        };
        std::vector<reference::Pair> pairs;
        for (std::size_t i = 0; i < size; ++i) {
            pairs.push_back({text(5), text(5) + " " + std::to_string(i % 7) + "\r\n"});
            if (i > 0 && rng() % 8 == 0) {
                pairs.back().message = pairs[rng() % i].message;  // the same message again
            }
        }
        std::vector<std::string> messages = {"", "zzz", "^a$", "$"};
        for (int m = 0; m < 200 / static_cast<int>(kMessageScale); ++m) {
            messages.push_back(lowered(text(7)));
        }
        expectSameAsPlain(pairs, messages);
    }
}

// A few grams in most texts, often repeated, and a long tail of rare ones, as
// in chat: the walk stops at the common grams' long lists and settles the
// pairs it met by looking them up.
TEST(GramSelectionDifferential, SkewedDatabases) {
    std::vector<std::string> words = {"the", "i", "a", "to", "is", "it", "you", "ha"};
    for (int i = 0; i < 300; ++i) {
        words.push_back("w" + std::to_string(i) + "z");
    }
    for (std::size_t size : {50u, 800u, 2000u}) {
        SCOPED_TRACE(std::to_string(size) + " pairs");
        std::mt19937 rng(static_cast<std::uint32_t>(size));
        auto text = [&](std::size_t most) {
            std::string out;
            const std::size_t count = 1 + rng() % most;
            for (std::size_t i = 0; i < count; ++i) {
                const double u = std::uniform_real_distribution<double>(0, 1)(rng);
                out += (i ? " " : "") + words[static_cast<std::size_t>(u * u * u * words.size())];
            }
            return out;
        };
        std::vector<reference::Pair> pairs;
        for (std::size_t i = 0; i < size; ++i) {
            pairs.push_back({text(10), text(12)});
        }
        std::vector<std::string> messages;
        for (std::size_t i = 0; i < 200 / kMessageScale; ++i) {
            messages.push_back(i % 2 ? pairs[rng() % size].message : text(10));
        }
        expectSameAsPlain(pairs, messages);
    }
}

// Words of 2,000 bytes and more, stored and asked, beside short ones.
TEST(GramSelectionDifferential, VeryLongWords) {
    std::string letters, high;
    for (int i = 0; i < 2000; ++i) {
        letters += static_cast<char>('a' + (i * 7) % 26);
        high += static_cast<char>(0x80 + (i * 13) % 128);
    }
    const std::string repeated(3000, 'x');
    const std::vector<reference::Pair> pairs = {{letters, "letters"},
                                                {"short one", letters + " too"},
                                                {high + " " + repeated, "high"},
                                                {repeated, "x"},
                                                {"xxx", "three"},
                                                {"hello", "hi"}};
    const std::vector<std::string> messages = {letters,
                                               letters.substr(0, 1000),
                                               letters.substr(500, 1500),
                                               high,
                                               repeated,
                                               std::string(100000, 'x'),
                                               "xxx xxxx",
                                               "short " + letters,
                                               std::string(5000, '!') + " hello " + high,
                                               ""};
    expectSameAsPlain(pairs, messages);
}

// Pairs added between queries: every weight follows the database.
TEST(GramSelectionDifferential, IndexFollowsTheDatabaseAsItGrows) {
    const std::vector<reference::Pair> all = {
        {"wifi broken", "1"}, {"wifi slow", "2"}, {"broken screen", "3"}, {"slow boot", "4"},
        {"boot broken", "5"}, {"wifi", "6"},      {"screen", "7"}};
    Bot bot;
    ReplyOptions options;
    options.selection = ReplyOptions::kGrams;
    bot.settings().replyOptions = options;
    std::vector<reference::Pair> stored;
    for (const reference::Pair& pair : all) {
        bot.learned().add(pair.message, pair.response);
        stored.push_back(pair);
        double best = 0;
        const std::vector<std::size_t> expected =
            reference::GramScan(stored).tied("wifi broken screen", best);
        EXPECT_EQ(asSizes(bot.chooseLearned("friend", "wifi broken screen").candidates), expected)
            << stored.size() << " pairs";
    }
    bot.learned().clear();
    bot.learned().add("screen", "only");
    EXPECT_EQ(asSizes(bot.chooseLearned("friend", "wifi broken screen").candidates),
              std::vector<std::size_t>{0});
}

}  // namespace
