// How the real DLL chooses a learned reply under Selection and Min Score read
// from its settings file: Selection=2 answers from a pair whose stored
// response speaks of what the message asks, where the default rule picks the
// pair closest in length; Min Score holds back a reply that scores under it,
// and is ignored under the default rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 15000;
constexpr int kQuietMs = 600;

using LearnedSelectionTest = PluginTest;

TEST_F(LearnedSelectionTest, SelectionAndMinScoreFromTheSettingsFile) {
    // "where is the paper tray" shares no word with either stored message;
    // the first pair's response holds "the", "paper" and "tray" (a score of
    // about 0.26), the second pair's message has the message's length, the
    // one pair the default rule can choose (it scores 0, the others less).
    const std::string tray = "open the paper tray and pull the sheet";
    const std::string welcome = "you are welcome";
    struct Case {
        const char* selection;
        const char* minScore;
        const char* reply;  // "" for none
    };
    const std::vector<Case> cases = {
        {"2", "0", tray.c_str()}, {"0", "0", welcome.c_str()},  {"2", "10", tray.c_str()},
        {"2", "50", ""},          {"0", "50", welcome.c_str()},
    };
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    writeFileText(logs + "\\pal.log", "pal: my printer jammed\r\nme: " + tray +
                                          "\r\npal: thanks so much for that\r\nme: " + welcome +
                                          "\r\npal: bye\r\n");
    for (const Case& c : cases) {
        const std::string what =
            std::string("Selection=") + c.selection + " Min Score=" + c.minScore;
        writeSettings({"[Tarvolen]", "Use Logs=1", "Load On Start=1", "Use Set Responses=0",
                       "Delay=1", "Folder=" + logs, std::string("Selection=") + c.selection,
                       std::string("Min Score=") + c.minScore});
        host::StandInHost& h = startPlugin();
        h.deliverIncoming(kNetwork, kConnection, "pal", "where is the PAPER tray");
        h.waitForSent(1, kWaitMs);
        host::pumpFor(kQuietMs);
        const std::string sent = h.sent().empty() ? "" : h.sent().back().text.value_or("(null)");
        EXPECT_EQ(sent, c.reply) << what;
        EXPECT_LE(h.sent().size(), 1u) << what;
        endPlugin();
    }
}

}  // namespace
}  // namespace plugintest
