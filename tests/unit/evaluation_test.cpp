// The conclusions `parley eval` hands a user, each pinned to a plain
// computation on a small fixture: the verdict to its interval, the interval to
// a plain bootstrap with the same draws, the key-word list's boundary, the
// Learn Across Contacts=0 measure to the pairs it may learn from, and the
// comparison's recommendation.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
    const std::vector<std::vector<double>> sumsCases = {
        {1, -2, 3, 0.5, -0.5}, {0.2, 0.3}, {5, 5, 5, -1, 0, 2, 7, -3, 1}};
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
    request.examples = 100;  // more than the 24 held out: each once
    ASSERT_TRUE(evaluate(bot, first, request));
    EXPECT_EQ(first.examples.size(), first.tested);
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
    // Min Score 0 answers every message; any higher one only a and b.
    const std::vector<Row> expected = {
        {0, 100.0, 100.0 * (1 + 1 + 0.5 + 0.5) / 4,
         100.0 * (1.0 / 3 + 1.0 / 3 + 1.0 / 6 + 1.0 / 6) / 4},
        {15, 50.0, 100.0, 100.0 / 3},
        {20, 50.0, 100.0, 100.0 / 3},
        {25, 50.0, 100.0, 100.0 / 3},
        {30, 50.0, 100.0, 100.0 / 3},
    };
    for (std::uint32_t selection : {ReplyOptions::kTfidf, ReplyOptions::kGrams}) {
        ReplyOptions options;
        options.selection = selection;
        const EvalReport report = evaluateWith(folder.path() + "/logs", options);
        ASSERT_EQ(report.byMinScore.size(), expected.size()) << "Selection=" << selection;
        for (std::size_t row = 0; row < expected.size(); ++row) {
            const MinScoreFigures& got = report.byMinScore[row];
            const std::string what = "Selection=" + std::to_string(selection) +
                                     ", Min Score=" + std::to_string(expected[row].minScore);
            EXPECT_EQ(got.minScore, expected[row].minScore) << what;
            EXPECT_NEAR(got.answered, expected[row].answered, 1e-9) << what;
            EXPECT_NEAR(got.answeredWordF1, expected[row].word, 1e-9) << what;
            EXPECT_NEAR(got.randomWordF1, expected[row].random, 1e-9) << what;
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
        ASSERT_EQ(report.examples.size(), 4u) << what;
        std::size_t replies = 0;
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

}  // namespace
