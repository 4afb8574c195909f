// The preference page inside the host's preferences window: announced at
// start, created, placed, shown and hidden on "prefsShow", destroyed on
// "prefsAction" and at unload, with "dialogAdd" and "dialogRemove" around it.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/page_driver.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr char kShortName[] = "Parlymatic";
constexpr char kDescription[] = "Auto responding with simplistic AI.";
constexpr int kPageBitmapSide = 48;

POINT pagePosition(HWND page) {
    RECT rect = {};
    GetWindowRect(page, &rect);
    POINT corner = {rect.left, rect.top};
    MapWindowPoints(HWND_DESKTOP, GetParent(page), &corner, 1);
    return corner;
}

class PrefsPageTest : public PluginTest {
  protected:
    // Shows the page at (x, y) and returns the window the host was given.
    HWND showPage(int x, int y) {
        const std::size_t before = mark(host());
        const host::PrefsShowResult shown = host().showPrefs(kPageName, 1, x, y);
        EXPECT_EQ(shown.result, 0);
        const auto requests = host().requests(before);
        for (const host::JournalEntry* r : requests) {
            if (r->name == "dialogAdd") {
                return static_cast<HWND>(r->record.ptr(4));
            }
        }
        return nullptr;
    }
};

TEST_F(PrefsPageTest, ShowCreatesThePageOnceAtTheGivenPlace) {
    host::StandInHost& h = startPlugin();
    ASSERT_EQ(h.announcedPages(), std::vector<std::string>{kPageName});

    const std::size_t before = mark(h);
    const host::PrefsShowResult shown = h.showPrefs(kPageName, 1, 30, 40);
    EXPECT_EQ(shown.shortName.value_or(""), kShortName);
    EXPECT_EQ(shown.description.value_or(""), kDescription);
    BITMAP picture = {};
    ASSERT_NE(GetObjectA(reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(shown.bitmap)),
                         sizeof picture, &picture),
              0)
        << "offset 1184 holds the page's bitmap";
    EXPECT_EQ(picture.bmWidth, kPageBitmapSide);
    EXPECT_EQ(picture.bmHeight, kPageBitmapSide);

    const auto requests = h.requests(before);
    ASSERT_EQ(h.requestNames(before), std::vector<std::string>{"dialogAdd"});
    EXPECT_EQ(requests[0]->record.u32(0), 8u);
    HWND page = static_cast<HWND>(requests[0]->record.ptr(4));
    ASSERT_TRUE(IsWindow(page));
    EXPECT_EQ(GetParent(page), h.prefsParent());
    EXPECT_TRUE(IsWindowVisible(page));
    const POINT at = pagePosition(page);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);

    // A second show neither creates nor moves the page.
    const std::size_t again = mark(h);
    h.showPrefs(kPageName, 1, 200, 220);
    EXPECT_TRUE(h.requests(again).empty());
    EXPECT_EQ(pagePosition(page).x, 30);
    EXPECT_EQ(pagePosition(page).y, 40);
}

TEST_F(PrefsPageTest, OtherPagesLeaveTheRecordUntouched) {
    host::StandInHost& h = startPlugin();
    for (const char* name : {"Another Plugin", "tarvolen parleymatic", "Tarvolen Parleymatic ",
                             "Tarvolen Parleymati"}) {
        const std::size_t before = mark(h);
        const host::PrefsShowResult shown = h.showPrefs(name, 1, 0, 0);
        EXPECT_EQ(shown.result, 0) << name;
        EXPECT_TRUE(h.requests(before).empty()) << name;
        for (std::size_t offset = 28; offset < shown.record.size(); ++offset) {
            ASSERT_EQ(shown.record.bytes()[offset], 0) << name << ": offset " << offset;
        }
    }
}

TEST_F(PrefsPageTest, HideAndShowAgainKeepOnePage) {
    host::StandInHost& h = startPlugin();
    // Hiding before any page exists only fills the three output fields.
    std::size_t before = mark(h);
    const host::PrefsShowResult hidden = h.showPrefs(kPageName, 0, 0, 0);
    EXPECT_EQ(hidden.shortName.value_or(""), kShortName);
    EXPECT_TRUE(h.requests(before).empty());

    HWND page = showPage(10, 10);
    ASSERT_NE(page, nullptr);
    {
        // Hiding commits the page, and an empty rule on display opens a
        // message box; it is answered so the hide can finish.
        ModalCatcher catcher;
        h.showPrefs(kPageName, 0, 0, 0);
        catcher.caught();
    }
    EXPECT_TRUE(IsWindow(page));
    EXPECT_FALSE(IsWindowVisible(page));
    before = mark(h);
    h.showPrefs(kPageName, 1, 0, 0);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(h.requestNames(before), std::vector<std::string>{}) << "no new page";
}

TEST_F(PrefsPageTest, ActionsZeroAndTwoDestroyThePageOnce) {
    for (int code : {0, 2}) {
        host::StandInHost& h = startPlugin();
        HWND page = showPage(5, 5);
        ASSERT_NE(page, nullptr) << "code " << code;

        std::size_t before = mark(h);
        EXPECT_EQ(h.prefsAction(1), 0);
        EXPECT_TRUE(h.requests(before).empty()) << "action 1 does nothing";
        EXPECT_TRUE(IsWindow(page));

        before = mark(h);
        {
            // Destroying a visible child window hides it first; the hidden
            // page commits itself and may open a message box on an empty rule.
            ModalCatcher catcher;
            EXPECT_EQ(h.prefsAction(code), 0);
            catcher.caught();
        }
        const auto requests = h.requests(before);
        // The hiding that comes with the destruction may redraw the toggle
        // icons; the page itself is removed once, first.
        const auto names = h.requestNames(before);
        ASSERT_FALSE(names.empty()) << "code " << code;
        EXPECT_EQ(names[0], "dialogRemove") << "code " << code;
        EXPECT_EQ(std::count(names.begin(), names.end(), "dialogRemove"), 1) << "code " << code;
        EXPECT_EQ(requests[0]->record.u32(0), 8u);
        EXPECT_EQ(static_cast<HWND>(requests[0]->record.ptr(4)), page) << "code " << code;
        EXPECT_FALSE(IsWindow(page)) << "code " << code;
        EXPECT_TRUE(h.dialogs().empty());

        before = mark(h);
        h.prefsAction(code);
        EXPECT_TRUE(h.requests(before).empty()) << "no page left, code " << code;

        // The next show builds a new page where that show says.
        HWND again = showPage(60, 70);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(pagePosition(again).x, 60);
        EXPECT_EQ(pagePosition(again).y, 70);
    }
}

TEST_F(PrefsPageTest, UnloadDestroysAPageThatStillExists) {
    host::StandInHost& h = startPlugin();
    HWND page = showPage(5, 5);
    ASSERT_NE(page, nullptr);
    h.stop();
    const std::size_t before = mark(h);
    h.unload();
    EXPECT_EQ(h.requestNames(before), std::vector<std::string>{"dialogRemove"});
    EXPECT_FALSE(IsWindow(page));
}

// A host may send "unload" from inside the "dialogRemove" of "prefsAction":
// the unload finds the page already on its way out, so the host hears of its
// removal once, and nothing is requested after the unload.
TEST_F(PrefsPageTest, AnUnloadFromInsideDialogRemoveRemovesThePageOnce) {
    struct Case {
        int code;
        bool visible;
    };
    for (const Case c : {Case{0, true}, Case{2, true}, Case{0, false}, Case{2, false}}) {
        const std::string what =
            "code " + std::to_string(c.code) + (c.visible ? ", visible page" : ", hidden page");
        host::StandInHost& h = startPlugin();
        HWND page = showPage(5, 5);
        ASSERT_NE(page, nullptr) << what;
        if (!c.visible) {
            ModalCatcher catcher;
            h.showPrefs(kPageName, 0, 0, 0);
            catcher.caught();
        }
        bool unloaded = false;
        h.options().afterRequest = [&](host::StandInHost& host, const host::JournalEntry& r) {
            if (r.name == "dialogRemove" && !unloaded) {
                unloaded = true;
                host.unload();
            }
        };
        const std::size_t before = mark(h);
        {
            ModalCatcher catcher;
            h.prefsAction(c.code);
            EXPECT_FALSE(catcher.caught().has_value()) << what << ": no Bot to commit into";
        }
        h.options().afterRequest = nullptr;
        EXPECT_TRUE(unloaded) << what;
        EXPECT_EQ(h.requestNames(before), std::vector<std::string>{"dialogRemove"}) << what;
        EXPECT_FALSE(IsWindow(page)) << what;
        EXPECT_TRUE(h.dialogs().empty()) << what;
        endPlugin();
    }
}

// The page windows that are children of the host's preferences window.
int pageWindows(HWND parent) {
    int count = 0;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++count;
    }
    return count;
}

TEST_F(PrefsPageTest, ShowAfterUnloadCreatesNothingUntilTheNextLoad) {
    host::StandInHost& h = startPlugin();
    h.stop();
    h.unload();
    HWND parent = h.prefsParent();
    const int before = pageWindows(parent);
    const std::size_t requestsBefore = mark(h);
    EXPECT_EQ(h.showPrefs(kPageName, 1, 5, 5).result, 0);
    EXPECT_EQ(pageWindows(parent), before) << "a page the host is never told about";
    EXPECT_TRUE(h.requests(requestsBefore).empty());
    EXPECT_TRUE(h.dialogs().empty());

    // Loaded again, the plug-in shows its page as before.
    h.load(folder().c_str());
    HWND page = showPage(5, 5);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(GetParent(page), parent);
}

}  // namespace
}  // namespace plugintest
