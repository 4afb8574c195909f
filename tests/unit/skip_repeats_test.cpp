// Skip Repeats: off by default (every pair stored, as before), a pair whose
// message and response both repeat one learned before is counted, and under
// Skip Repeats=1 not stored again, so that the capacity holds distinct
// exchanges and later files get read; the key in the settings file. (What the
// companion says of it: log_review_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/wording.h"
#include "engine/bot.h"
#include "platform/files.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace {

// `times` exchanges of `contact` writing `message` and the user answering
// `response`, then the contact's closing line.
std::string repeatedLog(const std::string& contact, const std::string& message,
                        const std::string& response, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += contact + ": " + message + "\r\nme: " + response + "\r\n";
    }
    return text + contact + ": end\r\n";
}

std::vector<std::string> messagesOf(const Bot& bot) {
    std::vector<std::string> messages;
    for (const LearnedPair& pair : bot.learned().pairs()) {
        messages.emplace_back(pair.message);
    }
    return messages;
}

TEST(SkipRepeats, ARepeatIsCountedAndStoredOnlyWhenTheSettingIsOff) {
    TempFolder folder;
    // a: one exchange four times; b: two new ones; c: near misses of a's
    // exchange, none a repeat, and then a's exchange again.
    folder.writeFile("logs/a.log", repeatedLog("a", "hi", "yo", 4));
    folder.writeFile("logs/b.log", "b: new1\r\nme: r1\r\nb: new2\r\nme: r2\r\nb: end\r\n");
    folder.writeFile("logs/c.log",
                     "c: hi\r\nme: yo too\r\nc: hi there\r\nme: yo\r\nc: hi\r\nme: yo\r\nme: "
                     "yo\r\nc: hiyo\r\nme: \r\nc: hi\r\nme: yo\r\nc: end\r\n");
    const std::vector<std::string> all = {"hi",   "hi", "hi",       "hi", "new1",
                                          "new2", "hi", "hi there", "hi", "hi"};
    const std::vector<std::string> distinct = {"hi", "new1", "new2", "hi", "hi there", "hi"};
    const struct {
        const char* what;
        bool skip;
        std::uint32_t capacity;
        std::vector<std::string> messages;
        std::uint32_t repeats;
        bool full;
    } cases[] = {
        {"off", false, 30000, all, 4, false},
        {"on", true, 30000, distinct, 4, false},
        // The repeats fill a small database when stored; skipped, they leave
        // room for the files after them.
        {"off, small", false, 4, {"hi", "hi", "hi", "hi"}, 3, true},
        {"on, small", true, 4, {"hi", "new1", "new2", "hi"}, 3, true},
        {"on, room for all", true, 7, distinct, 4, false},
    };
    for (const auto& c : cases) {
        Bot bot(LearnedDatabase::CapacityForTests{c.capacity});
        bot.learned().setIngestOptions(IngestOptions{c.skip});
        bot.learned().loadLogs(folder.path() + "/logs");
        EXPECT_EQ(messagesOf(bot), c.messages) << c.what;
        EXPECT_EQ(bot.learned().ingestStats().repeats, c.repeats) << c.what;
        EXPECT_EQ(bot.learned().ingestStats().databaseFull, c.full) << c.what;
        // A second load counts afresh.
        bot.learned().loadLogs(folder.path() + "/logs");
        EXPECT_EQ(bot.learned().ingestStats().repeats, c.repeats) << c.what << ", reloaded";
    }
}

TEST(SkipRepeats, PairsGivenBeforeAFileAreKnownAsRepeats) {
    TempFolder folder;
    const std::string path = folder.writeFile("a.log", repeatedLog("a", "hi", "yo", 2));
    Bot bot;
    bot.learned().setIngestOptions(IngestOptions{true});
    bot.learned().add("hi", "yo\r\n");
    bot.learned().ingestLogFile(path, "a");
    EXPECT_EQ(bot.learned().count(), 1u);
    EXPECT_EQ(bot.learned().ingestStats().repeats, 2u);
}

TEST(SkipRepeats, TheKeyReadsAsDocumentedAndTheDefaultWritesNothing) {
    const struct {
        const char* line;
        bool skip;
        bool warns;
    } cases[] = {
        {"", false, false},
        {"Skip Repeats=1\r\n", true, false},
        {"Skip Repeats=0\r\n", false, false},
        {"skip repeats=1\r\n", true, false},
        {"Skip Repeats=2\r\n", false, true},
        {"Skip Repeats=yes\r\n", false, true},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.writeFile("tarvolenvoq.ini", std::string("[Tarvolen]\r\n") + c.line);
        Bot bot;
        loadSettings(bot, folder.path());
        EXPECT_EQ(bot.learned().ingestOptions().skipRepeats, c.skip) << c.line;
        EXPECT_EQ(!bot.settings().replyOptions.warnings.empty(), c.warns) << c.line;
        saveSettings(bot);
        std::string saved;
        ASSERT_TRUE(platform::readFile(folder.path() + "/tarvolenvoq.ini", saved));
        EXPECT_EQ(saved.find("Skip Repeats=1") != std::string::npos, c.skip) << saved;
        EXPECT_EQ(saved.find("Skip Repeats=0"), std::string::npos) << saved;
    }
}

TEST(CompanionWording, NumbersAreGroupedByThousands) {
    const struct {
        std::uint64_t count;
        const char* text;
    } cases[] = {{0, "0"},          {999, "999"},      {1000, "1,000"},
                 {28102, "28,102"}, {30000, "30,000"}, {1234567, "1,234,567"}};
    for (const auto& c : cases) {
        EXPECT_EQ(groupedNumber(c.count), c.text) << c.count;
    }
}

}  // namespace
