// The preference page as a user meets it: the real dialog inside the stand-in
// host's preferences window, under Wine. The tests type into its fields, click
// its buttons and check boxes, choose list items, hide and show it, and then
// look at what the plug-in does with what it took: the replies it sends, the
// settings file written at unload, the status text. Message boxes and the
// folder picker are caught, read and dismissed.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"
#include "boundary/resource.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 15000;
// How long the drop test pumps messages after hiding. The reply there waits 50 ms for each of its
// 18 bytes, so 900 ms, and 2000 ms lets that time pass with room to spare.
constexpr int kReplyDueMs = 2000;
// The exact message box texts and captions that expectBox compares. kInvalidRule goes with the
// caption kBadSetting, and kNoSuchRule goes with kBadChoice.
constexpr char kInvalidRule[] = "Invalid message or response!";
constexpr char kBadSetting[] = "Bad setting";
constexpr char kNoSuchRule[] = "Item doesn't exist, so it can't be removed!";
constexpr char kBadChoice[] = "Bad choice";

// The controls that the "Respond with logs" check box enables and disables. The check box itself
// is not in the list, because it stays enabled either way.
const int kLogGroup[] = {IDC_FOLDERS, IDC_FOLDERS_LABEL, IDC_BROWSE, IDC_LOAD_ON_START, IDC_RELOAD};
// The controls that "Use Set Responses" enables and disables. They include the phrase list and
// both rule buttons, so with the switch off no rule can be set or removed from the page.
const int kSetResponseGroup[] = {IDC_MODE_CONTAINS, IDC_MODE_ALL_WORDS, IDC_MODE_ANY_WORDS,
                                 IDC_MODE_EXACT,    IDC_PHRASE,         IDC_RESPONSE,
                                 IDC_SET,           IDC_REMOVE};
// The mode buttons, by the mode each stands for.
const int kModeButton[] = {IDC_MODE_EXACT, IDC_MODE_CONTAINS, IDC_MODE_ALL_WORDS,
                           IDC_MODE_ANY_WORDS};

// Builds the status text exactly as the page shows it. The first count is the learned replies (1
// after Reload learns one exchange). The second mirrors "Response Count" from the settings, e.g.
// Response Count=5 gives "responded 5 times".
std::string statusFor(int learned, int responded) {
    return "The VOQ database contains " + std::to_string(learned) +
           " responses.\nThe bot has responded " + std::to_string(responded) + " times.";
}

// The mode whose button is checked, -1 for none, -2 for more than one.
int checkedMode(HWND page) {
    // Starts at -1 so that a page with no mode button checked reports -1.
    int mode = -1;
    for (int m = 0; m < 4; ++m) {
        if (!isChecked(page, kModeButton[m])) {
            continue;
        }
        // The first checked button sets its mode. A second one sets -2, and because -2 is not -1
        // every later checked button keeps it at -2. Example: only "Contains all words:" checked
        // gives 2, its index in kModeButton.
        mode = mode == -1 ? m : -2;
    }
    return mode;
}

// Tracks whether the current plug-in run has been unloaded, so that savedValue sends "unload" only
// once per run.
class PrefsDialogTest : public PluginTest {
  protected:
    // Loads and starts the plug-in with these settings and shows the page.
    HWND openPage(const std::vector<std::string>& settings) {
        // The settings are written before the plug-in starts, so that the start reads this file.
        writeSettings(settings);
        startPlugin();
        // Each openPage begins a new run, often inside a loop after endPlugin, so the next
        // savedValue must unload again.
        unloaded_ = false;
        return showPage();
    }
    // Shows the page and finds it among the preferences window's children
    // (without a Bot's HostSend the host hears of no "dialogAdd").
    HWND showPage() {
        // Passing 1 shows the page. The search then takes the first dialog-class ("#32770") child
        // of the preferences window. It returns null if there is none, and every caller asserts
        // against that.
        host().showPrefs(kPageName, 1, 0, 0);
        return FindWindowExA(host().prefsParent(), nullptr, "#32770", nullptr);
    }
    // Passing 0 hides the page. The tests show that the plug-in commits most fields here, not as
    // they are typed.
    void hidePage() { host().showPrefs(kPageName, 0, 0, 0); }
    // Hides the page and returns the box that hiding opened, if any.
    std::optional<CaughtBox> hideCatching() {
        // The catcher exists before the call, so a box that the hide opens modally is caught.
        // caught() is empty when no box opened.
        ModalCatcher catcher;
        hidePage();
        return catcher.caught();
    }
    std::optional<CaughtBox> clickCatching(HWND page, int id) {
        // Same pattern as hideCatching, for one button click: the catcher must be in place before
        // the click that may open a box.
        ModalCatcher catcher;
        click(page, id);
        return catcher.caught();
    }
    // "unload", then the value the settings file holds, "<missing>" for none.
    std::string savedValue(const char* section, const char* key) {
        // Unloading makes the plug-in write the settings file. Later reads in the same run use the
        // file from that single unload.
        if (!unloaded_) {
            host().unload();
        }
        unloaded_ = true;
        // 8192 bytes holds the longest value these tests save, 4000 bytes in TextsAreTakenWhole.
        std::string value(8192, '\0');
        const DWORD length = GetPrivateProfileStringA(section, key, "<missing>", &value[0],
                                                      value.size(), settingsPath().c_str());
        // GetPrivateProfileStringA returns the count of characters copied, so the trailing NULs
        // are dropped. A missing key copies the default, giving "<missing>" with length 9.
        value.resize(length);
        return value;
    }
    std::string reply(const char* contact, const char* text) {
        // The sent count before delivery marks where new messages begin, so an older sent message
        // is never taken for this reply.
        const std::size_t before = host().sent().size();
        host().deliverIncoming(kNetwork, kConnection, contact, text);
        if (!host().waitForSent(before + 1, kWaitMs)) {
            return "<none>";
        }
        // The first message sent after the delivery counts as the reply. "<null>" marks a sent
        // entry that carries no text.
        return host().sent()[before].text.value_or("<null>");
    }

  private:
    bool unloaded_ = false;
};

// Types a rule into the phrase field and the response, and clicks the mode's
// button when one is given.
void typeRule(HWND page, const std::string& phrase, const std::string& response,
              int modeButton = 0) {
    // Typing replaces the phrase field's text without choosing a list item.
    typeText(page, IDC_PHRASE, phrase);
    typeText(page, IDC_RESPONSE, response);
    // A modeButton of 0 leaves the mode buttons as they are, so the rule is set with whatever mode
    // is already checked.
    if (modeButton != 0) {
        click(page, modeButton);
    }
}

void expectBox(const std::optional<CaughtBox>& box, const char* text, const char* caption,
               HWND page, const std::string& action) {
    // A failed ASSERT returns from this helper only. The calling test goes on, with the missing
    // box reported under `action`.
    ASSERT_TRUE(box.has_value()) << action << ": no message box";
    EXPECT_EQ(box->caption, caption) << action;
    // Comparing with a one-element vector requires the box to show exactly this one text and no
    // other.
    EXPECT_EQ(box->texts, std::vector<std::string>{text}) << action;
    // The box must be owned by the page's top-level window, not float ownerless.
    EXPECT_EQ(box->owner, GetAncestor(page, GA_ROOT)) << action << ": owned by the page";
}

// --- opening -----------------------------------------------------------------

TEST_F(PrefsDialogTest, OpensWithTheBotsSettingsAndRules) {
    // The rules are written in the order zeta, alpha, Mid, so the sorted list below cannot come
    // from file order.
    HWND page = openPage({
        "[Tarvolen]",
        "Use Logs=1",
        "Use Set Responses=1",
        "Load On Start=0",
        "Prepend Text=<<",
        "Append Text=>>",
        "Folder=C:\\Logs;D:\\More",
        "Response Count=3",
        "[Set Responses]",
        "message0=zeta",
        "response0=last",
        "exact0=2",
        "message1=alpha",
        "response1=first",
        "exact1=1",
        "message2=Mid",
        "response2=one\\r\\ntwo",
        "exact2=3",
    });
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, IDC_FOLDERS), "C:\\Logs;D:\\More");
    EXPECT_EQ(itemText(page, IDC_PREPEND), "<<");
    EXPECT_EQ(itemText(page, IDC_APPEND), ">>");
    // Nothing is learned at opening even with Use Logs=1. The second count is the file's Response
    // Count=3.
    EXPECT_EQ(itemText(page, IDC_STATUS), statusFor(0, 3));
    // The list sorts itself; the first rule in key (byte) order is on display.
    EXPECT_EQ(listItems(page, IDC_PHRASE), (std::vector<std::string>{"alpha", "Mid", "zeta"}));
    EXPECT_EQ(itemText(page, IDC_PHRASE), "Mid");
    // The file holds the two characters backslash-r backslash-n. The response field shows them as
    // a real CR LF.
    EXPECT_EQ(itemText(page, IDC_RESPONSE), "one\r\ntwo");
    // exact2=3 means "Contains any words:", the button at index 3 of kModeButton.
    EXPECT_EQ(checkedMode(page), 3);
    EXPECT_TRUE(isChecked(page, IDC_USE_LOGS));
    EXPECT_TRUE(isChecked(page, IDC_USE_SET_RESPONSES));
    EXPECT_FALSE(isChecked(page, IDC_LOAD_ON_START));
}

TEST_F(PrefsDialogTest, ThePageHoldsItsControls) {
    struct Control {
        int id;
        const char* className;
        const char* text;  // null: not looked at
    };
    const Control controls[] = {
        {IDC_STATUS, "Static", nullptr},
        {IDC_RESET, "Button", "Reset"},
        {IDC_PREPEND, "Edit", nullptr},
        {IDC_APPEND, "Edit", nullptr},
        {IDC_USE_LOGS, "Button", "Respond with logs"},
        {IDC_FOLDERS_LABEL, "Static", "Log Folder(s) separated by a semicolon:"},
        {IDC_FOLDERS, "Edit", nullptr},
        {IDC_BROWSE, "Button", "Browse..."},
        {IDC_LOAD_ON_START, "Button", "Load on startup"},
        {IDC_RELOAD, "Button", "Reload"},
        {IDC_USE_SET_RESPONSES, "Button", "Use Set Responses"},
        {IDC_MODE_EXACT, "Button", "Exact phrase:"},
        {IDC_MODE_CONTAINS, "Button", "Contains phrase (order matters):"},
        {IDC_MODE_ALL_WORDS, "Button", "Contains all words:"},
        {IDC_MODE_ANY_WORDS, "Button", "Contains any words:"},
        {IDC_PHRASE, "ComboBox", nullptr},
        {IDC_SET, "Button", "&Set"},
        {IDC_REMOVE, "Button", "&Remove"},
        {IDC_RESPONSE, "Edit", nullptr},
        {IDC_REPLY_SETTINGS, "Button", "Reply settings..."},
    };
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    int count = 0;
    // GW_CHILD and GW_HWNDNEXT walk only the page's direct children, so controls nested deeper are
    // not counted.
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        ++count;
    }
    EXPECT_EQ(count, 26);  // the specified 25 and "Reply settings..."
    for (const Control& c : controls) {
        HWND control = GetDlgItem(page, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // 32 bytes holds the longest class name checked here, "ComboBox".
        char className[32] = {};
        GetClassNameA(control, className, sizeof className);
        EXPECT_STREQ(className, c.className) << c.id;
        if (c.text != nullptr) {
            EXPECT_EQ(itemText(page, c.id), c.text) << c.id;
        }
    }
    // A multi-line response field is what lets a response carry the CR LF line breaks shown at
    // opening.
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(page, IDC_RESPONSE), GWL_STYLE) & ES_MULTILINE);
    // CBS_SORT is the style that makes the phrase list sort itself, whatever order the rules come
    // in.
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(page, IDC_PHRASE), GWL_STYLE) & CBS_SORT);
}

// A check box that tops a group box stands in for the group's caption: a caption
// of the group's own would show beside or under the check box.
TEST_F(PrefsDialogTest, GroupsToppedByACheckBoxHaveNoCaptionOfTheirOwn) {
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    for (int box : {IDC_USE_LOGS, IDC_USE_SET_RESPONSES}) {
        RECT boxRect = {};
        GetWindowRect(GetDlgItem(page, box), &boxRect);
        int groups = 0;
        for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            // Only group boxes are candidates. Other buttons, edits and statics are skipped.
            if ((style & BS_TYPEMASK) != BS_GROUPBOX) {
                continue;
            }
            RECT group = {};
            GetWindowRect(child, &group);
            // The check box lies in the group's top band, where a caption goes.
            const LONG band = boxRect.bottom - boxRect.top;
            // Example: a check box from y=100 to y=115 gives a band of 15. A group with top 105
            // matches, since 115 > 105 and 100 < 120, provided the box's left edge lies within the
            // group.
            if (boxRect.bottom <= group.top || boxRect.top >= group.top + band ||
                boxRect.left < group.left || boxRect.left >= group.right) {
                continue;
            }
            ++groups;
            char caption[64] = {};
            GetWindowTextA(child, caption, sizeof caption);
            EXPECT_STREQ(caption, "") << "the group under check box " << box;
        }
        // Exactly one group must lie under each switch; more would mean the check box tops two
        // groups.
        EXPECT_EQ(groups, 1) << "check box " << box << " tops one group";
    }
}

TEST_F(PrefsDialogTest, EachSwitchThatIsOffOpensWithItsGroupDisabled) {
    struct Case {
        bool useLogs, useSetResponses;
    };
    // Covers all four on/off pairs, so each group is checked against its own switch with the other
    // switch both on and off.
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        const std::string name = std::string("useLogs ") + (c.useLogs ? "1" : "0") +
                                 ", useSetResponses " + (c.useSetResponses ? "1" : "0");
        HWND page = openPage(settingsLines(1, {{"hi", "hello", 0}}, c.useLogs, c.useSetResponses));
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(isChecked(page, IDC_USE_LOGS), c.useLogs) << name;
        EXPECT_EQ(isChecked(page, IDC_USE_SET_RESPONSES), c.useSetResponses) << name;
        for (int id : kLogGroup) {
            EXPECT_EQ(isEnabled(page, id), c.useLogs) << name << ", " << id;
        }
        for (int id : kSetResponseGroup) {
            EXPECT_EQ(isEnabled(page, id), c.useSetResponses) << name << ", " << id;
        }
        // These controls do not belong to either group and stay enabled in every case.
        for (int id : {IDC_USE_LOGS, IDC_USE_SET_RESPONSES, IDC_RESET, IDC_PREPEND, IDC_APPEND}) {
            EXPECT_TRUE(isEnabled(page, id)) << name << ", " << id;
        }
        // Ends the plug-in so the next case's openPage starts from a fresh run with its own
        // settings.
        endPlugin();
    }
}

TEST_F(PrefsDialogTest, WithoutABotThePageSaysSoAndItsButtonsTouchNothing) {
    // No "load" means no Bot. The page still opens, but with nothing to show.
    newHost();  // the library is loaded but "load" never came
    HWND page = showPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, IDC_STATUS), "Status irretrievable .");
    // Without a Bot, mode 0 ("Exact phrase:") is still checked, unlike the -1 that an unknown
    // stored mode gives.
    EXPECT_EQ(checkedMode(page), 0);
    for (int id : {IDC_FOLDERS, IDC_PREPEND, IDC_APPEND, IDC_PHRASE, IDC_RESPONSE}) {
        EXPECT_EQ(itemText(page, id), "") << id;
    }
    EXPECT_TRUE(listItems(page, IDC_PHRASE).empty());
    // Each button, including the rule buttons, must open no box and change nothing. The unchanged
    // status afterwards confirms it.
    for (int id : {IDC_SET, IDC_REMOVE, IDC_RESET, IDC_RELOAD, IDC_LOAD_ON_START}) {
        const auto box = clickCatching(page, id);
        EXPECT_FALSE(box.has_value()) << "button " << id;
    }
    EXPECT_EQ(itemText(page, IDC_STATUS), "Status irretrievable .");
    EXPECT_FALSE(hideCatching().has_value());
}

// --- the check boxes ----------------------------------------------------------

TEST_F(PrefsDialogTest, SwitchCheckBoxesToggleTheirGroupAtOnceAndTheBotOnlyOnHiding) {
    struct Case {
        int box;
        const char* key;
        const int* group;
        std::size_t groupSize;
    };
    // Each switch is paired with its settings key and its group, so one loop tests both in the
    // same way.
    const Case cases[] = {
        {IDC_USE_LOGS, "Use Logs", kLogGroup, std::size(kLogGroup)},
        {IDC_USE_SET_RESPONSES, "Use Set Responses", kSetResponseGroup,
         std::size(kSetResponseGroup)},
    };
    for (const Case& c : cases) {
        for (bool hide : {false, true}) {
            const std::string name = std::string(c.key) + (hide ? ", hidden" : ", not hidden");
            // Both switches start off, so the first click turns the tested one on.
            HWND page = openPage(settingsLines(1, {{"hi", "hello", 0}}, false, false));
            ASSERT_NE(page, nullptr) << name;
            click(page, c.box);
            EXPECT_TRUE(isChecked(page, c.box)) << name;
            for (std::size_t i = 0; i < c.groupSize; ++i) {
                EXPECT_TRUE(isEnabled(page, c.group[i])) << name << ", " << c.group[i];
            }
            // The group follows the box at every click, before any hide.
            click(page, c.box);
            for (std::size_t i = 0; i < c.groupSize; ++i) {
                EXPECT_FALSE(isEnabled(page, c.group[i])) << name << ", " << c.group[i];
            }
            // The third click leaves the box checked, so a commit would store "1".
            click(page, c.box);
            if (hide) {
                EXPECT_FALSE(hideCatching().has_value()) << name;
            }
            // Only a hide hands the checked box to the Bot. Unloaded without hiding, the file
            // keeps the "0" it started with.
            EXPECT_EQ(savedValue("Tarvolen", c.key), hide ? "1" : "0") << name;
            endPlugin();
        }
    }
}

TEST_F(PrefsDialogTest, LoadOnStartupChangesTheBotAtTheClick) {
    HWND page = openPage(settingsLines(1, {}, true));
    ASSERT_NE(page, nullptr);
    click(page, IDC_LOAD_ON_START);
    EXPECT_TRUE(isChecked(page, IDC_LOAD_ON_START));
    // Unlike the two switches, this box is committed at the click: the unload comes with no hide.
    EXPECT_EQ(savedValue("Tarvolen", "Load On Start"), "1") << "unloaded without hiding";
}

TEST_F(PrefsDialogTest, UseSetResponsesTakenOnHidingSwitchesTheReplies) {
    HWND page = openPage(settingsLines(1, {{"ping", "pong", 0}}, false, false));
    ASSERT_NE(page, nullptr);
    // The rule "ping" answers only once the switch is taken by the hide below.
    click(page, IDC_USE_SET_RESPONSES);
    hideCatching();
    EXPECT_EQ(reply("pal", "ping"), "pong");
}

// --- "&Set" -------------------------------------------------------------------

TEST_F(PrefsDialogTest, SetStoresANewRuleAndListsItsPhrase) {
    HWND page = openPage(settingsLines(1, {{"zzz", "sleep", 0}}));
    ASSERT_NE(page, nullptr);
    typeRule(page, "good morning", "Morning, %n!", IDC_MODE_ANY_WORDS);
    EXPECT_FALSE(clickCatching(page, IDC_SET).has_value());
    EXPECT_EQ(listItems(page, IDC_PHRASE), (std::vector<std::string>{"good morning", "zzz"}));
    // %n in a response becomes the contact's name, and "morning" alone is enough for an any-words
    // rule.
    EXPECT_EQ(reply("alice", "morning all"), "Morning, alice!") << "any word answers";
    // Saved rules are numbered in phrase order, so "good morning" is message0 before "zzz".
    EXPECT_EQ(savedValue("Set Responses", "message0"), "good morning");
    EXPECT_EQ(savedValue("Set Responses", "exact0"), "3");
}

TEST_F(PrefsDialogTest, SetOfAnExistingPhraseReplacesItsRuleAndKeepsOneItem) {
    HWND page = openPage(settingsLines(1, {{"hi", "hello", 0}}));
    ASSERT_NE(page, nullptr);
    // Same phrase, new response and mode: the rule is replaced and the list keeps one item.
    typeRule(page, "hi", "hey there", IDC_MODE_CONTAINS);
    clickCatching(page, IDC_SET);
    EXPECT_EQ(listItems(page, IDC_PHRASE), std::vector<std::string>{"hi"});
    EXPECT_EQ(reply("pal", "oh hi you"), "hey there") << "contains phrase now";

    // The phrase is compared exactly: 'Hi' is a second rule.
    typeRule(page, "Hi", "capital");
    clickCatching(page, IDC_SET);
    EXPECT_EQ(listItems(page, IDC_PHRASE).size(), 2u);
    // Saved keys follow byte order: 'H' (0x48) comes before 'h' (0x68), so "Hi" is message0 and
    // "hi" is message1.
    EXPECT_EQ(savedValue("Set Responses", "message0"), "Hi");
    EXPECT_EQ(savedValue("Set Responses", "message1"), "hi");
    EXPECT_EQ(savedValue("Set Responses", "response1"), "hey there");
    // 1 is the "Contains phrase" mode chosen for "hi" above.
    EXPECT_EQ(savedValue("Set Responses", "exact1"), "1");
}

TEST_F(PrefsDialogTest, SetWithNoModeCheckedStoresExactPhrase) {
    // A mode outside 0-3 from a hand-edited file leaves every mode unchecked.
    HWND page = openPage(settingsLines(1, {{"odd", "before", 7}}));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(checkedMode(page), -1);
    // The phrase field already shows "odd", the only rule, so only the response needs typing.
    typeText(page, IDC_RESPONSE, "after");
    clickCatching(page, IDC_SET);
    EXPECT_EQ(savedValue("Set Responses", "response0"), "after");
    // With no mode checked, Set stores 0, the exact-phrase mode.
    EXPECT_EQ(savedValue("Set Responses", "exact0"), "0");
}

TEST_F(PrefsDialogTest, SetWithAnEmptyPhraseOrResponseSaysSoAndStoresNothing) {
    struct Case {
        const char* phrase;
        const char* response;
    };
    // Covers an empty phrase, an empty response, and both empty.
    for (const Case c : {Case{"", "answer"}, Case{"question", ""}, Case{"", ""}}) {
        const std::string name =
            std::string("phrase '") + c.phrase + "', response '" + c.response + "'";
        HWND page = openPage(settingsLines(1, {{"hi", "hello", 2}}));
        ASSERT_NE(page, nullptr) << name;
        typeRule(page, c.phrase, c.response);
        expectBox(clickCatching(page, IDC_SET), kInvalidRule, kBadSetting, page, name);
        EXPECT_EQ(listItems(page, IDC_PHRASE), std::vector<std::string>{"hi"}) << name;
        // No second rule was stored, and the first keeps its response.
        EXPECT_EQ(savedValue("Set Responses", "message1"), "<missing>") << name;
        EXPECT_EQ(savedValue("Set Responses", "response0"), "hello") << name;
        endPlugin();
    }
}

// --- "&Remove" ----------------------------------------------------------------

TEST_F(PrefsDialogTest, RemoveDeletesExactlyThatRuleAndItsItem) {
    HWND page = openPage(
        settingsLines(1, {{"hi", "lower", 0}, {"hi there", "long", 0}, {"Hi", "upper", 0}}));
    ASSERT_NE(page, nullptr);
    typeText(page, IDC_PHRASE, "hi");
    EXPECT_FALSE(clickCatching(page, IDC_REMOVE).has_value());
    std::vector<std::string> items = listItems(page, IDC_PHRASE);
    // The list is sorted here with std::sort, so the comparison does not depend on the list's own
    // order.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"Hi", "hi there"}));
    // After a removal, both fields are cleared.
    EXPECT_EQ(itemText(page, IDC_PHRASE), "");
    EXPECT_EQ(itemText(page, IDC_RESPONSE), "");
    // The longer phrase still has its own rule, so "hi there" is answered with its response.
    EXPECT_EQ(reply("pal", "hi there"), "long");
    EXPECT_EQ(savedValue("Set Responses", "message0"), "Hi");
    EXPECT_EQ(savedValue("Set Responses", "message1"), "hi there");
    EXPECT_EQ(savedValue("Set Responses", "message2"), "<missing>");
}

TEST_F(PrefsDialogTest, RemoveOfAPhraseWithoutARuleSaysSo) {
    // A phrase with no rule, an empty phrase, and one that differs from "hi" only in case all
    // count as no match.
    for (const char* phrase : {"nope", "", "HI"}) {
        HWND page = openPage(settingsLines(1, {{"hi", "hello", 0}}));
        ASSERT_NE(page, nullptr) << phrase;
        typeText(page, IDC_PHRASE, phrase);
        expectBox(clickCatching(page, IDC_REMOVE), kNoSuchRule, kBadChoice, page,
                  std::string("remove '") + phrase + "'");
        EXPECT_EQ(listItems(page, IDC_PHRASE), std::vector<std::string>{"hi"}) << phrase;
        EXPECT_EQ(itemText(page, IDC_PHRASE), phrase) << "the field is left alone";
        EXPECT_EQ(savedValue("Set Responses", "message0"), "hi") << phrase;
        endPlugin();
    }
}

// --- "Reset" and "Reload" -----------------------------------------------------

TEST_F(PrefsDialogTest, ResetZeroesBothCountersAndShowsTheNewStatus) {
    // The status shows only Response Count. Curse Count is checked through the saved file below.
    HWND page = openPage({"[Tarvolen]", "Response Count=5", "Curse Count=2"});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, IDC_STATUS), statusFor(0, 5));
    click(page, IDC_RESET);
    EXPECT_EQ(itemText(page, IDC_STATUS), statusFor(0, 0));
    EXPECT_EQ(savedValue("Tarvolen", "Response Count"), "0");
    EXPECT_EQ(savedValue("Tarvolen", "Curse Count"), "0");
}

TEST_F(PrefsDialogTest, ReloadCommitsTheFoldersAndRebuildsTheLearnedReplies) {
    // The logs folder sits inside the fixture's folder, and is removed at the end.
    const std::string logs = folder() + "\\logs";
    CreateDirectoryA(logs.c_str(), nullptr);
    writeFileText(logs + "\\Pal.log",
                  "[10:00] Pal: how is the weather\r\n[10:01] Me: sunny and warm\r\n"
                  "[10:02] Pal: see you\r\n[10:03] Me: bye now\r\n");
    HWND page = openPage(settingsLines(1, {}, true, false));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, IDC_STATUS), statusFor(0, 0));
    typeText(page, IDC_FOLDERS, logs);
    click(page, IDC_RELOAD);
    // The second exchange is the file's last: it has no following line of
    // Pal's to close it, so it is not learned.
    EXPECT_EQ(itemText(page, IDC_STATUS), statusFor(1, 0));
    // The learned reply answers "what weather" even with set responses off. The match needs only a
    // shared word.
    EXPECT_EQ(reply("pal", "what weather"), "sunny and warm");
    // Reload takes the typed folder list into the Bot, so it is saved without a hide.
    EXPECT_EQ(savedValue("Tarvolen", "Folder"), logs) << "taken without hiding";
    DeleteFileA((logs + "\\Pal.log").c_str());
    RemoveDirectoryA(logs.c_str());
}

// --- "Browse..." --------------------------------------------------------------

TEST_F(PrefsDialogTest, BrowseCancelledLeavesTheFoldersAlone) {
    HWND page = openPage(settingsLines(1, {}, true));
    ASSERT_NE(page, nullptr);
    typeText(page, IDC_FOLDERS, "D:\\Logs\\One;D:\\Logs\\Two");
    // pressCancel dismisses the picker the moment it opens.
    ModalCatcher picker(ModalCatcher::pressCancel);
    click(page, IDC_BROWSE);
    const auto box = picker.caught();
    ASSERT_TRUE(box.has_value()) << "the folder picker opened";
    EXPECT_EQ(box->owner, GetAncestor(page, GA_ROOT));
    // The picker's texts must include its title among all the texts read from it.
    EXPECT_NE(std::find(box->texts.begin(), box->texts.end(), "Browse for Folder"),
              box->texts.end())
        << "the picker shows its title";
    EXPECT_EQ(itemText(page, IDC_FOLDERS), "D:\\Logs\\One;D:\\Logs\\Two");
}

TEST_F(PrefsDialogTest, BrowsePickReplacesTheWholeFolderList) {
    HWND page = openPage(settingsLines(1, {}, true));
    ASSERT_NE(page, nullptr);
    typeText(page, IDC_FOLDERS, "D:\\Logs\\One;D:\\Logs\\Two");
    // The system's temporary folder: one the shell has long known (Wine's
    // picker does not always find a folder made moments before).
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string picked = temp;
    // Drops a trailing backslash, e.g. "C:\Temp\" becomes "C:\Temp". The size check keeps a drive
    // root such as "C:\" whole.
    if (picked.size() > 3 && picked.back() == '\\') {
        picked.pop_back();
    }
    ModalCatcher picker([&picked](HWND box) {
        // With wParam TRUE, BFFM_SETSELECTIONA takes lParam as a path string. The picker then
        // selects that folder before OK is pressed.
        SendMessageA(box, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(picked.c_str()));
        ModalCatcher::pressOk(box);
    });
    click(page, IDC_BROWSE);
    ASSERT_TRUE(picker.caught().has_value());
    // The picked folder replaces the whole list; it is not appended to the two typed folders.
    EXPECT_EQ(itemText(page, IDC_FOLDERS), picked);
    hideCatching();
    EXPECT_EQ(savedValue("Tarvolen", "Folder"), picked);
}

// --- the phrase list ------------------------------------------------------------

TEST_F(PrefsDialogTest, SelectingAPhraseShowsItsResponseAndMode) {
    // A 1500-byte phrase checks that long items are selected and shown in full.
    const std::string longPhrase(1500, 'w');
    const std::vector<Rule> rules = {
        {"alpha", "is exact", 0},  {"beta", "contains", 1},       {"gamma", "all words", 2},
        {"delta", "any words", 3}, {longPhrase, "a long one", 1},
    };
    HWND page = openPage(settingsLines(1, rules));
    ASSERT_NE(page, nullptr);
    for (const Rule& rule : rules) {
        // Only the first 10 bytes are used to name a case in failure messages.
        const std::string name = rule.message.substr(0, 10);
        ASSERT_TRUE(selectListItem(page, IDC_PHRASE, rule.message)) << name;
        EXPECT_EQ(itemText(page, IDC_RESPONSE), rule.response) << name;
        // checkedMode returns the mode number, so it is compared directly with the stored mode.
        EXPECT_EQ(checkedMode(page), rule.mode) << name;
    }
}

// --- hiding the page --------------------------------------------------------------

TEST_F(PrefsDialogTest, HidingWithAnEmptyPhraseSaysSoAndStillTakesTheRest) {
    HWND page = openPage(settingsLines(1, {}, false, false));
    ASSERT_NE(page, nullptr);
    typeText(page, IDC_PREPEND, "(bot)");
    typeText(page, IDC_APPEND, "~j");
    typeText(page, IDC_FOLDERS, "C:\\Chat;D:\\Old");
    click(page, IDC_USE_LOGS);
    click(page, IDC_USE_SET_RESPONSES);
    // Marks the host's journal position so that only requests made during the hide are counted.
    const std::size_t before = mark(host());
    expectBox(hideCatching(), kInvalidRule, kBadSetting, page, "hide");
    std::vector<std::string> icons;
    for (const host::JournalEntry* r : host().requests(before)) {
        if (r->name == "listUpdateIcon") {
            icons.push_back(r->name);
        }
    }
    // Both redraw requests come even though the hide also raised the invalid-rule box.
    EXPECT_EQ(icons.size(), 2u) << "both contact-list icons are redrawn";

    // A page shown again keeps what was typed.
    showPage();
    // The old handle still works, so showing again reuses the same page window.
    EXPECT_EQ(itemText(page, IDC_PREPEND), "(bot)");
    EXPECT_EQ(savedValue("Tarvolen", "Prepend Text"), "(bot)");
    EXPECT_EQ(savedValue("Tarvolen", "Append Text"), "~j");
    EXPECT_EQ(savedValue("Tarvolen", "Folder"), "C:\\Chat;D:\\Old");
    EXPECT_EQ(savedValue("Tarvolen", "Use Logs"), "1");
    EXPECT_EQ(savedValue("Tarvolen", "Use Set Responses"), "1");
    // The empty rule is the only part not stored.
    EXPECT_EQ(savedValue("Set Responses", "message0"), "<missing>");
}

TEST_F(PrefsDialogTest, HidingStoresTheRuleOnDisplayAndAppliesTheTexts) {
    HWND page = openPage(settingsLines(1, {{"hi", "hello", 0}}));
    ASSERT_NE(page, nullptr);
    typeRule(page, "bye", "see you");
    typeText(page, IDC_PREPEND, "<");
    typeText(page, IDC_APPEND, ">");
    EXPECT_FALSE(hideCatching().has_value());
    // Hiding also adds the rule on display to the phrase list.
    EXPECT_EQ(listItems(page, IDC_PHRASE), (std::vector<std::string>{"bye", "hi"}));
    // The prefix and suffix wrap the reply: "<" + "see you" + ">".
    EXPECT_EQ(reply("pal", "bye"), "<see you>");
}

TEST_F(PrefsDialogTest, HidingDropsRepliesStillWaiting) {
    // 50 ms for each of the reply's 18 bytes.
    HWND page = openPage(settingsLines(50, {{"hi", "a reply that waits", 0}}));
    ASSERT_NE(page, nullptr);
    // The reply is not awaited, so it is still pending when the page is hidden.
    host().deliverIncoming(kNetwork, kConnection, "pal", "hi");
    hideCatching();
    host::pumpFor(kReplyDueMs);
    EXPECT_TRUE(host().sent().empty());
}

TEST_F(PrefsDialogTest, ClosingThePreferencesWithThePageShownTakesThePage) {
    // The host ends its preferences with "prefsAction" 0 (or 2) while the page
    // is still shown: destroying a shown page hides it first, and hiding
    // commits it.
    for (int code : {0, 2}) {
        HWND page = openPage(settingsLines(1, {{"hi", "hello", 0}}));
        ASSERT_NE(page, nullptr) << code;
        typeText(page, IDC_PREPEND, "pre");
        typeRule(page, "yo", "hey");
        ModalCatcher catcher;
        host().prefsAction(code);
        EXPECT_FALSE(catcher.caught().has_value()) << code;
        EXPECT_FALSE(IsWindow(page)) << code;
        EXPECT_EQ(savedValue("Tarvolen", "Prepend Text"), "pre") << code;
        // "yo" sorts after "hi", so the rule taken at close is saved as message1.
        EXPECT_EQ(savedValue("Set Responses", "message1"), "yo") << code;
        endPlugin();
    }
}

// --- texts taken whole --------------------------------------------------------------

// Every field is taken whole, as the settings file holds a value of any length:
// a value cut where a field's buffer ended would be saved cut.
TEST_F(PrefsDialogTest, TextsAreTakenWholeWhateverTheirLength) {
    struct Field {
        int id;
        const char* section;
        const char* key;
    };
    const Field fields[] = {
        {IDC_FOLDERS, "Tarvolen", "Folder"},          {IDC_PREPEND, "Tarvolen", "Prepend Text"},
        {IDC_APPEND, "Tarvolen", "Append Text"},      {IDC_PHRASE, "Set Responses", "message0"},
        {IDC_RESPONSE, "Set Responses", "response0"},
    };
    // The text repeats the alphabet, so a cut or shifted value would not compare equal. For
    // example, byte 2047 is 't', since 2047 % 26 = 19.
    auto textOf = [](std::size_t length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        return text;
    };
    // At the length fields once took, one byte over it, and far over it.
    for (std::size_t length : {2047, 2048, 4000}) {
        // Both switches start on, so every field, including the rule fields, is enabled for
        // typing.
        HWND page = openPage(settingsLines(1, {}, true, true));
        ASSERT_NE(page, nullptr) << length;
        for (const Field& f : fields) {
            typeText(page, f.id, textOf(length));
        }
        hideCatching();
        for (const Field& f : fields) {
            // Each field must come back whole, even at 4000 bytes, which savedValue's 8192-byte
            // buffer holds.
            EXPECT_EQ(savedValue(f.section, f.key), textOf(length))
                << f.key << ", " << length << " bytes";
        }
        endPlugin();
    }
}

}  // namespace
}  // namespace plugintest
