// Two copies of the real DLL in one process, each with its own settings, each
// answering what the other sends: two users each running the plug-in. With the
// reply limit on in both, the exchange stops by itself; without it, it goes on.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kDelay = 2;
constexpr std::size_t kLimit = 3;
// Long enough for several more rounds of replies at this delay.
constexpr int kQuietMs = 1500;
// The control exchange is stopped once it is clearly past the limit.
constexpr std::size_t kEnoughSends = 20;
constexpr int kControlWaitMs = 15000;

// A rule that answers every message containing "ping", with a reply that
// contains it too: each plug-in answers every reply of the other.
const std::vector<Rule> kEchoRules = {{"ping", "ping back", 1}};

struct Side {
    std::string name;  // the user's name, as the other side sees it
    std::string folder;
    std::string dll;
    std::unique_ptr<host::StandInHost> host;
};

class TwoPluginsTest : public PluginTest {
  protected:
    void TearDown() override {
        for (Side& side : sides_) {
            if (side.host) {
                side.host->crossWith(nullptr, "");
            }
        }
        for (Side& side : sides_) {
            if (side.host && side.host->library().loaded()) {
                side.host->unload();
            }
        }
        host::pumpFor(50);
        for (Side& side : sides_) {
            side.host.reset();
            for (const std::string& name : folderEntries(side.folder)) {
                DeleteFileA((side.folder + "\\" + name).c_str());
            }
            RemoveDirectoryA(side.folder.c_str());
        }
        PluginTest::TearDown();
    }

    // Both sides, each a copy of the DLL under its own name in its own folder
    // with these settings, loaded, started and crossed with the other.
    void startBoth(const std::vector<std::string>& settings) {
        const char* names[] = {"alice", "bob"};
        for (int i = 0; i < 2; ++i) {
            Side& side = sides_[i];
            side.name = names[i];
            side.folder = folder() + "\\" + side.name;
            ASSERT_TRUE(CreateDirectoryA(side.folder.c_str(), nullptr)) << side.folder;
            side.dll = side.folder + "\\plugin-" + side.name + ".dll";
            ASSERT_TRUE(CopyFileA(pluginDllPath().c_str(), side.dll.c_str(), FALSE)) << side.dll;
            writeFileText(side.folder + "\\tarvolenvoq.ini", iniText(settings));
            side.host = std::make_unique<host::StandInHost>();
            ASSERT_TRUE(side.host->loadLibrary(side.dll)) << side.host->library().error();
        }
        ASSERT_NE(sides_[0].host->library().module(), sides_[1].host->library().module())
            << "each copy must be a plug-in of its own";
        for (int i = 0; i < 2; ++i) {
            sides_[i].host->crossWith(sides_[1 - i].host.get(), sides_[i].name);
            sides_[i].host->load(sides_[i].folder.c_str());
            sides_[i].host->start();
        }
    }

    host::StandInHost& alice() { return *sides_[0].host; }
    host::StandInHost& bob() { return *sides_[1].host; }
    std::size_t totalSent() const {
        return sides_[0].host->sent().size() + sides_[1].host->sent().size();
    }
    // Bob writes the first message to alice.
    void bobWritesFirst() { alice().deliverIncoming(kNetwork, kConnection, "bob", "ping"); }

    Side sides_[2];
};

std::vector<std::string> settingsWith(const std::vector<std::string>& extra) {
    std::vector<std::string> lines = settingsLines(kDelay, kEchoRules);
    const auto rules = std::find(lines.begin(), lines.end(), "[Set Responses]");
    lines.insert(rules, extra.begin(), extra.end());
    return lines;
}

// Each side's sends all went to the other side's user.
void expectAddressedToPeer(const host::StandInHost& h, const std::string& peer) {
    for (const host::SentMessage& m : h.sent()) {
        EXPECT_EQ(m.contact.value_or("(null)"), peer);
        EXPECT_EQ(m.text.value_or("(null)"), "ping back");
    }
}

TEST_F(TwoPluginsTest, EachPluginGetsItsOwnHostSendEntry) {
    startBoth(settingsWith({}));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NE(alice().hostSend(), bob().hostSend());
    // Each plug-in's requests reached its own host: both registered for
    // messages, each with its own host.
    EXPECT_EQ(alice().broadcastCount(), 1);
    EXPECT_EQ(bob().broadcastCount(), 1);
}

TEST_F(TwoPluginsTest, WithTheReplyLimitOnTheExchangeStopsByItself) {
    startBoth(
        settingsWith({"Max Replies Per Contact=" + std::to_string(kLimit), "Reply Window=10"}));
    ASSERT_FALSE(HasFatalFailure());
    bobWritesFirst();
    ASSERT_TRUE(bob().waitForSent(1, kControlWaitMs)) << "the exchange never started";
    // Both sides use up their limit, then no more should come.
    host::pumpUntil([&] { return totalSent() >= 2 * kLimit; }, kControlWaitMs);
    const std::size_t settled = totalSent();
    host::pumpFor(kQuietMs);
    EXPECT_EQ(totalSent(), settled) << "sends went on after the exchange should have stopped";
    EXPECT_GE(alice().sent().size(), 1u);
    EXPECT_LE(alice().sent().size(), kLimit);
    EXPECT_LE(bob().sent().size(), kLimit);
    expectAddressedToPeer(alice(), "bob");
    expectAddressedToPeer(bob(), "alice");
}

TEST_F(TwoPluginsTest, WithoutTheReplyLimitTheExchangeGoesPastIt) {
    startBoth(settingsWith({}));
    ASSERT_FALSE(HasFatalFailure());
    bobWritesFirst();
    host::pumpUntil([&] { return totalSent() >= kEnoughSends; }, kControlWaitMs);
    EXPECT_GT(alice().sent().size(), kLimit);
    EXPECT_GT(bob().sent().size(), kLimit);
    expectAddressedToPeer(alice(), "bob");
    expectAddressedToPeer(bob(), "alice");
}

}  // namespace
}  // namespace plugintest
