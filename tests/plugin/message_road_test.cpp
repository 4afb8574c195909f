// A contact's private message from the host's broadcast to the reply the
// plug-in sends back through "messageSend", with the real send timer and a
// small delay per byte from the settings file.
#include <gtest/gtest.h>

#include <string>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

using host::SentMessage;

// Timers may come a little early by the clock the host reads; the upper
// bounds only catch a send that never comes on a busy machine.
constexpr double kEarlyFactor = 0.9;
// Upper slack so that a very late timer still passes while a missing send still fails.
constexpr double kLateMs = 5000;
constexpr int kWaitMs = 15000;
// How long the host goes on pumping to be sure nothing more is sent.
constexpr int kQuietMs = 400;

// Texts in send order, with "(null)" for a missing text so that it differs from an empty line.
std::vector<std::string> sentTexts(const host::StandInHost& h) {
    std::vector<std::string> texts;
    for (const SentMessage& m : h.sent()) {
        texts.push_back(m.text.value_or("(null)"));
    }
    return texts;
}

// The elapsed time must be at least 90% of expected and at most expected + 5000 ms. For example,
// 10 ms × 8 bytes = 80 gives a range of 72 to 5080 ms.
void expectWaited(double from, double to, double expectedMs, const std::string& what) {
    EXPECT_GE(to - from, expectedMs * kEarlyFactor) << what;
    EXPECT_LE(to - from, expectedMs + kLateMs) << what;
}

using MessageRoadTest = PluginTest;

// "hi there" is 8 bytes, so at 10 ms per byte the reply leaves about 80 ms after delivery. The
// contact "Pal" is answered as "pal".
TEST_F(MessageRoadTest, OneMessageIsAnsweredAfterTheDelayPerByte) {
    constexpr int kDelay = 10;
    host::StandInHost& h = startWith(kDelay, {{"hello", "hi there"}});
    const std::size_t before = mark(h);
    const double delivered = host::nowMs();
    EXPECT_EQ(h.deliverIncoming(kNetwork, kConnection, "Pal", "Hello"), 1);
    EXPECT_TRUE(h.sent().empty()) << "the reply waits for the timer";
    ASSERT_TRUE(h.waitForSent(1, kWaitMs));
    host::pumpFor(kQuietMs);

    // Pumping for kQuietMs after the first send would reveal a second send if the plug-in reacted
    // to its own outgoing message.
    ASSERT_EQ(h.sent().size(), 1u) << "the plug-in must not answer its own outgoing message";
    const SentMessage& reply = h.sent()[0];
    EXPECT_EQ(reply.text.value_or("(null)"), "hi there");
    EXPECT_EQ(reply.contact.value_or("(null)"), "pal");
    EXPECT_EQ(reply.network.value_or("(null)"), kNetwork);
    EXPECT_EQ(reply.kind.value_or("(null)"), "outgoing");
    EXPECT_EQ(reply.connection, kConnection);
    expectWaited(delivered, reply.atMs, kDelay * 8.0, "8-byte reply");

    // The single request's record: size 32 at 0, the connection at 8, the request's GUID, and
    // zeros at 24 and 28.
    const auto requests = h.requests(before);
    ASSERT_EQ(requests.size(), 1u);
    const host::RecordCopy& record = requests[0]->record;
    EXPECT_EQ(record.u32(0), 32u);
    EXPECT_EQ(record.i32(8), kConnection);
    EXPECT_EQ(requests[0]->guid.value_or(""), kGuid);
    EXPECT_EQ(record.u32(24), 0u);
    EXPECT_EQ(record.u32(28), 0u);
}

// 4 bytes × 20 ms = 80 ms for the first reply; the second waits 6 × 20 = 120 ms counted from the
// first send. Its network and connection are carried through unchanged.
TEST_F(MessageRoadTest, RepliesLeaveInArrivalOrderEachAfterItsOwnLength) {
    constexpr int kDelay = 20;
    host::StandInHost& h = startWith(kDelay, {{"four", "abcd"}, {"six", "abcdef"}});
    const double delivered = host::nowMs();
    h.deliverIncoming(kNetwork, kConnection, "alice", "four");
    h.deliverIncoming("NET-B", 3, "bob", "six");
    ASSERT_TRUE(h.waitForSent(2, kWaitMs));
    host::pumpFor(kQuietMs);

    ASSERT_EQ(sentTexts(h), (std::vector<std::string>{"abcd", "abcdef"}));
    EXPECT_EQ(h.sent()[0].contact.value_or(""), "alice");
    EXPECT_EQ(h.sent()[1].contact.value_or(""), "bob");
    EXPECT_EQ(h.sent()[1].network.value_or(""), "NET-B");
    EXPECT_EQ(h.sent()[1].connection, 3);
    expectWaited(delivered, h.sent()[0].atMs, kDelay * 4.0, "first reply, 4 bytes");
    expectWaited(h.sent()[0].atMs, h.sent()[1].atMs, kDelay * 6.0, "second reply, 6 bytes");
}

// The first reply is 10 bytes, so 200 ms. The second message arrives about 30 ms in, yet the first
// reply still leaves about 200 ms after delivery, not 230. "x" then follows 20 ms after it.
TEST_F(MessageRoadTest, AMessageWhileASendIsPendingDoesNotRestartTheTimer) {
    constexpr int kDelay = 20;
    host::StandInHost& h = startWith(kDelay, {{"long", "0123456789"}, {"short", "x"}});
    const double delivered = host::nowMs();
    h.deliverIncoming(kNetwork, kConnection, "pal", "long");
    host::pumpFor(30);
    h.deliverIncoming(kNetwork, kConnection, "pal", "short");
    ASSERT_TRUE(h.waitForSent(2, kWaitMs));

    ASSERT_EQ(sentTexts(h), (std::vector<std::string>{"0123456789", "x"}));
    expectWaited(delivered, h.sent()[0].atMs, kDelay * 10.0, "10-byte reply keeps its period");
    expectWaited(h.sent()[0].atMs, h.sent()[1].atMs, kDelay * 1.0, "1-byte reply");
}

// The response text holds the two characters "\r\n" as separators, so "big" splits into three
// lines. The 1024-byte middle line is dropped, while a 1023-byte line is sent whole.
TEST_F(MessageRoadTest, LinesOf1024BytesOrMoreAreNotSent) {
    const std::string longLine(1024, 'Y');
    const std::string edgeLine(1023, 'Z');
    host::StandInHost& h =
        startWith(1, {{"big", "ok1\\r\\n" + longLine + "\\r\\nok2"}, {"edge", edgeLine}});
    h.deliverIncoming(kNetwork, kConnection, "pal", "big");
    ASSERT_TRUE(h.waitForSent(2, kWaitMs));
    host::pumpFor(kQuietMs);
    EXPECT_EQ(sentTexts(h), (std::vector<std::string>{"ok1", "ok2"}));

    h.deliverIncoming(kNetwork, kConnection, "pal", "edge");
    ASSERT_TRUE(h.waitForSent(3, kWaitMs));
    EXPECT_EQ(h.sent()[2].text.value_or("").size(), edgeLine.size());
}

// A reply whose last line is empty still starts the timer, with the period of
// its last non-empty line: its lines never wait for a later message.
TEST_F(MessageRoadTest, AnEmptyLastReplyStillStartsTheTimer) {
    // "gap" yields "abc" then an empty line, and the period comes from "abc": 3 × 20 = 60 ms.
    // "blank" yields two empty lines (sends 3 and 4) and must still start the timer, or "hi" would
    // never come.
    constexpr int kDelay = 20;
    // The responses cut into 'abc' and an empty line, and into empty lines only.
    host::StandInHost& h =
        startWith(kDelay, {{"gap", "abc\\r\\n\\r\\n"}, {"blank", "\\r\\n\\r\\n"}, {"hello", "hi"}});
    const double delivered = host::nowMs();
    h.deliverIncoming(kNetwork, kConnection, "pal", "gap");
    ASSERT_TRUE(h.waitForSent(2, kWaitMs)) << "no timer for a reply ending in an empty line";
    EXPECT_EQ(sentTexts(h), (std::vector<std::string>{"abc", ""}));
    expectWaited(delivered, h.sent()[0].atMs, kDelay * 3.0,
                 "the last non-empty line sets the period");

    h.deliverIncoming(kNetwork, kConnection, "pal", "blank");
    ASSERT_TRUE(h.waitForSent(4, kWaitMs)) << "no timer for a reply of empty lines only";
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    ASSERT_TRUE(h.waitForSent(5, kWaitMs));
    host::pumpFor(kQuietMs);
    EXPECT_EQ(sentTexts(h), (std::vector<std::string>{"abc", "", "", "", "hi"}));
}

// A 1500-byte contact name or network gets no reply. The following ordinary message must still be
// answered once.
TEST_F(MessageRoadTest, OverlongNamesAndNetworksGetNoReplyAndNoOverflow) {
    const std::string huge(1500, 'q');
    struct Case {
        const char* what;
        std::string network, contact;
    };
    const Case cases[] = {
        {"1500-byte contact name", kNetwork, huge},
        {"1500-byte network", huge, "pal"},
    };
    host::StandInHost& h = startWith(1, {{"hello", "hi"}});
    for (const Case& c : cases) {
        h.deliverIncoming(c.network.c_str(), kConnection, c.contact.c_str(), "hello");
        host::pumpFor(kQuietMs);
        EXPECT_TRUE(h.sent().empty()) << c.what;
    }
    // The queue goes on working afterwards.
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    EXPECT_TRUE(h.waitForSent(1, kWaitMs));
}

// Only event "message_broadcast" with kind "incoming_privateMessage", both in exact case, is
// answered. Each record is built field by field, and each delivery still returns 1.
TEST_F(MessageRoadTest, OnlyIncomingPrivateMessagesAreAnswered) {
    host::StandInHost& h = startWith(1, {{"hello", "hi"}});
    struct Case {
        const char* what;
        const char* event;
        const char* kind;
    };
    const Case cases[] = {
        {"outgoing message", "message_broadcast", "outgoing"},
        {"other kind", "message_broadcast", "incoming_chatMessage"},
        {"kind in other case", "message_broadcast", "Incoming_PrivateMessage"},
        {"other event", "message_received", "incoming_privateMessage"},
        {"event in other case", "Message_Broadcast", "incoming_privateMessage"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> record(host::message::kSize, 0);
        host::putU32(record.data(), 0, host::message::kSize);
        host::putPtr(record.data(), host::message::kNetwork, kNetwork);
        host::putI32(record.data(), host::message::kConnection, kConnection);
        host::putPtr(record.data(), host::message::kContactName, "pal");
        host::putPtr(record.data(), host::message::kKind, c.kind);
        host::putPtr(record.data(), host::message::kText, "hello");
        EXPECT_EQ(h.deliverBroadcastEvent(c.event, record.data()), 1) << c.what;
        host::pumpFor(kQuietMs);
        EXPECT_TRUE(h.sent().empty()) << c.what;
    }
}

// A null field or a null record returns 1 and sends nothing.
TEST_F(MessageRoadTest, NullRecordsAndNullTextsAreIgnored) {
    host::StandInHost& h = startWith(1, {{"hello", "hi"}});
    const char* kind = "incoming_privateMessage";
    struct Case {
        const char* what;
        const char* kind;
        const char* network;
        const char* contact;
        const char* text;
    };
    const Case cases[] = {
        {"null kind", nullptr, kNetwork, "pal", "hello"},
        {"null network", kind, nullptr, "pal", "hello"},
        {"null contact", kind, kNetwork, nullptr, "hello"},
        {"null text", kind, kNetwork, "pal", nullptr},
        {"all null", nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(h.deliverMessage(c.kind, c.network, kConnection, c.contact, c.text), 1) << c.what;
        host::pumpFor(kQuietMs);
        EXPECT_TRUE(h.sent().empty()) << c.what;
    }
    EXPECT_EQ(h.deliverBroadcastEvent("message_broadcast", nullptr), 1);
    host::pumpFor(kQuietMs);
    EXPECT_TRUE(h.sent().empty()) << "null record";
}

// The contact name is lowercased with spaces removed before it fills %n, and a %n inside the name
// is not filled again. For example, "X%N %n" becomes "x%n%n".
TEST_F(MessageRoadTest, ContactNamesHoldingTheNamePlaceholderAreRepliedToOnce) {
    host::StandInHost& h = startWith(1, {{"hello", "Hi %n"}});
    struct Case {
        const char* contact;
        const char* reply;
    };
    const Case cases[] = {{"a%nb", "Hi a%nb"}, {"%n", "Hi %n"}, {"X%N %n", "Hi x%n%n"}};
    std::size_t expected = 0;
    for (const Case& c : cases) {
        h.deliverIncoming(kNetwork, kConnection, c.contact, "hello");
        ASSERT_TRUE(h.waitForSent(++expected, kWaitMs)) << c.contact;
        EXPECT_EQ(h.sent().back().text.value_or(""), c.reply) << c.contact;
    }
}

// The third value flags the "needle" pattern as a contained phrase. The text of 1 MiB has tags and
// no match, and only the copy with " needle " in its middle is answered.
TEST_F(MessageRoadTest, AOneMegabyteMessageIsHandled) {
    host::StandInHost& h = startWith(1, {{"needle", "found", /*ContainsPhrase*/ 1}});
    std::string text;
    while (text.size() < (1u << 20)) {
        text += "some <b>words</b> and more ";
    }
    std::string withNeedle = text;
    withNeedle.insert(withNeedle.size() / 2, " needle ");

    h.deliverIncoming(kNetwork, kConnection, "pal", text.c_str());
    host::pumpFor(kQuietMs);
    EXPECT_TRUE(h.sent().empty()) << "nothing matches";
    h.deliverIncoming(kNetwork, kConnection, "pal", withNeedle.c_str());
    ASSERT_TRUE(h.waitForSent(1, kWaitMs));
    EXPECT_EQ(h.sent()[0].text.value_or(""), "found");
}

// Clicking the "lb" entry drops both queued replies. 480 ms = 3 × 160 ms is longer than the 320 ms
// both would need, so an empty sent list shows they were dropped.
TEST_F(MessageRoadTest, ADoubleClickDropsTheWaitingReplies) {
    constexpr int kDelay = 20;
    host::StandInHost& h = startWith(kDelay, {{"hello", "hi there"}});
    const host::ListEntryState* logBot = h.entryWithData("lb");
    ASSERT_NE(logBot, nullptr);
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    EXPECT_EQ(h.clickEntry(logBot->id), 0);
    host::pumpFor(kDelay * 8 * 3);
    EXPECT_TRUE(h.sent().empty()) << "replies queued before the double click";

    // The timer that expired on the empty queue is not set again, and the
    // next message starts it afresh.
    const double delivered = host::nowMs();
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    ASSERT_TRUE(h.waitForSent(1, kWaitMs));
    host::pumpFor(kQuietMs);
    EXPECT_EQ(h.sent().size(), 1u);
    // The full 8 × 20 = 160 ms must pass again, so the timer starts afresh on this message.
    expectWaited(delivered, h.sent()[0].atMs, kDelay * 8.0, "reply after the double click");
}

// A reply is queued, then the plug-in is stopped and unloaded before its 40 ms pass. No
// "messageSend" may appear in the journal afterwards.
TEST_F(MessageRoadTest, UnloadDropsTheWaitingRepliesAndStopsTheTimer) {
    host::StandInHost& h = startWith(5, {{"hello", "hi there"}});
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    const std::size_t before = mark(h);
    h.stop();
    h.unload();
    host::pumpFor(kQuietMs);
    EXPECT_TRUE(h.sent().empty());
    for (const host::JournalEntry* r : h.requests(before)) {
        EXPECT_NE(r->name, "messageSend");
    }
}

// Contact-table rows for NET-A: mapped names are matched case-insensitively. "RED KITE" comes
// after "Red Kite", and its name is the one used. Rows with a null field, and the name of spaces
// only, leave the contact answered by its own name. NET-B has no rows at all.
TEST_F(MessageRoadTest, TheContactTableMapsNamesPerNetwork) {
    host::HostOptions options;
    options.contacts = {
        {std::string("NET-A"), std::string("Blue Fox"), std::string("Fox Main")},
        {std::string("NET-A"), std::string("Gray Owl"), std::string("   ")},
        {std::string("NET-A"), std::string("Red Kite"), std::string("First Name")},
        {std::string("NET-A"), std::string("RED KITE"), std::string("Second Name")},
        {std::nullopt, std::string("Null Net"), std::string("x")},
        {std::string("NET-A"), std::nullopt, std::string("x")},
        {std::string("NET-A"), std::string("Null Mapped"), std::nullopt},
    };
    host::StandInHost& h = startWith(1, {{"hello", "Hi %n"}}, options);
    struct Case {
        const char* network;
        const char* contact;
        const char* answeredAs;
    };
    const Case cases[] = {
        {"NET-A", "BLUE fox", "foxmain"},       {"NET-B", "Blue Fox", "bluefox"},
        {"NET-A", "Gray Owl", "grayowl"},       {"NET-A", "red kite", "secondname"},
        {"NET-A", "Null Mapped", "nullmapped"}, {"NET-A", "Stranger", "stranger"},
    };
    std::size_t expected = 0;
    for (const Case& c : cases) {
        h.deliverIncoming(c.network, kConnection, c.contact, "hello");
        ASSERT_TRUE(h.waitForSent(++expected, kWaitMs)) << c.contact << " on " << c.network;
        EXPECT_EQ(h.sent().back().contact.value_or(""), c.answeredAs)
            << c.contact << " on " << c.network;
        // The same lowercased, space-free name is both the address and the %n filler. For example,
        // "Fox Main" becomes "foxmain".
        EXPECT_EQ(h.sent().back().text.value_or(""), std::string("Hi ") + c.answeredAs)
            << c.contact << " on " << c.network << ": the settled name fills the placeholder";
    }
}

}  // namespace
}  // namespace plugintest
