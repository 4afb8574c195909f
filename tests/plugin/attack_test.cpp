// The real DLL under hostile input from the host's side: message texts that are
// empty, huge, of high bytes or with unclosed tags; contact names and networks
// at and beyond the 1024-byte buffers; contact-list records with null pointers;
// a flood of 10,000 messages while sends are pending; a host that refuses
// registrations or answers 0 sections; and "stop" and "unload" in every order.
// Nothing may crash, hang, send a reply twice or out of order, or lose the
// settings file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 20000;
// How long the host goes on pumping to be sure nothing more is sent.
constexpr int kQuietMs = 300;

std::string sentTo(const host::SentMessage& m) {
    return m.contact.value_or("(null)") + " <- " + m.text.value_or("(null)");
}

class AttackTest : public PluginTest {
  protected:
    // How many replies were sent once `expected` came (waiting a short while
    // only when no new one is due) and no more come.
    std::size_t settledCount(host::StandInHost& h, std::size_t expected, bool replyDue = true) {
        h.waitForSent(expected, replyDue ? kWaitMs : kQuietMs);
        host::pumpFor(kQuietMs);
        return h.sent().size();
    }
    // The replies sent, as "contact <- text", once no more come.
    std::vector<std::string> settledReplies(host::StandInHost& h, std::size_t expected) {
        settledCount(h, expected);
        std::vector<std::string> replies;
        for (const host::SentMessage& m : h.sent()) {
            replies.push_back(sentTo(m));
        }
        return replies;
    }
};

std::string highBytes(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) {
        text.push_back(static_cast<char>(0x80 + i % 0x80));
    }
    return text;
}

TEST_F(AttackTest, HostileMessageTextsGetTheirDefinedReplies) {
    host::StandInHost& h = startWith(1, {{"hello", "hi"}, {"needle", "found", /*contains*/ 1}});
    struct Case {
        const char* what;
        std::string text;
        bool answered;
        std::string reply;
    };
    const std::string megabyte(1u << 20, 'z');
    const std::vector<Case> cases = {
        {"0 bytes", "", false, ""},
        {"1 MB of one letter", megabyte, false, ""},
        {"1 MB of bytes 0x80-0xFF", highBytes(1u << 20), false, ""},
        {"1 MB of '<'", std::string(1u << 20, '<'), false, ""},
        {"1 MB of high bytes around a phrase",
         highBytes(1u << 19) + " needle " + highBytes(1u << 19), true, "found"},
        {"bytes 0x80-0xFF only", highBytes(128), false, ""},
        {"unclosed tag", "<b hello", false, ""},
        {"unclosed tag after the text", "HELLO<b class='x", true, "hi"},
        {"tags around the text", "<font color=red><b>hello</b></font>", true, "hi"},
        {"only tags", "<br><br/>", false, ""},
        {"'>' without '<'", "hello>", false, ""},
        {"trigger word in tags and capitals", "<i>TARVOLEN</i>", true,
         "hey, check out www.tarvolen.example"},
    };
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string contact = "c" + std::to_string(i);
        EXPECT_EQ(h.deliverIncoming(kNetwork, kConnection, contact.c_str(), cases[i].text.c_str()),
                  1)
            << cases[i].what;
        if (cases[i].answered) {
            expected.push_back(contact + " <- " + cases[i].reply);
        }
        // One case at a time, so that a missing or extra reply names its case.
        const std::vector<std::string> replies = settledReplies(h, expected.size());
        EXPECT_EQ(replies, expected) << cases[i].what;
    }
}

TEST_F(AttackTest, NamesAndNetworksAtTheBufferSizeAreAnsweredBeyondItDropped) {
    host::StandInHost& h = startWith(1, {{"hello", "hi"}});
    struct Case {
        const char* what;
        std::string network, contact;
        bool answered;
    };
    std::string blanks;  // 1100 bytes that normalise to 1000
    for (int i = 0; i < 100; ++i) {
        blanks += std::string(10, 'b') + " ";
    }
    const std::vector<Case> cases = {
        {"contact of 1023 bytes", kNetwork, std::string(1023, 'q'), true},
        {"contact of 1024 bytes", kNetwork, std::string(1024, 'q'), false},
        {"contact of 10,000 bytes", kNetwork, std::string(10000, 'q'), false},
        {"contact of 1100 bytes, 1000 without blanks", kNetwork, blanks, true},
        {"network of 1023 bytes", std::string(1023, 'n'), "pal", true},
        {"network of 1024 bytes", std::string(1024, 'n'), "pal", false},
        {"network of 10,000 bytes", std::string(10000, 'n'), "pal", false},
    };
    std::size_t answered = 0;
    for (const Case& c : cases) {
        h.deliverIncoming(c.network.c_str(), kConnection, c.contact.c_str(), "hello");
        if (c.answered) {
            ++answered;
        }
        ASSERT_EQ(settledCount(h, answered, c.answered), answered) << c.what;
        if (c.answered) {
            const host::SentMessage& m = h.sent().back();
            std::string settled;
            for (char ch : c.contact) {
                if (ch != ' ') {
                    settled.push_back(ch);
                }
            }
            EXPECT_EQ(m.contact.value_or(""), settled) << c.what;
            EXPECT_EQ(m.network.value_or(""), c.network) << c.what;
            EXPECT_EQ(m.text.value_or(""), "hi") << c.what;
        }
    }
}

TEST_F(AttackTest, ContactListRecordsWithNullsAndHugeNamesAreHarmless) {
    host::HostOptions options;
    const std::string huge(10000, 'm');
    options.contacts = {
        {std::nullopt, std::string("nonet"), std::string("x")},
        {std::string(kNetwork), std::nullopt, std::string("x")},
        {std::string(kNetwork), std::string("nomap"), std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {std::string(kNetwork), std::string("Big Map"), huge},
        {std::string(kNetwork), std::string(10000, 'k'), std::string("Short")},
        {std::string(kNetwork), std::string("Pal"), std::string("Pal Main")},
    };
    host::StandInHost& h = startWith(1, {{"hello", "hi"}}, options);
    struct Case {
        const char* contact;
        const char* settled;  // null: no reply, the settled name is 10,000 bytes
    };
    const Case cases[] = {
        {"nonet", "nonet"}, {"nomap", "nomap"}, {"bigmap", nullptr}, {"PAL", "palmain"}};
    std::size_t answered = 0;
    for (const Case& c : cases) {
        h.deliverIncoming(kNetwork, kConnection, c.contact, "hello");
        if (c.settled) {
            ++answered;
        }
        ASSERT_EQ(settledCount(h, answered, c.settled != nullptr), answered) << c.contact;
        if (c.settled) {
            EXPECT_EQ(h.sent().back().contact.value_or(""), c.settled) << c.contact;
        }
    }
    // The 10,000-byte contact maps to a short name and is answered under it.
    h.deliverIncoming(kNetwork, kConnection, std::string(10000, 'k').c_str(), "hello");
    ASSERT_TRUE(h.waitForSent(answered + 1, kWaitMs));
    EXPECT_EQ(h.sent().back().contact.value_or(""), "short");
}

TEST_F(AttackTest, EventsWithNullRecordsDoNothingHarmful) {
    // "load" without a record makes a Bot with its initial values and no
    // HostSend: the later events request nothing and no settings are written.
    host::StandInHost& h = newHost();
    EXPECT_EQ(h.sendEvent("load", nullptr), 0);
    for (const char* event : {"start", "prefsShow", "prefsAction", "stop", "unload"}) {
        EXPECT_EQ(h.sendEvent(event, nullptr), 0) << event;
    }
    EXPECT_TRUE(h.requests().empty());
    EXPECT_TRUE(folderEntries(folder()).empty());

    // A PluginInfo whose directory is null: nothing to read or write either.
    host::StandInHost& second = newHost();
    EXPECT_EQ(second.load(nullptr), 0);
    EXPECT_EQ(second.start(), 0);
    EXPECT_EQ(second.stop(), 0);
    EXPECT_EQ(second.unload(), 0);
    EXPECT_TRUE(folderEntries(folder()).empty());
}

// The process's committed private memory, counted region by region: Wine
// keeps no running total of it.
std::size_t privateBytes() {
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* at = nullptr;
    while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
            total += region.RegionSize;
        }
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        if (next <= at) {
            break;
        }
        at = next;
    }
    return total;
}

TEST_F(AttackTest, FloodOfTenThousandMessagesFromAHundredContacts) {
    // 100 contacts each send the 100 texts m0..m99; every (contact, text) pair
    // has its own reply, so a reply sent twice or out of turn shows.
    constexpr int kContacts = 100;
    constexpr int kTexts = 100;
    std::vector<Rule> rules;
    for (int t = 0; t < kTexts; ++t) {
        rules.push_back({"m" + std::to_string(t), "r" + std::to_string(t) + " %n"});
    }
    host::StandInHost& h = startWith(1, rules);

    const std::size_t before = privateBytes();
    std::vector<std::string> order;
    for (int t = 0; t < kTexts; ++t) {
        for (int c = 0; c < kContacts; ++c) {
            const std::string contact = "c" + std::to_string(c);
            const std::string text = "m" + std::to_string(t);
            h.deliverIncoming(kNetwork, kConnection, contact.c_str(), text.c_str());
            order.push_back(contact + " <- r" + std::to_string(t) + " " + contact);
        }
    }
    const std::size_t flooded = privateBytes();

    // Let a few hundred leave through the timer, then unload with the rest queued.
    constexpr std::size_t kSentBeforeUnload = 200;
    ASSERT_TRUE(h.waitForSent(kSentBeforeUnload, 60000));
    const double unloadStarted = host::nowMs();
    EXPECT_EQ(h.unload(), 0);
    const double unloadMs = host::nowMs() - unloadStarted;
    const std::size_t sentAtUnload = h.sent().size();
    host::pumpFor(kQuietMs * 3);

    EXPECT_EQ(h.sent().size(), sentAtUnload) << "nothing leaves after unload";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < h.sent().size(); ++i) {
        const std::string reply = sentTo(h.sent()[i]);
        ASSERT_EQ(reply, order[i]) << "reply " << i << " leaves in arrival order";
        EXPECT_TRUE(seen.insert(reply).second) << "sent twice: " << reply;
    }
    // Queued replies cost some hundred bytes each (the host's journal of every
    // delivery included): well below 2 KB a message.
    const std::size_t growth = flooded > before ? flooded - before : 0;
    EXPECT_LT(growth, std::size_t{kContacts * kTexts} * 2048)
        << "private bytes " << before << " -> " << flooded;
    std::printf("[ flood    ] private bytes %zu -> %zu, unload %.0f ms with %zu queued\n", before,
                flooded, unloadMs, order.size() - sentAtUnload);
    RecordProperty("flood_private_bytes_growth", std::to_string(growth));
    RecordProperty("flood_unload_ms", std::to_string(static_cast<long>(unloadMs)));
}

TEST_F(AttackTest, RefusedRegistrationsAndNoSectionsLeaveTheRestWorking) {
    struct Case {
        const char* what;
        host::HostOptions options;
        bool answers;
    };
    std::vector<Case> cases(3);
    cases[0] = {"registrations refused with -1", {}, false};
    cases[0].options.refuseRegistrationsWith = -1;
    cases[1] = {"registrations refused with 0", {}, false};
    cases[1].options.refuseRegistrationsWith = 0;
    cases[2] = {"0 sections answered", {}, true};
    cases[2].options.sectionCountAnswer = 0;
    for (Case& c : cases) {
        host::StandInHost& h = startWith(1, {{"hello", "hi"}}, c.options);
        h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
        EXPECT_EQ(settledCount(h, 1, c.answers), c.answers ? 1u : 0u) << c.what;
        // A second start and stop, then the end: each returns, none crashes,
        // and the settings still reach the file.
        EXPECT_EQ(h.stop(), 0) << c.what;
        EXPECT_EQ(h.start(), 0) << c.what;
        EXPECT_EQ(h.stop(), 0) << c.what;
        EXPECT_EQ(h.unload(), 0) << c.what;
        EXPECT_NE(readFileText(settingsPath()).find("message0=hello"), std::string::npos) << c.what;
        endPlugin();
    }
}

TEST_F(AttackTest, StopAndUnloadInEveryOrder) {
    // After load and start, with a reply waiting in the queue, the host sends
    // every sequence of three of "stop", "unload" and "start". Every event
    // returns 0; after the first "unload" nothing is requested or sent, and the
    // settings file holds what that unload wrote.
    const char* const events[] = {"stop", "unload", "start"};
    for (int code = 0; code < 27; ++code) {
        const std::vector<const char*> sequence = {events[code % 3], events[code / 3 % 3],
                                                   events[code / 9]};
        std::string what;
        for (const char* e : sequence) {
            what += std::string(e) + " ";
        }
        host::StandInHost& h = startWith(200, {{"hello", "hi"}});
        h.deliverIncoming(kNetwork, kConnection, "pal", "hello");  // sent after 400 ms

        std::size_t unloadedAt = 0;
        std::string fileAtUnload;
        for (const char* event : sequence) {
            EXPECT_EQ(h.sendEvent(event, nullptr), 0) << what << event;
            if (unloadedAt == 0 && std::string(event) == "unload") {
                unloadedAt = mark(h);
                fileAtUnload = readFileText(settingsPath());
            }
        }
        host::pumpFor(800);
        if (unloadedAt != 0) {
            EXPECT_TRUE(h.sent().empty()) << what << ": the waiting reply is dropped";
            EXPECT_TRUE(h.requests(unloadedAt).empty()) << what << ": requests after unload";
            EXPECT_EQ(readFileText(settingsPath()), fileAtUnload) << what;
            EXPECT_NE(fileAtUnload.find("Delay=200"), std::string::npos) << what;
        }
        endPlugin();
        host::pumpFor(50);  // a timer left behind would fire into the freed library
        EXPECT_NE(readFileText(settingsPath()).find("message0=hello"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace plugintest
