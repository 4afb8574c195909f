// The two toggle entries of the plug-in's contact-list section: a double
// click flips a source of replies, redraws the entry's icon with the bitmap
// given at start for that state, and drops the replies still waiting.
#include <gtest/gtest.h>

#include "host/message_pump.h"
#include "support/list_records.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// Upper bound for waiting on a reply that should come; kQuietMs is how long the pump runs when a
// test expects nothing to be sent.
constexpr int kWaitMs = 15000;
constexpr int kQuietMs = 400;

class ContactListTest : public PluginTest {
  protected:
    // Starts with "Log Bot" off and "Set Responses" on and learns the two
    // icons from the entries as created.
    host::StandInHost& startToggles() {
        // Log Bot starts off and Set Responses starts on, so the two entries show opposite states
        // from the start; that is what lets this method take the off icon from one entry and the
        // on icon from the other.
        writeSettings(settingsLines(1, {{"hello", "hi"}}, /*useLogs=*/false,
                                    /*useSetResponses=*/true));
        host::StandInHost& h = startPlugin();
        logBot_ = h.entryWithData("lb");
        setResponses_ = h.entryWithData("sr");
        EXPECT_NE(logBot_, nullptr);
        EXPECT_NE(setResponses_, nullptr);
        // The lookups use EXPECT rather than ASSERT so the host can still be returned; when either
        // entry is missing, the ids stay -1 and the icons stay 0.
        if (logBot_ != nullptr && setResponses_ != nullptr) {
            // Log Bot was created off, so its bitmap is the off icon; Set Responses was created
            // on, so its bitmap is the on icon.
            iconOff_ = logBot_->bitmap;
            iconOn_ = setResponses_->bitmap;
            logBotId_ = logBot_->id;
            setResponsesId_ = setResponses_->id;
        }
        return h;
    }

    // The one listUpdateIcon a double click sends, checked field by field;
    // returns its bitmap.
    std::uint32_t expectIconUpdate(std::size_t from, int entryId, const std::string& what) {
        // Only requests journalled after `from` count. Anything other than exactly one
        // listUpdateIcon records a failure and returns 0 in place of a bitmap.
        const auto requests = host().requests(from);
        if (requests.size() != 1 || requests[0]->name != "listUpdateIcon") {
            ADD_FAILURE() << what << ": expected one listUpdateIcon";
            return 0;
        }
        const host::JournalEntry& r = *requests[0];
        expectListRecordFrame(r.record, what);
        // The record must name the clicked entry's id, which is what shows that only that entry is
        // redrawn.
        EXPECT_EQ(r.record.i32(96), entryId) << what;
        for (std::size_t offset : {84, 88, 92}) {
            EXPECT_EQ(r.record.i32(offset), -1) << what;
        }
        // Each offset is checked on its own and named in the message, so a failure shows which one
        // was not zero.
        for (std::size_t offset : {100, 104, 108, 112, 120, 156, 160, 168, 172, 176, 180}) {
            EXPECT_EQ(r.record.u32(offset), 0u) << what << ": offset " << offset;
        }
        return expectIconRecord(r, what);
    }

    const host::ListEntryState* logBot_ = nullptr;
    const host::ListEntryState* setResponses_ = nullptr;
    // These stay at -1 and 0 until startToggles finds both entries.
    int logBotId_ = -1, setResponsesId_ = -1;
    std::uint32_t iconOn_ = 0, iconOff_ = 0;
};

TEST_F(ContactListTest, EntriesAreCreatedWithTheIconOfTheirSwitch) {
    host::StandInHost& h = startToggles();
    // The icons must differ and only the on icon may be filled; otherwise a flipped switch could
    // not be told apart on screen.
    EXPECT_NE(iconOn_, iconOff_);
    EXPECT_TRUE(iconIsFilled(iconOn_));
    EXPECT_FALSE(iconIsFilled(iconOff_));
    // This scans every request since start and keeps only the listAddEntry ones. The section and
    // its entries must come to exactly four, checked against the starting states off and on.
    const auto requests = h.requests();
    std::vector<const host::JournalEntry*> adds;
    for (const host::JournalEntry* r : requests) {
        if (r->name == "listAddEntry") {
            adds.push_back(r);
        }
    }
    ASSERT_EQ(adds.size(), 4u);
    expectSectionRequests(adds[0], adds[1], adds[2], adds[3], false, true);
}

TEST_F(ContactListTest, DoubleClicksFlipTheSwitchAndRedrawOnlyThatEntry) {
    host::StandInHost& h = startToggles();
    struct Step {
        const char* what;
        bool logBot;  // which entry is clicked
        // The switch state expected after this click, which picks the bitmap the redraw must
        // carry.
        bool nowOn;
    };
    // Each entry is clicked twice and ends where it began, so both directions of both switches are
    // checked.
    const Step steps[] = {
        {"Log Bot on", true, true},
        {"Log Bot off again", true, false},
        {"Set Responses off", false, false},
        {"Set Responses on again", false, true},
    };
    for (const Step& s : steps) {
        const int id = s.logBot ? logBotId_ : setResponsesId_;
        // The mark is taken before the click so that expectIconUpdate sees only the requests the
        // click caused.
        const std::size_t before = mark(h);
        EXPECT_EQ(h.clickEntry(id), 0) << s.what;
        EXPECT_EQ(expectIconUpdate(before, id, s.what), s.nowOn ? iconOn_ : iconOff_) << s.what;
    }
}

TEST_F(ContactListTest, TheSetResponsesSwitchDecidesWhetherRulesAnswer) {
    host::StandInHost& h = startToggles();
    // Set Responses started on, so one click turns it off.
    h.clickEntry(setResponsesId_);  // now off
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    // Nothing is awaited here; the pump runs for the quiet time and then the test checks that no
    // reply went out.
    host::pumpFor(kQuietMs);
    EXPECT_TRUE(h.sent().empty()) << "rules are off";
    // Trigger words answer whatever the switches.
    h.deliverIncoming(kNetwork, kConnection, "pal", "TARVOLEN");
    ASSERT_TRUE(h.waitForSent(1, kWaitMs));
    EXPECT_EQ(h.sent()[0].text.value_or(""), "hey, check out www.tarvolen.example");

    // A second click turns the rules back on, and "hello" is answered again as the second message
    // sent.
    h.clickEntry(setResponsesId_);  // on again
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    ASSERT_TRUE(h.waitForSent(2, kWaitMs));
    EXPECT_EQ(h.sent()[1].text.value_or(""), "hi");
}

TEST_F(ContactListTest, OtherEntryEventsChangeNothingAndKeepTheQueue) {
    host::StandInHost& h = startWith(20, {{"hello", "hi"}});
    const host::ListEntryState* logBot = h.entryWithData("lb");
    ASSERT_NE(logBot, nullptr);
    h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
    // None of these events is the double click the plug-in acts on; the upper-case spelling is
    // expected to count as a different event too. Each must cause no request at all.
    for (const char* event : {"list_leftClick", "list_rightDoubleClick", "LIST_LEFTDOUBLECLICK"}) {
        const std::size_t before = mark(h);
        EXPECT_EQ(h.clickEntry(logBot->id, event), 0) << event;
        EXPECT_TRUE(h.requests(before).empty()) << event;
    }
    // The reply queued before these events must still go out, so they are expected not to clear
    // the queue.
    EXPECT_TRUE(h.waitForSent(1, kWaitMs)) << "the queued reply is still sent";
}

}  // namespace
}  // namespace plugintest
