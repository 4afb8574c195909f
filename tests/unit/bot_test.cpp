#include "engine/bot.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace {

TEST(Bot, StartsEmptyWithTheInitialValues) {
    const Bot bot;
    EXPECT_EQ(bot.learnedCount(), 0u);
    EXPECT_TRUE(bot.learned().empty());
    EXPECT_TRUE(bot.learnedHasRoom());
    EXPECT_EQ(bot.maxLearned(), 30000u);
    EXPECT_EQ(bot.replyDelay(), 5000u);
    EXPECT_EQ(bot.responseCount(), 0);
    EXPECT_EQ(bot.curseCount(), 0);
    EXPECT_FALSE(bot.useLogs());
    EXPECT_FALSE(bot.useSetResponses());
    EXPECT_FALSE(bot.loadOnStart());
    EXPECT_EQ(bot.logFolders(), "");
    EXPECT_EQ(bot.prependText(), "");
    EXPECT_EQ(bot.appendText(), "");
    EXPECT_EQ(bot.settingsPath(), "");
    EXPECT_TRUE(bot.setResponses().empty());
}

TEST(Bot, HasRoomBelowCapacityOnly) {
    Bot bot;
    for (std::uint32_t i = 0; i + 1 < Bot::kDefaultMaxLearned; ++i) {
        bot.addLearned("m", "r\r\n");
    }
    EXPECT_EQ(bot.learnedCount(), 29999u);
    EXPECT_TRUE(bot.learnedHasRoom());
    bot.addLearned("m", "r\r\n");
    EXPECT_FALSE(bot.learnedHasRoom()) << "at 30000 pairs";
    bot.addLearned("m", "r\r\n");  // addLearned itself never refuses
    EXPECT_EQ(bot.learnedCount(), 30001u);
    EXPECT_FALSE(bot.learnedHasRoom()) << "at 30001 pairs";
}

TEST(Bot, LowerCapacityForTests) {
    Bot bot(Bot::CapacityForTests{2});
    EXPECT_EQ(bot.maxLearned(), 2u);
    bot.addLearned("a", "b\r\n");
    EXPECT_TRUE(bot.learnedHasRoom());
    bot.addLearned("a", "b\r\n");
    EXPECT_FALSE(bot.learnedHasRoom());
}

TEST(Bot, AddLearnedAppendsInOrderAndKeepsDuplicates) {
    Bot bot;
    bot.addLearned("hi", "hello\r\n");
    bot.addLearned("bye", "later\r\n");
    bot.addLearned("hi", "hello\r\n");
    ASSERT_EQ(bot.learnedCount(), 3u);
    EXPECT_EQ(bot.learned()[0].message, "hi");
    EXPECT_EQ(bot.learned()[0].response, "hello\r\n");
    EXPECT_EQ(bot.learned()[1].message, "bye");
    EXPECT_EQ(bot.learned()[1].response, "later\r\n");
    EXPECT_EQ(bot.learned()[2].message, "hi");
}

TEST(Bot, ClearLearnedEmptiesTheDatabase) {
    Bot bot;
    bot.clearLearned();
    EXPECT_EQ(bot.learnedCount(), 0u);
    for (int i = 0; i < 100; ++i) {
        bot.addLearned("m", "r\r\n");
    }
    bot.clearLearned();
    EXPECT_EQ(bot.learnedCount(), 0u);
    EXPECT_TRUE(bot.learnedHasRoom());
    bot.addLearned("again", "yes\r\n");
    EXPECT_EQ(bot.learnedCount(), 1u);
}

TEST(Bot, ResetCountersLeavesEverythingElse) {
    TempFolder folder;
    folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nCurse Count=2\r\n");
    Bot bot;
    loadSettings(bot, folder.path());
    ASSERT_EQ(bot.curseCount(), 2);
    bot.addLearned("hi", "hello\r\n");
    bot.setUseLogs(true);
    bot.setPrependText("> ");
    bot.countResponse();
    bot.countResponse();
    EXPECT_EQ(bot.responseCount(), 2);
    bot.resetCounters();
    EXPECT_EQ(bot.responseCount(), 0);
    EXPECT_EQ(bot.curseCount(), 0);
    EXPECT_EQ(bot.learnedCount(), 1u);
    EXPECT_TRUE(bot.useLogs());
    EXPECT_EQ(bot.prependText(), "> ");
}

TEST(Bot, ResponseCountStopsAtItsLargestInsteadOfWrapping) {
    const struct {
        const char* stored;
        int answered;
        std::int32_t expected;
    } cases[] = {
        {"2147483645", 1, 2147483646},   {"2147483646", 1, 2147483647},
        {"2147483646", 5, 2147483647},   {"2147483647", 1, 2147483647},
        {"-2147483648", 2, -2147483646},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.writeFile("tarvolenvoq.ini",
                         std::string("[Tarvolen]\r\nResponse Count=") + c.stored + "\r\n");
        Bot bot;
        loadSettings(bot, folder.path());
        for (int i = 0; i < c.answered; ++i) {
            bot.countResponse();
        }
        EXPECT_EQ(bot.responseCount(), c.expected) << c.stored << " + " << c.answered;
        saveSettings(bot);
        Bot back;
        loadSettings(back, folder.path());
        EXPECT_EQ(back.responseCount(), c.expected) << c.stored << " + " << c.answered;
    }
}

}  // namespace
