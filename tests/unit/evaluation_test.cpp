// The conclusions `parley eval` hands a user, each pinned to a plain
// computation on a small fixture: the verdict to its interval, the interval to
// a plain bootstrap with the same draws, the key-word list's boundary, the
// Learn Across Contacts=0 measure to the pairs it may learn from, and the
// comparison's recommendation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "evaluation/bootstrap.h"
#include "evaluation/held_out.h"
#include "evaluation/verdict.h"
#include "evaluation/word_bags.h"
#include "support/temp_folder.h"

namespace {

TEST(EvalVerdict, FollowsTheIntervalAlone) {
    struct Case {
        double low, high;
        Verdict expected;
    };
    const std::vector<Case> cases = {
        {0.1, 2.0, Verdict::Better},
        {-2.0, -0.1, Verdict::Worse},
        {-1.0, 1.0, Verdict::NoClearDifference},
        {0.0, 1.0, Verdict::NoClearDifference},
        {-1.0, 0.0, Verdict::NoClearDifference},
        {0.0, 0.0, Verdict::NoClearDifference},
        // An end within rounding of 0 is 0: not sure.
        {2.1e-11, 6.2, Verdict::NoClearDifference},
        {-6.2, -5.7e-13, Verdict::NoClearDifference},
        {1e-4, 6.2, Verdict::Better},
    };
    for (const Case& test : cases) {
        // The value itself never decides: only where the interval lies.
        for (double value : {test.low, test.high, (test.low + test.high) / 2}) {
            EXPECT_EQ(verdictOf({value, test.low, test.high}), test.expected)
                << test.low << " to " << test.high << ", value " << value;
        }
    }
}

// The plain bootstrap: 2000 draws of as many files, each the raw output of
// std::mt19937_64(12) modulo the count, the ratio of sums over the drawn
// files, and the 50th and 1950th of the sorted values.
std::pair<double, double> plainBootstrap(const std::vector<double>& sums,
                                         const std::vector<double>& counts) {
    std::mt19937_64 generator(12);
    std::vector<double> values;
    for (int draw = 0; draw < 2000; ++draw) {
        double sum = 0, count = 0;
        for (std::size_t i = 0; i < sums.size(); ++i) {
            const std::size_t file = generator() % sums.size();
            sum += sums[file];
            count += counts[file];
        }
        values.push_back(sum / count);
    }
    std::sort(values.begin(), values.end());
    return {values[50], values[1949]};
}

TEST(EvalBootstrap, IsAPlainBootstrapOverFilesWithTheSameDraws) {
    std::vector<std::vector<double>> sumsCases = {
        {1, -2, 3, 0.5, -0.5}, {0.2, 0.3}, {5, 5, 5, -1, 0, 2, 7, -3, 1}};
    // Files enough that no two draws tie: each percentile's place shows.
    std::vector<double> distinct;
    for (int file = 0; file < 40; ++file) {
        distinct.push_back(std::sqrt(2.0 + file * 7 % 40) - 3.5);
    }
    sumsCases.push_back(distinct);
    for (const std::vector<double>& sums : sumsCases) {
        std::vector<double> counts;
        for (std::size_t i = 0; i < sums.size(); ++i) {
            counts.push_back(static_cast<double>(1 + i % 3));
        }
        const auto draws = drawFiles(sums.size());
        const Interval interval =
            bootstrapInterval(draws, sums.size(), [&](const std::vector<std::uint32_t>& files) {
                double sum = 0, count = 0;
                for (std::uint32_t file : files) {
                    sum += sums[file];
                    count += counts[file];
                }
                return sum / count;
            });
        const auto [low, high] = plainBootstrap(sums, counts);
        EXPECT_DOUBLE_EQ(interval.low, low) << sums.size() << " files";
        EXPECT_DOUBLE_EQ(interval.high, high) << sums.size() << " files";
        // Files that differ give an interval, not a point.
        EXPECT_LT(interval.low, interval.high) << sums.size() << " files";
    }
}

TEST(EvalKeyWords, StopAtTheFirstWordThatReachesHalf) {
    struct Case {
        const char* text;
        std::vector<const char*> stop, kept;
    };
    const std::vector<Case> cases = {
        // "a" alone makes exactly half of the 6 words: nothing after it.
        {"a a a b c d", {"a"}, {"b", "c", "d"}},
        {"a a b c", {"a"}, {"b", "c"}},
        // "a" makes 2 of 7; "b" brings them to 4 of 7, past half.
        {"a a b b c c d", {"a", "b"}, {"c", "d"}},
        // Equal counts go by bytes: "x" before "y".
        {"y x", {"x"}, {"y"}},
    };
    for (const Case& test : cases) {
        Vocabulary vocabulary;
        vocabulary.count(test.text);
        vocabulary.markStopWords();
        for (const char* word : test.stop) {
            EXPECT_TRUE(vocabulary.isStop(vocabulary.id(word))) << test.text << ": " << word;
        }
        for (const char* word : test.kept) {
            EXPECT_FALSE(vocabulary.isStop(vocabulary.id(word))) << test.text << ": " << word;
        }
    }
}

// Three exchanges a file; the last third (one pair) of each is held out.
// a's held-out message matches b's first message best, but a contact may be
// answered only from its own earlier pairs: "apple pie" for a, "blue sky" for
// b. Word F1: "i like apple pie" against "fine green apple pie" 2*2/8, "sky is
// blue" against "blue sky indeed" 2*2/6.
TEST(EvalOwnLogs, LearnsFromTheEarlierPartOfEachContactsOwnFile) {
    TempFolder folder;
    folder.writeFile("logs/a.log",
                     "a: apple pie\nme: i like apple pie\na: red car\nme: the car is red\n"
                     "a: green apple pie please\nme: fine green apple pie\na: bye\n");
    folder.writeFile("logs/b.log",
                     "b: green apple pie please now\nme: banana split\nb: blue sky\n"
                     "me: sky is blue\nb: blue sky today\nme: blue sky indeed\nb: bye\n");
    Bot bot;
    bot.settings().logFolders = folder.path() + "/logs";
    ReplyOptions options;
    options.learnAcrossContacts = false;
    bot.settings().replyOptions = options;
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalReport report;
    ASSERT_TRUE(evaluate(bot, report));
    EXPECT_EQ(report.holdOut, HoldOut::LastThirdOfEachFile);
    EXPECT_EQ(report.tested, 2u);
    EXPECT_NEAR(report.bot.answered, 100.0, 1e-9);
    EXPECT_NEAR(report.bot.wordF1, 100.0 * (4.0 / 8 + 4.0 / 6) / 2, 1e-9);

    // Learning across contacts, a's message is answered from b's file.
    bot.settings().replyOptions = ReplyOptions{};
    ASSERT_TRUE(evaluate(bot, report));
    EXPECT_EQ(report.holdOut, HoldOut::WholeFiles);
}

// Twelve files in pairs that hold the same exchange: a message of one is
// answered word for word from its twin. The other message shares one common
// word ("about") only with the wrong messages. Min Shared Words=2 leaves those
// unanswered: fewer answers, each one the real answer.
void writeTwins(const TempFolder& folder) {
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

TEST(EvalCompare, RecommendsOnlyWhatIsClearlyBetterForEachAnsweredMessage) {
    TempFolder folder;
    writeTwins(folder);
    Bot bot;
    bot.settings().logFolders = folder.path() + "/logs";
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalRequest request;
    request.compared = comparedSettings();
    EvalReport report;
    ASSERT_TRUE(evaluate(bot, report, request));
    ASSERT_EQ(report.compared.size(), comparedSettings().size());
    EXPECT_TRUE(report.compared[0].settings == EvalSettings{});
    const SettingsResult& floorTwo = report.compared[2];
    ASSERT_TRUE(floorTwo.settings == (EvalSettings{0, 2}));
    EXPECT_NEAR(floorTwo.figures.answered, 50.0, 1e-9);
    EXPECT_NEAR(floorTwo.answeredWordF1, 100.0, 1e-9);
    EXPECT_NEAR(report.compared[0].figures.answered, 100.0, 1e-9);
    EXPECT_NEAR(report.compared[0].answeredWordF1, 50.0, 1e-9);
    EXPECT_GT(floorTwo.answeredWordF1Difference.low, 0.0);
    ASSERT_TRUE(report.recommended.has_value());
    const SettingsResult& chosen = report.compared[*report.recommended];
    EXPECT_EQ(chosen.settings.minSharedWords, 2u);

    // A row is recommended only with both intervals clear of 0.
    std::vector<SettingsResult> rows(2);
    rows[1].answeredWordF1Difference = {1, 0.5, 2};
    rows[1].answeredKeywordF1Difference = {1, -0.5, 2};
    EXPECT_FALSE(recommendedRow(rows).has_value());
    rows[1].answeredKeywordF1Difference = {1, 0.1, 2};
    EXPECT_EQ(recommendedRow(rows), std::optional<std::size_t>(1));
}

TEST(EvalExamples, DrawTheSameHeldOutMessagesEveryRun) {
    TempFolder folder;
    writeTwins(folder);
    Bot bot;
    bot.settings().logFolders = folder.path() + "/logs";
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalRequest request;
    request.examples = 4;
    EvalReport first, second;
    ASSERT_TRUE(evaluate(bot, first, request));
    ASSERT_TRUE(evaluate(bot, second, request));
    ASSERT_EQ(first.examples.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(first.examples[i].message, second.examples[i].message) << i;
        // A twin's message is answered with its twin's very words.
        if (first.examples[i].message.rfind("what about", 0) == 0) {
            EXPECT_EQ(first.examples[i].reply, first.examples[i].answer) << i;
            EXPECT_EQ(first.examples[i].outcome, LearnedChoice::Outcome::Reply) << i;
        }
    }
    // More than the 24 held out: each exchange once. The twins' six exchanges
    // are held out twice each (message and answer alike), the other twelve once.
    request.examples = 100;
    ASSERT_TRUE(evaluate(bot, first, request));
    EXPECT_EQ(first.examples.size(), first.tested - 6);
}

// Four contacts, one exchange each. a and b hold the same exchange, message
// and reply alike: held out, each is answered from the other with Selection=2
// score 1 (every gram shared on both sides). c and d share no gram with any
// stored text: Selection=2 scores nothing above 0, the default rule answers
// from the other of the two (same length, score 0), and the score is 0. Word
// F1: a and b 1, c and d "ok fine" against "ok done" 2/4. A random reply of
// yours: a and b 1/3 (one of the three other responses is theirs), c and d
// 1/6.
void writeSureAndUnsure(const TempFolder& folder) {
    folder.writeFile("logs/a.log", "a: kiwi melon\nme: kiwi melon\na: bye\n");
    folder.writeFile("logs/b.log", "b: kiwi melon\nme: kiwi melon\nb: bye\n");
    folder.writeFile("logs/c.log", "c: xy\nme: ok done\nc: bye\n");
    folder.writeFile("logs/d.log", "d: zq\nme: ok fine\nd: bye\n");
}

EvalReport evaluateWith(const std::string& logs, const ReplyOptions& options,
                        const EvalRequest& request = {}) {
    Bot bot;
    bot.settings().logFolders = logs;
    bot.settings().replyOptions = options;
    bot.learned().loadLogs(bot.settings().logFolders);
    EvalReport report;
    EXPECT_TRUE(evaluate(bot, report, request)) << logs;
    return report;
}

TEST(EvalMinScore, RowsCountWithheldRepliesAsUnansweredAndCompareWithRandomOnTheSameMessages) {
    TempFolder folder;
    writeSureAndUnsure(folder);
    struct Row {
        std::uint32_t minScore;
        double answered, word, random;
    };
    const Row sureOnly = {0, 50.0, 100.0, 100.0 / 3};
    struct Case {
        std::uint32_t minSharedWords;
        std::vector<Row> expected;
    };
    const std::vector<Case> cases = {
        // Min Score 0 answers every message; any higher one only a and b.
        {0,
         {
             {0, 100.0, 100.0 * (1 + 1 + 0.5 + 0.5) / 4,
              100.0 * (1.0 / 3 + 1.0 / 3 + 1.0 / 6 + 1.0 / 6) / 4},
             {15, 50.0, 100.0, 100.0 / 3},
             {20, 50.0, 100.0, 100.0 / 3},
             {25, 50.0, 100.0, 100.0 / 3},
             {30, 50.0, 100.0, 100.0 / 3},
         }},
        // c's and d's answers share no word with their message: Min Shared
        // Words=1 withholds them under every Min Score, 0 included.
        {1,
         {{0, sureOnly.answered, sureOnly.word, sureOnly.random},
          {15, sureOnly.answered, sureOnly.word, sureOnly.random},
          {20, sureOnly.answered, sureOnly.word, sureOnly.random},
          {25, sureOnly.answered, sureOnly.word, sureOnly.random},
          {30, sureOnly.answered, sureOnly.word, sureOnly.random}}},
    };
    for (const Case& test : cases) {
        for (std::uint32_t selection : {ReplyOptions::kTfidf, ReplyOptions::kGrams}) {
            ReplyOptions options;
            options.selection = selection;
            options.minSharedWords = test.minSharedWords;
            const EvalReport report = evaluateWith(folder.path() + "/logs", options);
            const std::vector<Row>& expected = test.expected;
            ASSERT_EQ(report.byMinScore.size(), expected.size()) << "Selection=" << selection;
            for (std::size_t row = 0; row < expected.size(); ++row) {
                const MinScoreFigures& got = report.byMinScore[row];
                const std::string what =
                    "Selection=" + std::to_string(selection) +
                    ", Min Shared Words=" + std::to_string(test.minSharedWords) +
                    ", Min Score=" + std::to_string(expected[row].minScore);
                EXPECT_EQ(got.minScore, expected[row].minScore) << what;
                EXPECT_NEAR(got.answered, expected[row].answered, 1e-9) << what;
                EXPECT_NEAR(got.answeredWordF1, expected[row].word, 1e-9) << what;
                EXPECT_NEAR(got.randomWordF1, expected[row].random, 1e-9) << what;
            }
        }
    }
    // Selection=0 ignores Min Score: no row.
    EXPECT_TRUE(evaluateWith(folder.path() + "/logs", ReplyOptions{}).byMinScore.empty());
}

// The bot's own figures follow its Min Score as Bot::chooseLearned does:
// every held-out message shown as an example carries chooseLearned's outcome
// under the settings, and the answered share is the share of replies.
TEST(EvalMinScore, TheBotsFiguresWithholdWhatChooseLearnedWithholds) {
    TempFolder folder;
    writeSureAndUnsure(folder);
    for (std::uint32_t minScore : {0u, 1u, 20u, 100u}) {
        ReplyOptions options;
        options.selection = ReplyOptions::kGrams;
        options.minScore = minScore;
        EvalRequest request;
        request.examples = 4;
        const EvalReport report = evaluateWith(folder.path() + "/logs", options, request);
        const std::string what = "Min Score=" + std::to_string(minScore);
        // a's and b's exchanges are alike: shown once, it stands for both.
        ASSERT_EQ(report.examples.size(), 3u) << what;
        std::size_t replies = 1;
        for (const EvalExample& example : report.examples) {
            const bool sure = example.contact == "a" || example.contact == "b";
            const LearnedChoice::Outcome expected = sure || minScore == 0
                                                        ? LearnedChoice::Outcome::Reply
                                                        : LearnedChoice::Outcome::BelowMinScore;
            EXPECT_EQ(example.outcome, expected) << what << ", " << example.contact;
            replies += example.outcome == LearnedChoice::Outcome::Reply;
        }
        EXPECT_NEAR(report.bot.answered, 100.0 * replies / 4, 1e-9) << what;
        const double sureWords = minScore == 0 ? 1 + 1 + 0.5 + 0.5 : 1 + 1;
        EXPECT_NEAR(report.bot.wordF1, 100.0 * sureWords / 4, 1e-9) << what;
    }
}

// Each compared row's Min Score withholds what it withholds for the bot.
TEST(EvalMinScore, ComparedRowsApplyTheirOwnMinScore) {
    TempFolder folder;
    writeSureAndUnsure(folder);
    EvalRequest request;
    request.compared = comparedSettings();
    const EvalReport report = evaluateWith(folder.path() + "/logs", ReplyOptions{}, request);
    ASSERT_EQ(report.compared.size(), comparedSettings().size());
    std::size_t withMinScore = 0;
    for (const SettingsResult& row : report.compared) {
        const std::string what = "Selection=" + std::to_string(row.settings.selection) +
                                 ", Min Score=" + std::to_string(row.settings.minScore);
        if (row.settings.selection == ReplyOptions::kWordsAndLength ||
            row.settings.minSharedWords > 0) {
            continue;
        }
        if (row.settings.minScore == 0) {
            EXPECT_NEAR(row.figures.answered, 100.0, 1e-9) << what;
            continue;
        }
        ++withMinScore;
        EXPECT_NEAR(row.figures.answered, 50.0, 1e-9) << what;
        EXPECT_NEAR(row.answeredWordF1, 100.0, 1e-9) << what;
        EXPECT_NEAR(row.figures.wordF1, 50.0, 1e-9) << what;
    }
    // Selection 1 and 2, each with Min Score 15, 20, 25 and 30.
    EXPECT_EQ(withMinScore, 8u);
}

// A support chat repeated for years: the same exchange in many files. Each
// example shows a different exchange, however many are asked for.
TEST(EvalExamples, NeverShowTheSameExchangeTwice) {
    TempFolder folder;
    for (int k = 0; k < 8; ++k) {
        const std::string name = "s" + std::to_string(k);
        folder.writeFile("logs/" + name + ".log",
                         name + ": is the printer on\nme: try turning it off and on\n" + name +
                             ": thanks " + std::to_string(k % 2) + "\nme: you are welcome\n" +
                             name + ": bye\n");
    }
    Bot bot;
    bot.settings().logFolders = folder.path() + "/logs";
    bot.learned().loadLogs(bot.settings().logFolders);
    for (std::size_t wanted : {std::size_t{2}, std::size_t{3}, std::size_t{50}}) {
        EvalRequest request;
        request.examples = wanted;
        EvalReport report;
        ASSERT_TRUE(evaluate(bot, report, request));
        // Three distinct exchanges among the 16 held-out pairs.
        EXPECT_EQ(report.examples.size(), std::min<std::size_t>(wanted, 3)) << wanted;
        std::set<std::pair<std::string, std::string>> seen;
        for (const EvalExample& example : report.examples) {
            EXPECT_TRUE(seen.insert({example.message, example.answer}).second)
                << wanted << ": " << example.message << " / " << example.answer;
        }
    }
}

// The verdict and the recommendation judge alike: a row recommended is never
// clearly worse than a random reply on the messages it answers, and the bot
// measured under a row's settings gets that row's figures and verdict.
TEST(EvalCompare, VerdictAndRowsShareOneMeasure) {
    TempFolder folder;
    writeTwins(folder);
    EvalRequest request;
    request.compared = comparedSettings();
    for (const EvalSettings& settings : comparedSettings()) {
        const std::string what = "Selection=" + std::to_string(settings.selection) +
                                 ", Min Shared Words=" + std::to_string(settings.minSharedWords) +
                                 ", Min Score=" + std::to_string(settings.minScore);
        const EvalReport report =
            evaluateWith(folder.path() + "/logs", withSettings(ReplyOptions{}, settings), request);
        const auto row =
            std::find_if(report.compared.begin(), report.compared.end(),
                         [&](const SettingsResult& r) { return r.settings == settings; });
        ASSERT_NE(row, report.compared.end()) << what;
        EXPECT_DOUBLE_EQ(report.minusRandom.value, row->minusRandom.value) << what;
        EXPECT_DOUBLE_EQ(report.minusRandom.low, row->minusRandom.low) << what;
        EXPECT_DOUBLE_EQ(report.minusRandom.high, row->minusRandom.high) << what;
        EXPECT_EQ(report.verdict, verdictOf(row->minusRandom)) << what;
        EXPECT_NEAR(report.answeredWordF1, row->answeredWordF1, 1e-9) << what;
    }
    // A row clearly better than the default but clearly worse than a random
    // reply on its answered messages is not recommended.
    std::vector<SettingsResult> rows(2);
    rows[1].answeredWordF1Difference = {1, 0.5, 2};
    rows[1].answeredKeywordF1Difference = {1, 0.5, 2};
    rows[1].minusRandom = {-1, -2, -0.5};
    EXPECT_FALSE(recommendedRow(rows).has_value());
    rows[1].minusRandom = {-1, -2, 0.5};
    EXPECT_EQ(recommendedRow(rows), std::optional<std::size_t>(1));
}

}  // namespace
