// The pop-up menu of the "Log Bot" entry and the tray alert its item raises,
// with every block the plug-in hands the host accounted for: each must come
// back in its free event exactly once.
#include <gtest/gtest.h>

#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// Fixture that starts the plug-in and keeps what the tests below need from its "lb" entry: the
// entry id, the menu callback and the entry's own menu data block.
class MenuAlertTest : public PluginTest {
  protected:
    // Starts the plug-in and reads the "lb" entry's menu record. The callback is stored there as a
    // 32-bit word at kCallback, and the data pointer sits at kData. If the entry is missing, the
    // fields keep their defaults (-1 and nullptr), so tests that need the callback stop at their
    // ASSERT_NE. The "sr" entry must exist and carry no menu.
    host::StandInHost& startWithMenu() {
        host::StandInHost& h = startPlugin();
        const host::ListEntryState* logBot = h.entryWithData("lb");
        EXPECT_NE(logBot, nullptr);
        if (logBot != nullptr) {
            logBotId_ = logBot->id;
            EXPECT_TRUE(logBot->hasMenu);
            menuCallback_ = reinterpret_cast<host::HostCallbackFn>(
                host::u32At(logBot->menuRecord.data(), host::menu_entry::kCallback));
            entryLink_ = host::ptrAt(logBot->menuRecord.data(), host::menu_entry::kData);
        }
        const host::ListEntryState* setResponses = h.entryWithData("sr");
        EXPECT_TRUE(setResponses != nullptr && !setResponses->hasMenu);
        return h;
    }

    // The ledger lists every block the plug-in handed the host. This check is meaningful only
    // after every finish and destroy event has been sent. describe() prints the leftovers on
    // failure.
    void expectAllBlocksBack() {
        EXPECT_TRUE(host().ledger().outstanding().empty()) << host().ledger().describe();
        EXPECT_TRUE(host().ledger().misused().empty()) << host().ledger().describe();
    }

    int logBotId_ = -1;
    host::HostCallbackFn menuCallback_ = nullptr;
    // The entry's own menu data, kept so tests can show that each item gets a separate block and a
    // separate copy of the link text.
    void* entryLink_ = nullptr;
};

// The alert item comes first and the journal item second. Each field of the item record is checked
// by offset, and every block is released in order: list, items, entry.
TEST_F(MenuAlertTest, OpeningTheMenuGivesTheAlertItemWithItsOwnCopyOfTheLink) {
    host::StandInHost& h = startWithMenu();
    const host::MenuOpenResult open = h.openMenu(logBotId_);
    ASSERT_NE(open.list, nullptr);
    ASSERT_EQ(open.items.size(), 2u) << "the alert's item, then the journal's";
    const host::MenuItemView& item = open.items[0];
    EXPECT_EQ(item.caption.value_or("(null)"), "Click me for fun");
    EXPECT_EQ(item.check.value_or("(null)"), "check");
    EXPECT_FALSE(item.third.has_value());
    EXPECT_EQ(item.record.u32(0), 0u);
    EXPECT_EQ(item.record.i32(4), -1);
    EXPECT_EQ(item.record.u32(12), 0u);
    EXPECT_EQ(item.subList, nullptr);
    EXPECT_NE(item.callback, nullptr);
    // These reserved words of the item record must stay zero.
    for (std::size_t offset : {8, 16, 20, 24, 44, 48}) {
        EXPECT_EQ(item.record.u32(offset), 0u) << "item offset " << offset;
    }
    const host::MenuItemView& journal = open.items[1];
    EXPECT_EQ(journal.caption.value_or("(null)"), "What did the bot say?");
    EXPECT_EQ(journal.linkMarker, 4001);
    // A zero at offset 52 of the journal item's record marks it as the last item of the list.
    EXPECT_EQ(journal.record.u32(52), 0u) << "the last item";
    EXPECT_NE(journal.linkData, item.linkData);
    ASSERT_NE(item.linkData, nullptr);
    // The item's link data must be a fresh block, not the entry's, or destroying the item would
    // free the entry's data too.
    EXPECT_NE(item.linkData, entryLink_) << "the item's menu data is a new block";
    EXPECT_EQ(item.linkWord, 0u);
    EXPECT_EQ(item.linkMarker, 4000);
    EXPECT_EQ(item.linkText.value_or("(null)"), kSiteAddress);
    // The texts are equal, but their pointers differ, so freeing one copy leaves the other intact.
    EXPECT_NE(host::ptrAt(item.linkData, host::menu_link::kLink),
              host::ptrAt(entryLink_, host::menu_link::kLink))
        << "the link text is copied";

    // Each call must return 0, and only after all four do the ledger checks expect nothing
    // outstanding.
    EXPECT_EQ(h.finishMenu(logBotId_, open.list), 0);
    EXPECT_EQ(h.destroyItemMenu(item), 0);
    EXPECT_EQ(h.destroyItemMenu(journal), 0);
    EXPECT_EQ(h.destroyEntryMenu(logBotId_), 0);
    expectAllBlocksBack();
}

// Selecting the same item twice must raise exactly one "systraySetAlert" request each time.
// mark(h) notes the journal's position, so requests(before) holds only the requests that selection
// caused.
TEST_F(MenuAlertTest, EachSelectionRaisesItsOwnAlert) {
    host::StandInHost& h = startWithMenu();
    const host::MenuOpenResult open = h.openMenu(logBotId_);
    ASSERT_EQ(open.items.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::size_t before = mark(h);
        EXPECT_EQ(h.selectMenuItem(open.items[0]), 0);
        const auto requests = h.requests(before);
        ASSERT_EQ(requests.size(), 1u) << "selection " << i;
        const host::JournalEntry& r = *requests[0];
        EXPECT_EQ(r.name, "systraySetAlert");
        EXPECT_EQ(r.record.u32(0), 32u);
        EXPECT_EQ(r.text(4).value_or("(null)"), "Tarvolen VOQ!");
        EXPECT_EQ(r.text(8).value_or("(null)"), "tarvolen");
        EXPECT_EQ(r.record.u32(12), 0u);
        EXPECT_EQ(r.record.u32(16), 0u);
        EXPECT_EQ(r.record.i32(20), 1);
        EXPECT_NE(r.record.ptr(24), nullptr);
        ASSERT_NE(r.record.ptr(28), nullptr);
        // The word at 28 points to the page address shown by the alert.
        EXPECT_EQ(std::string(static_cast<const char*>(r.record.ptr(28))), kPluginPageAddress);
    }
    ASSERT_EQ(h.alerts().size(), 2u);
    // Two alerts with separate data blocks, so each is freed by its own destroyAlert below.
    EXPECT_NE(h.alerts()[0].data, h.alerts()[1].data) << "each alert has its own copy";

    // A click on the link changes nothing and releases nothing.
    const std::size_t before = mark(h);
    EXPECT_EQ(h.clickAlertLink(0), 0);
    EXPECT_TRUE(h.requests(before).empty());

    EXPECT_EQ(h.finishMenu(logBotId_, open.list), 0);
    EXPECT_EQ(h.destroyItemMenu(open.items[0]), 0);
    EXPECT_EQ(h.destroyItemMenu(open.items[1]), 0);
    EXPECT_EQ(h.destroyEntryMenu(logBotId_), 0);
    // The alerts' blocks come back only through these destroy events, after the menu's.
    EXPECT_EQ(h.destroyAlert(0), 0);
    EXPECT_EQ(h.destroyAlert(1), 0);
    expectAllBlocksBack();
}

// Each menu-open makes a new list with its own items. Both lists must be finished and all four
// items destroyed before the ledger is empty.
TEST_F(MenuAlertTest, OpeningTwiceGivesTwoListsEachHandedBack) {
    host::StandInHost& h = startWithMenu();
    const host::MenuOpenResult first = h.openMenu(logBotId_);
    const host::MenuOpenResult second = h.openMenu(logBotId_);
    ASSERT_EQ(first.items.size(), 2u);
    ASSERT_EQ(second.items.size(), 2u);
    EXPECT_NE(first.list, second.list);
    EXPECT_EQ(h.finishMenu(logBotId_, first.list), 0);
    EXPECT_EQ(h.finishMenu(logBotId_, second.list), 0);
    for (const auto* list : {&first, &second}) {
        for (const host::MenuItemView& item : list->items) {
            EXPECT_EQ(h.destroyItemMenu(item), 0);
        }
    }
    EXPECT_EQ(h.destroyEntryMenu(logBotId_), 0);
    expectAllBlocksBack();
}

// Near misses of the event name differ in case, by a trailing space or by an underscore. Each must
// return 0, make no request and leave no block outstanding.
TEST_F(MenuAlertTest, EventNamesMustMatchExactly) {
    host::StandInHost& h = startWithMenu();
    for (const char* event : {"Menu-open", "menu-open ", "menu_open", "MENU-OPEN"}) {
        const std::size_t before = mark(h);
        const host::MenuOpenResult open = h.openMenu(logBotId_, event);
        EXPECT_EQ(open.result, 0) << "'" << event << "'";
        EXPECT_TRUE(h.requests(before).empty()) << "'" << event << "'";
    }
    EXPECT_EQ(h.destroyEntryMenu(logBotId_), 0);
    expectAllBlocksBack();
}

// A menu record built by hand whose link data has first word 1, where the real entry's link word
// is 0 (see linkWord above). Opening it must produce no items. The vectors own the memory the
// callback reads.
TEST_F(MenuAlertTest, MenuDataWithAnotherFirstWordGetsNoItems) {
    startWithMenu();
    ASSERT_NE(menuCallback_, nullptr);
    std::vector<unsigned char> link(host::menu_link::kSize, 0);
    host::putU32(link.data(), host::menu_link::kWord, 1);
    host::putPtr(link.data(), host::menu_link::kLink, kSiteAddress);
    std::vector<unsigned char> menu(host::menu_entry::kSize, 0);
    host::putU32(menu.data(), 0, host::menu_entry::kSize);
    host::putU32(menu.data(), host::menu_entry::kMenuKind, 4);
    host::putPtr(menu.data(), host::menu_entry::kData, link.data());
    host::putPtr(menu.data(), host::menu_entry::kCallback, reinterpret_cast<void*>(menuCallback_));
    const host::MenuOpenResult open =
        host().openMenuRecord(menuCallback_, menu.data(), link.data());
    EXPECT_EQ(open.result, 0);
    EXPECT_TRUE(open.items.empty());
}

// Markers around 4000 (the alert item's marker) include 4001 (the journal's marker). The item flag
// is -1 like the real item's word at offset 4. None of these selections may raise a request.
TEST_F(MenuAlertTest, SelectingAnItemWithoutTheLinkMarkerRaisesNothing) {
    host::StandInHost& h = startWithMenu();
    ASSERT_NE(menuCallback_, nullptr);
    for (int marker : {0, 3999, 4001, -1}) {
        std::vector<unsigned char> link(host::menu_link::kSize, 0);
        host::putI32(link.data(), host::menu_link::kMarker, marker);
        std::vector<unsigned char> item(host::menu_entry::kSize, 0);
        host::putI32(item.data(), host::menu_entry::kItemFlag, -1);
        host::putPtr(item.data(), host::menu_entry::kData, link.data());
        host::MenuItemView view;
        view.item = item.data();
        view.linkData = link.data();
        view.callback = menuCallback_;
        const std::size_t before = mark(h);
        EXPECT_EQ(h.selectMenuItem(view), 0) << "marker " << marker;
        EXPECT_TRUE(h.requests(before).empty()) << "marker " << marker;
    }
}

TEST_F(MenuAlertTest, DestroyWithoutMenuDataReleasesNothing) {
    startWithMenu();
    ASSERT_NE(menuCallback_, nullptr);
    // Called straight through the callback with null data: "menu-destroy" and an unknown event
    // both return 0.
    EXPECT_EQ(menuCallback_(0, nullptr, const_cast<char*>("menu-destroy"), nullptr, nullptr), 0);
    EXPECT_EQ(menuCallback_(0, nullptr, const_cast<char*>("menu-other"), nullptr, nullptr), 0);
}

}  // namespace
}  // namespace plugintest
