// The evaluation's progress and stop (evaluation/eval_progress.h): steps run
// up to their total in order, a stop set before or during the run gives no
// figure, and a copy made for another thread measures what the Bot measures.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "evaluation/held_out.h"
#include "support/temp_folder.h"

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

TEST(EvalProgress, ACopyForAnotherThreadMeasuresTheSame) {
    TempFolder folder;
    Bot bot;
    bot.settings().replyOptions.selection = ReplyOptions::kTfidf;
    loadFixture(folder, bot);
    const Bot copy = copyForEvaluation(bot);
    EvalReport mine, copied;
    ASSERT_TRUE(compareSettings(bot, mine));
    ASSERT_TRUE(compareSettings(copy, copied));
    EXPECT_EQ(copied.files, mine.files);
    EXPECT_EQ(copied.tested, mine.tested);
    EXPECT_DOUBLE_EQ(copied.bot.wordF1, mine.bot.wordF1);
    ASSERT_EQ(copied.compared.size(), mine.compared.size());
    for (std::size_t row = 0; row < mine.compared.size(); ++row) {
        EXPECT_DOUBLE_EQ(copied.compared[row].figures.wordF1, mine.compared[row].figures.wordF1)
            << "row " << row;
    }
}

}  // namespace
