// Whom the real DLL answers: an ignored contact gets nothing, and a contact
// who already had the limit's count of answers within the window gets nothing
// more, while other contacts are still answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kDelay = 1;
constexpr int kWaitMs = 15000;
constexpr int kQuietMs = 600;

using ReplyGateTest = PluginTest;

// The test's settings with extra keys of the main section after the others.
std::vector<std::string> settingsWith(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = settingsLines(kDelay, {{"hello", "hi"}});
    const auto rules = std::find(lines.begin(), lines.end(), "[Set Responses]");
    lines.insert(rules, extra.begin(), extra.end());
    return lines;
}

std::size_t sentTo(const host::StandInHost& h, const std::string& contact) {
    std::size_t count = 0;
    for (const host::SentMessage& m : h.sent()) {
        count += m.contact.value_or("") == contact;
    }
    return count;
}

TEST_F(ReplyGateTest, IgnoredContactsAreNeverAnswered) {
    writeSettings(settingsWith({"Ignore Contacts=Mallory;eve"}));
    host::StandInHost& h = startPlugin();
    h.deliverIncoming(kNetwork, kConnection, "MALLORY", "hello");
    h.deliverIncoming(kNetwork, kConnection, "Eve", "hello");
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    ASSERT_TRUE(h.waitForSent(1, kWaitMs));
    host::pumpFor(kQuietMs);
    EXPECT_EQ(sentTo(h, "pal"), 1u);
    EXPECT_EQ(h.sent().size(), 1u) << "only pal is answered";
}

TEST_F(ReplyGateTest, AContactOverTheLimitGetsNoMoreRepliesInTheWindow) {
    writeSettings(settingsWith({"Max Replies Per Contact=2", "Reply Window=10"}));
    host::StandInHost& h = startPlugin();
    for (int i = 0; i < 5; ++i) {
        h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    }
    h.deliverIncoming(kNetwork, kConnection, "other", "hello");
    ASSERT_TRUE(h.waitForSent(3, kWaitMs));
    host::pumpFor(kQuietMs);
    EXPECT_EQ(sentTo(h, "pal"), 2u);
    EXPECT_EQ(sentTo(h, "other"), 1u);
}

TEST_F(ReplyGateTest, WithoutTheSettingsEveryMessageIsAnswered) {
    writeSettings(settingsWith({}));
    host::StandInHost& h = startPlugin();
    for (int i = 0; i < 5; ++i) {
        h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    }
    ASSERT_TRUE(h.waitForSent(5, kWaitMs));
    host::pumpFor(kQuietMs);
    EXPECT_EQ(sentTo(h, "pal"), 5u);
}

}  // namespace
}  // namespace plugintest
