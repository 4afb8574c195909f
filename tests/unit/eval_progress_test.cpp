// The evaluation's progress and stop (evaluation/eval_progress.h): steps run
// up to their total in order, a stop set before or during the run gives no
// figure, the report is the same however many threads test the held-out
// files, and an evaluation leaves the responder's random generator where it
// was.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/random.h"
#include "evaluation/held_out.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

struct Step {
    std::size_t done, total;
};

// Four contacts, one exchange each, and a fifth file with two.
void loadFixture(const TempFolder& folder, Bot& bot) {
    folder.writeFile("logs/a.log", "a: hello there\nme: hello my friend\na: bye\n");
    folder.writeFile("logs/b.log", "b: hello you\nme: hello friend\nb: bye\n");
    folder.writeFile("logs/c.log", "c: what time\nme: my time for bed\nc: bye\n");
    folder.writeFile("logs/d.log", "d: what time is it\nme: time for bed\nd: bye\n");
    folder.writeFile("logs/e.log", "e: hello time\nme: bed time\ne: hi\nme: hi\n");
    bot.settings().logFolders = folder.path() + "/logs";
    bot.learned().loadLogs(bot.settings().logFolders);
}

TEST(EvalProgress, StepsRunInOrderUpToTheirTotal) {
    TempFolder folder;
    Bot bot;
    loadFixture(folder, bot);
    std::vector<Step> steps;
    EvalProgress progress;
    progress.onStep = [&](std::size_t done, std::size_t total, const std::string& what) {
        EXPECT_FALSE(what.empty());
        steps.push_back({done, total});
    };
    EvalReport report;
    ASSERT_TRUE(compareSettings(bot, report, progress));
    EXPECT_FALSE(report.cancelled);
    ASSERT_FALSE(steps.empty());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].total, steps.front().total) << "step " << i;
        EXPECT_LE(steps[i].done, steps[i].total) << "step " << i;
        if (i > 0) {
            EXPECT_GT(steps[i].done, steps[i - 1].done) << "step " << i;
        }
    }
    EXPECT_EQ(steps.back().done, steps.back().total);
}

// Stopped before the first step, or from inside a step: either way no figure
// and no row is left, and the report says it was stopped.
TEST(EvalProgress, AStopGivesNoFigures) {
    struct Case {
        const char* name;
        std::size_t stopAfterSteps;  // 0: set before the run
    };
    const Case cases[] = {{"before the run", 0}, {"after the first step", 1}};
    for (const Case& c : cases) {
        TempFolder folder;
        Bot bot;
        loadFixture(folder, bot);
        std::atomic<bool> stop{c.stopAfterSteps == 0};
        std::size_t steps = 0;
        EvalProgress progress;
        progress.cancel = &stop;
        progress.onStep = [&](std::size_t, std::size_t, const std::string&) {
            if (++steps == c.stopAfterSteps) {
                stop = true;
            }
        };
        EvalReport report;
        EXPECT_FALSE(compareSettings(bot, report, progress)) << c.name;
        EXPECT_TRUE(report.cancelled) << c.name;
        EXPECT_TRUE(report.compared.empty()) << c.name;
        EXPECT_EQ(report.tested, 0u) << c.name;
        EXPECT_EQ(steps, c.stopAfterSteps) << c.name;
    }
}

void expectSameInterval(const Interval& a, const Interval& b, const std::string& what) {
    EXPECT_EQ(a.value, b.value) << what;
    EXPECT_EQ(a.low, b.low) << what;
    EXPECT_EQ(a.high, b.high) << what;
}

void expectSameFigures(const EvalFigures& a, const EvalFigures& b, const std::string& what) {
    EXPECT_EQ(a.answered, b.answered) << what;
    EXPECT_EQ(a.wordF1, b.wordF1) << what;
    EXPECT_EQ(a.keywordF1, b.keywordF1) << what;
}

// Every figure, row and example of two reports, to the last bit: each file's
// sums are made by one thread in the same order, and added up in file order.
void expectSameReport(const EvalReport& a, const EvalReport& b, const std::string& what) {
    EXPECT_EQ(a.tested, b.tested) << what;
    EXPECT_EQ(a.filesTested, b.filesTested) << what;
    expectSameFigures(a.bot, b.bot, what + ", bot");
    expectSameFigures(a.random, b.random, what + ", random");
    expectSameFigures(a.best, b.best, what + ", best");
    ASSERT_EQ(a.byMinSharedWords.size(), b.byMinSharedWords.size()) << what;
    for (std::size_t i = 0; i < a.byMinSharedWords.size(); ++i) {
        expectSameFigures(a.byMinSharedWords[i], b.byMinSharedWords[i], what + ", floor");
    }
    expectSameInterval(a.minusRandom, b.minusRandom, what + ", minus random");
    EXPECT_EQ(a.verdict, b.verdict) << what;
    ASSERT_EQ(a.compared.size(), b.compared.size()) << what;
    for (std::size_t row = 0; row < a.compared.size(); ++row) {
        const std::string at = what + ", row " + std::to_string(row);
        expectSameFigures(a.compared[row].figures, b.compared[row].figures, at);
        expectSameInterval(a.compared[row].answeredWordF1Difference,
                           b.compared[row].answeredWordF1Difference, at);
        expectSameInterval(a.compared[row].minusRandom, b.compared[row].minusRandom, at);
    }
    EXPECT_EQ(a.recommended, b.recommended) << what;
    ASSERT_EQ(a.examples.size(), b.examples.size()) << what;
    for (std::size_t i = 0; i < a.examples.size(); ++i) {
        EXPECT_EQ(a.examples[i].message, b.examples[i].message) << what << ", example " << i;
        EXPECT_EQ(a.examples[i].reply, b.examples[i].reply) << what << ", example " << i;
        EXPECT_EQ(a.examples[i].fromContact, b.examples[i].fromContact) << what;
    }
}

// Real logs, each way of holding out, compared on one thread and on three.
TEST(EvalThreads, TheReportIsTheSameOnOneThreadOrSeveral) {
    struct Case {
        const char* name;
        bool learnAcrossContacts;
        std::size_t heldOutGroups;
    };
    const Case cases[] = {
        {"each file in turn", true, 0}, {"files in 4 groups", true, 4}, {"last thirds", false, 0}};
    Bot bot;
    bot.settings().logFolders = testDataDir() + "/irc-ubuntu/Dr_Willis";
    bot.settings().replyOptions.selection = ReplyOptions::kTfidf;
    bot.learned().loadLogs(bot.settings().logFolders);
    ASSERT_GT(bot.learned().files().size(), 4u);
    for (const Case& c : cases) {
        bot.settings().replyOptions.learnAcrossContacts = c.learnAcrossContacts;
        EvalRequest request;
        request.compared = comparedSettings();
        request.examples = 8;
        request.heldOutGroups = c.heldOutGroups;
        EvalReport one, several;
        request.workers = 1;
        ASSERT_TRUE(evaluate(bot, one, request)) << c.name;
        request.workers = 3;
        ASSERT_TRUE(evaluate(bot, several, request)) << c.name;
        EXPECT_GT(one.tested, 0u) << c.name;
        EXPECT_EQ(one.examples.size(), 8u) << c.name;
        expectSameReport(one, several, c.name);
    }
}

// The responder's generator decides which tied pair a contact is sent; an
// evaluation, which may run beside the plug-in, draws from states of its own.
TEST(EvalThreads, AnEvaluationLeavesTheRespondersGeneratorAsItWas) {
    TempFolder folder;
    Bot bot;
    loadFixture(folder, bot);
    setRandomState(12345);
    EvalRequest request;
    request.compared = comparedSettings();
    request.examples = 3;
    EvalReport report;
    ASSERT_TRUE(evaluate(bot, report, request));
    EXPECT_EQ(randomState(), 12345u);
}

}  // namespace
