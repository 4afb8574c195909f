/*
 * Tests of the Bot's starting state, its learned database and its two counters. The learned
 * database has a capacity that `hasRoom` reports on but `add` never enforces. The counter tests go
 * through the settings file: they write "tarvolenvoq.ini" into a temporary folder and read it with
 * `loadSettings`, and `saveSettings` writes it back so a fresh Bot can reload it.
 */
#include "engine/bot.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/temp_folder.h"

namespace {

TEST(Bot, StartsEmptyWithTheInitialValues) {
    const Bot bot;
    EXPECT_EQ(bot.learned().count(), 0u);
    EXPECT_TRUE(bot.learned().pairs().empty());
    EXPECT_TRUE(bot.learned().hasRoom());
    EXPECT_EQ(bot.learned().maxPairs(), 30000u);
    EXPECT_EQ(bot.settings().replyDelay, 5000u);
    EXPECT_EQ(bot.responseCount(), 0);
    EXPECT_EQ(bot.curseCount(), 0);
    EXPECT_FALSE(bot.settings().useLogs);
    EXPECT_FALSE(bot.settings().useSetResponses);
    EXPECT_FALSE(bot.settings().loadOnStart);
    EXPECT_EQ(bot.settings().logFolders, "");
    EXPECT_EQ(bot.settings().prependText, "");
    EXPECT_EQ(bot.settings().appendText, "");
    EXPECT_EQ(bot.settings().filePath, "");
    EXPECT_TRUE(bot.rules().all().empty());
}

// The loop stops at kDefaultMaxPairs - 1, which gives 29999 pairs. So `hasRoom` turns false at
// exactly 30000 pairs, and stays false as `add` goes past it.
TEST(Bot, HasRoomBelowCapacityOnly) {
    Bot bot;
    for (std::uint32_t i = 0; i + 1 < LearnedDatabase::kDefaultMaxPairs; ++i) {
        bot.learned().add("m", "r\r\n");
    }
    EXPECT_EQ(bot.learned().count(), 29999u);
    EXPECT_TRUE(bot.learned().hasRoom());
    bot.learned().add("m", "r\r\n");
    EXPECT_FALSE(bot.learned().hasRoom()) << "at 30000 pairs";
    bot.learned().add("m", "r\r\n");  // add itself never refuses
    EXPECT_EQ(bot.learned().count(), 30001u);
    EXPECT_FALSE(bot.learned().hasRoom()) << "at 30001 pairs";
}

// With a capacity of 2, one pair still leaves room and the second fills it.
TEST(Bot, LowerCapacityForTests) {
    Bot bot(LearnedDatabase::CapacityForTests{2});
    EXPECT_EQ(bot.learned().maxPairs(), 2u);
    bot.learned().add("a", "b\r\n");
    EXPECT_TRUE(bot.learned().hasRoom());
    bot.learned().add("a", "b\r\n");
    EXPECT_FALSE(bot.learned().hasRoom());
}

// Pairs keep their order of addition, and an identical pair counts again rather than merging.
TEST(Bot, AddLearnedAppendsInOrderAndKeepsDuplicates) {
    Bot bot;
    bot.learned().add("hi", "hello\r\n");
    bot.learned().add("bye", "later\r\n");
    bot.learned().add("hi", "hello\r\n");
    ASSERT_EQ(bot.learned().count(), 3u);
    EXPECT_EQ(bot.learned().pairs()[0].message, "hi");
    EXPECT_EQ(bot.learned().pairs()[0].response, "hello\r\n");
    EXPECT_EQ(bot.learned().pairs()[1].message, "bye");
    EXPECT_EQ(bot.learned().pairs()[1].response, "later\r\n");
    EXPECT_EQ(bot.learned().pairs()[2].message, "hi");
}

// Clearing an already empty database is harmless. After clearing 100 pairs, there is room again
// and adding works again.
TEST(Bot, ClearLearnedEmptiesTheDatabase) {
    Bot bot;
    bot.learned().clear();
    EXPECT_EQ(bot.learned().count(), 0u);
    for (int i = 0; i < 100; ++i) {
        bot.learned().add("m", "r\r\n");
    }
    bot.learned().clear();
    EXPECT_EQ(bot.learned().count(), 0u);
    EXPECT_TRUE(bot.learned().hasRoom());
    bot.learned().add("again", "yes\r\n");
    EXPECT_EQ(bot.learned().count(), 1u);
}

// The curse count comes from the file, so `resetCounters` can be seen zeroing both counters while
// learned pairs and settings stay.
TEST(Bot, ResetCountersLeavesEverythingElse) {
    TempFolder folder;
    folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nCurse Count=2\r\n");
    Bot bot;
    loadSettings(bot, folder.path());
    ASSERT_EQ(bot.curseCount(), 2);
    bot.learned().add("hi", "hello\r\n");
    bot.settings().useLogs = true;
    bot.settings().prependText = "> ";
    bot.countResponse();
    bot.countResponse();
    EXPECT_EQ(bot.responseCount(), 2);
    bot.resetCounters();
    EXPECT_EQ(bot.responseCount(), 0);
    EXPECT_EQ(bot.curseCount(), 0);
    EXPECT_EQ(bot.learned().count(), 1u);
    EXPECT_TRUE(bot.settings().useLogs);
    EXPECT_EQ(bot.settings().prependText, "> ");
}

// `countResponse` stops at 2147483647 rather than wrapping to negative. So 2147483646 plus 5
// answers gives 2147483647, while -2147483648 plus 2 simply counts up to -2147483646.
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
    // Each case gets its own folder, so no file is carried from one case to the next.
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
        // Saving and reloading into a fresh Bot checks that the file holds the stopped value too.
        saveSettings(bot);
        Bot back;
        loadSettings(back, folder.path());
        EXPECT_EQ(back.responseCount(), c.expected) << c.stored << " + " << c.answered;
    }
}

}  // namespace
