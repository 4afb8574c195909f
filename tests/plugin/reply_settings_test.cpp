// The reply settings dialog, opened from the preference page's "Reply
// settings..." button inside the stand-in host and driven by its controls:
// what OK takes reaches the Bot at once and the settings file at unload;
// Cancel, Escape and the close box change nothing; a value out of range is
// refused with the sentence the companion's check gives for it, its field
// focused.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "boundary/resource.h"
#include "cli/settings_review.h"
#include "host/message_pump.h"
#include "support/dialog_driver.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// Caption that driveDialog looks for to find the reply settings dialog once the page's button has
// been clicked.
constexpr char kCaption[] = "Reply settings";
// Section of the settings file that every key read here lives in.
constexpr char kMain[] = "Tarvolen";
// Default handed to GetPrivateProfileStringA, so a key absent from the file reads as this text and
// not as an empty value; cases expect it where nothing should have been saved.
constexpr char kMissing[] = "<missing>";
// Upper bound, in milliseconds, for waiting on a dialog to close or on a reply to be sent.
constexpr int kWaitMs = 15000;

// What a user does in the dialog before closing it.
using Edit = std::function<void(HWND dialog)>;

// Builders that turn a control id and text into an Edit, so the cases below can be written as
// data.
Edit typing(int id, const std::string& text) {
    return [id, text](HWND dialog) { typeText(dialog, id, text); };
}
Edit clicking(int id) {
    return [id](HWND dialog) { click(dialog, id); };
}
// Runs `first` and then `second` on the same dialog. The order matters: the Min Score field is
// disabled under rule 0, so the rule must be clicked before the score is typed.
Edit both(Edit first, Edit second) {
    return [first, second](HWND dialog) {
        first(dialog);
        second(dialog);
    };
}

// Each test writes a settings file, starts the plug-in and shows its preference page before any
// dialog is driven.
class ReplySettingsTest : public PluginTest {
  protected:
    // Returns the page dialog, or null if the host made none, which is why every caller asserts on
    // it.
    HWND openPage(const std::vector<std::string>& settings) {
        writeSettings(settings);
        startPlugin();
        // A loop that restarts the plug-in must let savedValue unload it again.
        unloaded_ = false;
        host().showPrefs(kPageName, 1, 0, 0);
        // "#32770" is the standard Windows dialog class; this finds the first such child under the
        // host's preferences parent, which is the page.
        return FindWindowExA(host().prefsParent(), nullptr, "#32770", nullptr);
    }
    // Opens the dialog from the page, makes the edit, then runs `close`.
    DialogVisit visit(HWND page, const Edit& edit,
                      const std::function<void(HWND, DialogVisit&)>& close) {
        // The opener clicks "Reply settings..." on the page, and the body runs inside the opened
        // dialog with the caller's edit and close steps.
        return driveDialog(
            kCaption, [page] { click(page, IDC_REPLY_SETTINGS); },
            [&](HWND dialog, DialogVisit& visit) {
                edit(dialog);
                close(dialog, visit);
                // Waits up to kWaitMs for the dialog to go away, so the visit returns only after
                // it has closed.
                waitClosed(dialog, kWaitMs);
            });
    }
    // "unload" (once) and the value the settings file then holds for `key`.
    std::string savedValue(const char* key) {
        // The first call unloads, which writes the file. Later calls in the same test only read
        // it, so several keys can be checked after one unload.
        if (!unloaded_) {
            host().unload();
            unloaded_ = true;
        }
        // 16384 characters leave room for the 10,000-character ignore list; the returned length
        // excludes the terminator and trims the buffer to the value.
        std::string value(16384, '\0');
        const DWORD length = GetPrivateProfileStringA(kMain, key, kMissing, &value[0], value.size(),
                                                      settingsPath().c_str());
        value.resize(length);
        return value;
    }

  private:
    // Whether savedValue has already unloaded the plug-in since openPage last started it.
    bool unloaded_ = false;
};

void pressOk(HWND dialog, DialogVisit&) {
    // Posts the same WM_COMMAND the OK button sends and returns at once; visit's waitClosed then
    // waits for the dialog to act on it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

// --- OK: each setting reaches the file ---------------------------------------

struct SetCase {
    // Trace label shown when the case fails.
    const char* what;
    Edit edit;
    const char* key;
    // Expected text of `key` after unload, or kMissing when the key must not appear at all.
    const char* saved;
};

// Each case gets its own plug-in with a fresh settings file and ends it, so one case's saved value
// cannot show up in the next.
TEST_F(ReplySettingsTest, OkTakesEachSettingAndUnloadSavesIt) {
    const SetCase cases[] = {
        {"rule 1", clicking(IDC_RS_CHOICE_WEIGHTS), "Selection", "1"},
        {"rule 2", clicking(IDC_RS_CHOICE_GRAMS), "Selection", "2"},
        {"rule 0 again", clicking(IDC_RS_CHOICE_FIRST), "Selection", kMissing},
        {"min score under rule 1",
         both(clicking(IDC_RS_CHOICE_WEIGHTS), typing(IDC_RS_MIN_SCORE, "20")), "Min Score", "20"},
        {"min score, disabled under rule 0, is not taken", typing(IDC_RS_MIN_SCORE, "abc"),
         "Min Score", kMissing},
        {"min shared words", typing(IDC_RS_MIN_SHARED, "3"), "Min Shared Words", "3"},
        {"blanks around a number", typing(IDC_RS_MIN_SHARED, " 4 "), "Min Shared Words", "4"},
        {"own log only", clicking(IDC_RS_OWN_LOG), "Learn Across Contacts", "0"},
        {"ignore list", typing(IDC_RS_IGNORE, "bob;carol"), "Ignore Contacts", "bob;carol"},
        {"replies per contact", typing(IDC_RS_MAX_REPLIES, "5"), "Max Replies Per Contact", "5"},
        {"reply window", typing(IDC_RS_WINDOW, "30"), "Reply Window", "30"},
        {"journal on", clicking(IDC_RS_JOURNAL), "Reply Journal", "1"},
        {"journal size", typing(IDC_RS_JOURNAL_SIZE, "8192"), "Journal Size", "8192"},
        {"largest journal size", typing(IDC_RS_JOURNAL_SIZE, "1073741824"), "Journal Size",
         "1073741824"},
        {"repeats learned once", clicking(IDC_RS_SKIP_REPEATS), "Skip Repeats", "1"},
    };
    // One page per case: the dialog is opened, edited, closed with OK, and then the file is read
    // after unload.
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.what);
        HWND page = openPage(settingsLines(1, {}));
        ASSERT_NE(page, nullptr);
        const DialogVisit seen = visit(page, c.edit, pressOk);
        EXPECT_TRUE(seen.found);
        EXPECT_FALSE(seen.refusal.has_value());
        EXPECT_EQ(savedValue(c.key), c.saved);
        endPlugin();
    }
}

TEST_F(ReplySettingsTest, EnterPressesOk) {
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    visit(page, typing(IDC_RS_WINDOW, "45"), [](HWND dialog, DialogVisit&) {
        // WM_NEXTDLGCTL with lParam TRUE moves focus to the given control handle, so Enter is
        // pressed while the Reply Window edit holds focus.
        SendMessageA(dialog, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDC_RS_WINDOW)), TRUE);
        pressKey(dialog, VK_RETURN);
    });
    EXPECT_EQ(savedValue("Reply Window"), "45");
}

// The dialog shows the Bot's values and writes the labels of the key table.
TEST_F(ReplySettingsTest, ShowsTheBotsValuesUnderTheTablesLabels) {
    // Reply Window, Reply Journal and Max Replies are not in this file, so the dialog shows the
    // values the Bot holds without them.
    HWND page = openPage({"[Tarvolen]", "Selection=2", "Min Score=35", "Learn Across Contacts=0",
                          "Ignore Contacts=x;y", "Journal Size=65536", "Skip Repeats=1"});
    ASSERT_NE(page, nullptr);
    visit(
        page,
        [](HWND dialog) {
            // Selection=2 appears as the third radio button, the one for rule 2.
            EXPECT_TRUE(isChecked(dialog, IDC_RS_CHOICE_GRAMS));
            EXPECT_FALSE(isChecked(dialog, IDC_RS_CHOICE_FIRST));
            EXPECT_EQ(itemText(dialog, IDC_RS_MIN_SCORE), "35");
            EXPECT_TRUE(isEnabled(dialog, IDC_RS_MIN_SCORE));
            // The box is checked because the file has Learn Across Contacts=0, so the check means
            // the opposite of that key.
            EXPECT_TRUE(isChecked(dialog, IDC_RS_OWN_LOG));
            EXPECT_EQ(itemText(dialog, IDC_RS_OWN_LOG),
                      "Answer each contact only from their own &log");
            EXPECT_EQ(itemText(dialog, IDC_RS_IGNORE), "x;y");
            // Reply Window is absent from the file, yet the field shows 10.
            EXPECT_EQ(itemText(dialog, IDC_RS_WINDOW), "10");
            EXPECT_EQ(itemText(dialog, IDC_RS_JOURNAL_SIZE), "65536");
            EXPECT_FALSE(isChecked(dialog, IDC_RS_JOURNAL));
            EXPECT_TRUE(isChecked(dialog, IDC_RS_SKIP_REPEATS));
            EXPECT_EQ(itemText(dialog, IDC_RS_SKIP_REPEATS),
                      "Learn a repeated e&xchange once (at the next load of the logs)");
            // Under rule 0 the score field has nothing to say.
            click(dialog, IDC_RS_CHOICE_FIRST);
            EXPECT_FALSE(isEnabled(dialog, IDC_RS_MIN_SCORE));
            // Defaults are the table's.
            click(dialog, IDC_RS_DEFAULTS);
            // Defaults replace every field, including those that came from the file, such as the
            // journal size of 65536.
            EXPECT_EQ(itemText(dialog, IDC_RS_JOURNAL_SIZE), "1048576");
            EXPECT_EQ(itemText(dialog, IDC_RS_IGNORE), "");
            EXPECT_FALSE(isChecked(dialog, IDC_RS_OWN_LOG));
            EXPECT_FALSE(isChecked(dialog, IDC_RS_SKIP_REPEATS));
        },
        [](HWND dialog, DialogVisit&) {
            // Cancel, so nothing of what the checks clicked is taken.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        });
}

// OK takes the values at once, as a committed page does: the queued reply is
// dropped and an ignored contact gets no answer.
TEST_F(ReplySettingsTest, OkTakesTheValuesIntoTheBotAtOnce) {
    // One rule, "hello" answered with "hi there".
    HWND page = openPage(settingsLines(1000, {{"hello", "hi there", 0}}));
    ASSERT_NE(page, nullptr);
    const std::size_t before = host().sent().size();
    // Alice's message is delivered before the dialog opens, so her reply is still waiting when OK
    // is pressed.
    host().deliverIncoming(kNetwork, kConnection, "alice", "hello");
    visit(page, typing(IDC_RS_IGNORE, "bob"), pressOk);
    host().deliverIncoming(kNetwork, kConnection, "bob", "hello");
    host().deliverIncoming(kNetwork, kConnection, "carol", "hello");
    // Waits for one send past the count taken before the messages.
    ASSERT_TRUE(host().waitForSent(before + 1, kWaitMs));
    // Keeps the messages flowing for three more seconds so that any late reply, to alice or bob,
    // would be counted.
    host::pumpFor(3000);
    ASSERT_EQ(host().sent().size(), before + 1) << "alice's queued reply dropped, bob ignored";
    EXPECT_EQ(host().sent()[before].contact.value_or(""), "carol");
}

// --- Cancel: nothing changes -------------------------------------------------

struct CloseCase {
    // Trace label shown when the case fails.
    const char* what;
    // How the dialog is closed without OK.
    std::function<void(HWND, DialogVisit&)> close;
};

// Each way of closing gets its own plug-in, and the file is read right after unload.
TEST_F(ReplySettingsTest, CancelEscapeAndTheCloseBoxChangeNothing) {
    const std::vector<std::string> settings = {"[Tarvolen]",
                                               "Selection=1",
                                               "Min Score=20",
                                               "Min Shared Words=2",
                                               "Learn Across Contacts=0",
                                               "Ignore Contacts=zed",
                                               "Max Replies Per Contact=4",
                                               "Reply Window=15",
                                               "Reply Journal=1",
                                               "Journal Size=8192",
                                               "Skip Repeats=1"};
    // Changes every field away from the value in `settings`, so any field taken by mistake would
    // show in the file.
    const Edit everything = [](HWND dialog) {
        click(dialog, IDC_RS_CHOICE_GRAMS);
        typeText(dialog, IDC_RS_MIN_SCORE, "90");
        typeText(dialog, IDC_RS_MIN_SHARED, "9");
        click(dialog, IDC_RS_OWN_LOG);
        typeText(dialog, IDC_RS_IGNORE, "a;b");
        typeText(dialog, IDC_RS_MAX_REPLIES, "99");
        typeText(dialog, IDC_RS_WINDOW, "99");
        click(dialog, IDC_RS_JOURNAL);
        typeText(dialog, IDC_RS_JOURNAL_SIZE, "9999");
        click(dialog, IDC_RS_SKIP_REPEATS);
    };
    const CloseCase cases[] = {
        {"Cancel", [](HWND d, DialogVisit&) { click(d, IDCANCEL); }},
        {"Escape", [](HWND d, DialogVisit&) { pressKey(d, VK_ESCAPE); }},
        {"close box", [](HWND d, DialogVisit&) { PostMessageA(d, WM_CLOSE, 0, 0); }},
    };
    // The values from `settings` that must survive unchanged, key by key.
    const std::vector<std::pair<const char*, const char*>> kept = {
        {"Selection", "1"},         {"Min Score", "20"},
        {"Min Shared Words", "2"},  {"Learn Across Contacts", "0"},
        {"Ignore Contacts", "zed"}, {"Max Replies Per Contact", "4"},
        {"Reply Window", "15"},     {"Reply Journal", "1"},
        {"Journal Size", "8192"},   {"Skip Repeats", "1"}};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        HWND page = openPage(settings);
        ASSERT_NE(page, nullptr);
        const DialogVisit seen = visit(page, everything, c.close);
        EXPECT_TRUE(seen.found);
        // Unloads directly, because the values are read here with a short buffer and not through
        // savedValue.
        host().unload();
        for (const auto& [key, value] : kept) {
            // 64 characters hold every value in `kept`.
            char text[64] = {};
            GetPrivateProfileStringA(kMain, key, kMissing, text, sizeof text,
                                     settingsPath().c_str());
            EXPECT_STREQ(text, value) << key;
        }
        endPlugin();
    }
}

// --- bad values: refused with the check's sentence ---------------------------

struct BadCase {
    const char* key;
    int field;
    std::string typed;
    bool underRule1;  // Min Score is asked for only under rules 1 and 2
};

// The sentence `parley check` gives for `key=typed` in a settings file,
// without what the load uses instead.
std::string checkSentence(const std::string& folder, const char* key, const std::string& typed) {
    const std::string path = folder + "\\check.ini";
    writeFileText(path, iniText({"[Tarvolen]", std::string(key) + "=" + typed}));
    for (const SettingsFinding& finding : reviewSettings(path, folder)) {
        if (finding.key == key) {
            const std::string line = findingLine(finding);
            return line.substr(0, line.find("; using"));
        }
    }
    return "<no finding>";
}

// One page serves every case; each visit opens the dialog anew from the page's button.
TEST_F(ReplySettingsTest, AValueOutOfRangeIsRefusedWithTheChecksSentenceAndItsFieldFocused) {
    const BadCase cases[] = {
        {"Min Shared Words", IDC_RS_MIN_SHARED, "abc", false},
        {"Min Shared Words", IDC_RS_MIN_SHARED, "-3", false},
        {"Min Shared Words", IDC_RS_MIN_SHARED, "1001", false},
        {"Min Shared Words", IDC_RS_MIN_SHARED, "99999999999999999999999", false},
        {"Min Score", IDC_RS_MIN_SCORE, "101", true},
        {"Min Score", IDC_RS_MIN_SCORE, "2.5", true},
        {"Max Replies Per Contact", IDC_RS_MAX_REPLIES, "1000001", false},
        {"Reply Window", IDC_RS_WINDOW, "-1", false},
        {"Reply Window", IDC_RS_WINDOW, "ten", false},
        {"Journal Size", IDC_RS_JOURNAL_SIZE, "100", false},
        {"Journal Size", IDC_RS_JOURNAL_SIZE, "4294967296", false},
    };
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    for (const BadCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.typed);
        // Min Score is only enabled under rules 1 and 2, so those cases click rule 1 before
        // typing.
        const Edit edit = c.underRule1
                              ? both(clicking(IDC_RS_CHOICE_WEIGHTS), typing(c.field, c.typed))
                              : typing(c.field, c.typed);
        const DialogVisit seen = visit(page, edit, [](HWND dialog, DialogVisit& v) {
            // OK is pressed, and the refusal's caption, texts and the focused control are recorded
            // into the visit.
            pressOkCatchingRefusal(dialog, v);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "a refusal keeps the dialog open";
            // After a refusal the dialog stays open, so Cancel is what closes it.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
        });
        ASSERT_TRUE(seen.refusal.has_value());
        EXPECT_EQ(seen.refusal->caption, "Bad setting");
        const std::string sentence = checkSentence(folder(), c.key, c.typed);
        // The message box must carry exactly one text: the check's sentence for the same value.
        EXPECT_EQ(seen.refusal->texts, std::vector<std::string>{sentence});
        // Compared by control id, so focus must land on the field that held the bad value.
        EXPECT_EQ(seen.focusedAfterRefusal, c.field);
    }
    // Nothing of any refused dialog was taken.
    for (const BadCase& c : cases) {
        EXPECT_EQ(savedValue(c.key), kMissing) << c.key;
    }
}

TEST_F(ReplySettingsTest, EmptyFieldsAreRefused) {
    struct Case {
        int field;
        std::string typed;
        std::string sentence;
    };
    // The sentences are spelled out here, with the ranges 0 to 1000 and 4096 to 1073741824, and
    // are not taken from the check.
    const Case cases[] = {
        {IDC_RS_MIN_SHARED, "", "Min Shared Words: \"\" is not a whole number from 0 to 1000"},
        {IDC_RS_JOURNAL_SIZE, "",
         "Journal Size: \"\" is not a whole number from 4096 to 1073741824"},
    };
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const DialogVisit seen =
            visit(page, typing(c.field, c.typed), [](HWND dialog, DialogVisit& v) {
                pressOkCatchingRefusal(dialog, v);
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            });
        ASSERT_TRUE(seen.refusal.has_value());
        EXPECT_EQ(seen.refusal->texts, std::vector<std::string>{c.sentence});
        EXPECT_EQ(seen.focusedAfterRefusal, c.field);
    }
}

// A long ignore list (10,000 characters) is taken whole and saved whole: the
// settings file keeps a value of any length.
TEST_F(ReplySettingsTest, ALongIgnoreListIsTakenAndSavedWhole) {
    std::string list;
    // Appends "contact0", ";contact1" and so on until the list reaches at least 10,000 characters;
    // the last name may push it a few characters past that.
    for (int n = 0; list.size() < 10000; ++n) {
        list += (list.empty() ? "" : ";") + std::string("contact") + std::to_string(n);
    }
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    visit(page, typing(IDC_RS_IGNORE, list), pressOk);
    // savedValue's 16384-character buffer lets the whole list come back and be compared.
    EXPECT_EQ(savedValue("Ignore Contacts"), list);
}

// Access keys: each one of the dialog's labels and buttons is used once.
TEST_F(ReplySettingsTest, AccessKeysAreDistinct) {
    HWND page = openPage(settingsLines(1, {}));
    ASSERT_NE(page, nullptr);
    visit(
        page,
        [](HWND dialog) {
            std::string keys;
            // Walks the dialog's direct children in Z order, so labels, buttons and check boxes
            // are all visited.
            for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                // Texts longer than 255 characters are cut, which cannot hide an '&' that comes
                // early in the text.
                char text[256] = {};
                GetWindowTextA(child, text, sizeof text);
                const char* amp = strchr(text, '&');
                // An '&' at the very end marks no key and is skipped.
                if (amp != nullptr && amp[1] != '\0') {
                    // Lowered so that "&Log" and "&log" count as the same key.
                    const char key = static_cast<char>(tolower(amp[1]));
                    EXPECT_EQ(keys.find(key), std::string::npos) << text;
                    keys += key;
                }
            }
        },
        [](HWND dialog, DialogVisit&) { pressKey(dialog, VK_ESCAPE); });
}

}  // namespace
}  // namespace plugintest
