// The journal window, opened by the "Log Bot" entry's "What did the bot say?"
// through the stand-in host: its rows for a scripted conversation are
// `parley journal`'s entries, newest first; it reads both files of the
// rotation, again when opened again, skips what a torn or hand-edited file
// holds, reads a huge journal only at its end, names a locked one, offers to
// turn the journal on while it is off, and is gone after unload.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "boundary/resource.h"
#include "engine/journal_entry.h"
#include "engine/journal_file.h"
#include "host/message_pump.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 20000;
constexpr char kWindowCaption[] = "What did the bot say?";

using Row = std::vector<std::string>;  // time, contact, message, sent, source

// Reads one list-view cell into a 4096-character buffer with LVM_GETITEMTEXTA. The message returns
// how many characters it copied, so the resize trims the buffer to exactly the cell's text. Longer
// text would come back cut at the buffer's size.
std::string cellText(HWND list, int row, int column) {
    std::string text(4096, '\0');
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = &text[0];
    item.cchTextMax = static_cast<int>(text.size());
    const LRESULT length =
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Helpers that set the journal switch, deliver messages and wait for the replies, open the window
// through the "Log Bot" menu, and read the window's rows next to the companion tool's view of the
// same journal.
class JournalWindowTest : public PluginTest {
  protected:
    // The current file of the rotation; the tests get the older file from it with
    // olderJournalPath.
    std::string journalPath() const { return folder() + "\\" + kJournalFileName; }

    // Two set responses are configured, and the second answers with two lines, so one incoming
    // message yields two replies. "Reply Journal" goes in right after the first line that
    // settingsLines returns, then the plug-in is started.
    host::StandInHost& startJournalling(bool on) {
        std::vector<std::string> lines =
            settingsLines(1, {{"are you there", "ya, here", 2}, {"two", "one\\r\\ntwo", 1}});
        lines.insert(lines.begin() + 1, std::string("Reply Journal=") + (on ? "1" : "0"));
        writeSettings(lines);
        return startPlugin();
    }
    void deliver(const std::string& contact, const std::string& text, std::size_t replies) {
        // Counting what was already sent lets the wait target before + replies, however many
        // replies earlier steps produced. The ASSERT inside this void helper only returns from the
        // helper, not from the test.
        const std::size_t before = host().sent().size();
        host().deliverIncoming(kNetwork, kConnection, contact.c_str(), text.c_str());
        ASSERT_TRUE(host().waitForSent(before + replies, kWaitMs)) << text;
        host::pumpFor(100);
    }
    // Chooses "What did the bot say?" in the "Log Bot" entry's menu and
    // returns the window it opened.
    HWND openFromMenu() {
        // The entry whose data is "lb" is the one whose menu holds the journal item. A missing
        // entry is reported and gives nullptr, which the callers' ASSERT_NE stops on.
        const host::ListEntryState* logBot = host().entryWithData("lb");
        EXPECT_NE(logBot, nullptr);
        if (logBot == nullptr) {
            return nullptr;
        }
        const int id = logBot->id;
        const host::MenuOpenResult open = host().openMenu(id);
        // Exactly two items are expected, and the second opens the window. The menu is finished
        // and every item menu is destroyed even when the count is wrong, so no menu is left open.
        EXPECT_EQ(open.items.size(), 2u);
        if (open.items.size() == 2) {
            host().selectMenuItem(open.items[1]);
        }
        host().finishMenu(id, open.list);
        for (const host::MenuItemView& item : open.items) {
            host().destroyItemMenu(item);
        }
        // Pumping lets the dialog be created before it is looked up by the standard dialog class
        // and caption. Choosing the item again brings back this same window rather than a new one.
        host::pumpFor(50);
        return FindWindowA("#32770", kWindowCaption);
    }
    // Rows come back in list order, each with the five columns in the order of Row.
    static std::vector<Row> rows(HWND window) {
        HWND list = GetDlgItem(window, IDC_JOURNAL_LIST);
        std::vector<Row> result;
        const LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        for (int row = 0; row < count; ++row) {
            Row cells;
            for (int column = 0; column < 5; ++column) {
                cells.push_back(cellText(list, row, column));
            }
            result.push_back(cells);
        }
        return result;
    }
    // `parley journal --json` on this test's settings file.
    nlohmann::json companionJournal() {
        const std::vector<std::string> args = {"parley", "journal", "--json", "--settings",
                                               settingsPath()};
        // With allow_exceptions false, output that is not JSON yields a discarded value instead of
        // throwing. companionRowsNewestFirst turns that into no rows, and the comparison then
        // fails.
        return nlohmann::json::parse(runCompanion(args).out, nullptr, false);
    }
};

// A companion's entry as the window's row shows it.
Row rowOf(const nlohmann::json& entry) {
    // Only lines flagged sent join the sent column, with " / " between them. Sent lines "one" and
    // "two" give "one / two"; unsent lines are left out.
    std::string sent;
    for (const nlohmann::json& line : entry["lines"]) {
        if (line["sent"].get<bool>()) {
            sent += (sent.empty() ? "" : " / ") + line["text"].get<std::string>();
        }
    }
    const std::string source = entry["source"].get<std::string>();
    // A trigger source is shown with its trigger word, and a rule source with its rule and mode.
    // Any other source string is shown as it is.
    std::string where = source;
    if (source == "trigger") {
        where = "trigger word \"" + entry["trigger"].get<std::string>() + "\"";
    } else if (source == "rule") {
        where = "rule \"" + entry["rule"].get<std::string>() + "\" (" +
                entry["mode"].get<std::string>() + ")";
    }
    return {entry["time"].get<std::string>(), entry["contact"].get<std::string>(),
            entry["message"].get<std::string>(), sent, where};
}

std::vector<Row> companionRowsNewestFirst(const nlohmann::json& journal) {
    std::vector<Row> result;
    if (!journal.is_object()) {
        return result;
    }
    // Inserting each entry at the front reverses the companion's order. Entries a, b, c become
    // rows c, b, a.
    for (const nlohmann::json& entry : journal["entries"]) {
        result.insert(result.begin(), rowOf(entry));
    }
    return result;
}

// The third delivery gets two replies, so the newest row's sent column reads "one / two".
// Delivering again and reopening must give the same HWND with rows read anew: four rows, the
// newest from "owl". While the journal is on, the turn-on button is hidden.
TEST_F(JournalWindowTest, RowsAreTheCompanionsEntriesNewestFirstAndRefreshWhenOpenedAgain) {
    startJournalling(true);
    deliver("Blue Fox", "are you there?", 1);
    deliver("owl", "tarvolen", 1);
    deliver("pal", "say two things", 2);
    HWND window = openFromMenu();
    ASSERT_NE(window, nullptr);
    const std::vector<Row> first = rows(window);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first, companionRowsNewestFirst(companionJournal()));
    EXPECT_EQ(first[0][3], "one / two");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_JOURNAL_TURN_ON)));

    deliver("owl", "are you there", 1);
    EXPECT_EQ(openFromMenu(), window) << "one window, brought back";
    const std::vector<Row> second = rows(window);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second, companionRowsNewestFirst(companionJournal()));
    EXPECT_EQ(second[0][1], "owl");
}

// With the switch off, the status says so and the button shows. Clicking it hides the button and
// starts journalling, so the next reply appears after Refresh. The settings file holds "1" only
// after unload writes it.
TEST_F(JournalWindowTest, WhileTheJournalIsOffItsButtonTurnsItOn) {
    startJournalling(false);
    HWND window = openFromMenu();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(itemText(window, IDC_JOURNAL_STATUS).find("The journal is off"), std::string::npos)
        << itemText(window, IDC_JOURNAL_STATUS);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_JOURNAL_TURN_ON)));
    click(window, IDC_JOURNAL_TURN_ON);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, IDC_JOURNAL_TURN_ON)));
    deliver("owl", "are you there", 1);
    click(window, IDC_JOURNAL_REFRESH);
    EXPECT_EQ(rows(window).size(), 1u);
    host().unload();
    char saved[8] = {};
    GetPrivateProfileStringA("Tarvolen", "Reply Journal", "", saved, sizeof saved,
                             settingsPath().c_str());
    EXPECT_STREQ(saved, "1");
}

// Unload must destroy the window; after pumping, no dialog with the caption remains.
TEST_F(JournalWindowTest, IsClosedAtUnload) {
    startJournalling(true);
    ASSERT_NE(openFromMenu(), nullptr);
    host().unload();
    host::pumpFor(50);
    EXPECT_EQ(FindWindowA("#32770", kWindowCaption), nullptr);
}

// Hand-written journals: the window shows what `parley journal` reads, and
// says what it skipped or could not read.
struct FileCase {
    // Label for SCOPED_TRACE.
    const char* what;
    // Contents written to the older file of the rotation.
    std::string older;
    // Contents written to the current file.
    std::string newer;
    // How many rows the window must show.
    std::size_t rows;
    const char* said;  // part of the status line
};

// One complete journal line: tab-separated fields for the time, contact and message, a trigger
// source, one sent line and the end marker, ended by "\n".
std::string entryLine(const char* time, const char* contact, const char* message) {
    return std::string(time) + "\tto=" + contact + "\tnetwork=N\tmessage=" + message +
           "\tsource=trigger\ttrigger=tarvolen\tsent=10:00:00.000 hi\tend=sent 1/1\n";
}

// A torn file keeps 30 bytes of the third entry, so only two entries read and one line is skipped.
// A line holding only "to=nobody" is skipped too. An entry ending in CR LF still reads. Generated
// bytes must show no rows, and empty files show zero.
TEST_F(JournalWindowTest, TornEditedAndBinaryJournalsShowWhatReads) {
    const std::string a = entryLine("2026-12-01 10:00:00", "ann", "one");
    const std::string b = entryLine("2026-12-02 10:00:00", "bob", "two");
    const std::string c = entryLine("2026-12-03 10:00:00", "cy", "three");
    std::string binary;
    for (int i = 0; i < 3000; ++i) {
        binary.push_back(static_cast<char>((i * 37) % 256));
    }
    const FileCase cases[] = {
        {"both files of the rotation", a + b, c, 3, "3 answered messages"},
        {"a torn last entry", a, b + c.substr(0, 30), 2, "1 damaged line skipped"},
        {"an edited line", a + "to=nobody\n", b, 2, "1 damaged line skipped"},
        {"CR LF line ends", "", b.substr(0, b.size() - 1) + "\r\n", 1, "1 answered message"},
        {"binary", "", binary, 0, "damaged line"},
        {"empty files", "", "", 0, "0 answered messages"},
    };
    // The plug-in starts once. Each case rewrites both files and reopens the same window, and
    // reopening rereads the files.
    startJournalling(true);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileText(olderJournalPath(journalPath()), c.older);
        writeFileText(journalPath(), c.newer);
        HWND window = openFromMenu();
        ASSERT_NE(window, nullptr);
        const std::vector<Row> shown = rows(window);
        EXPECT_EQ(shown.size(), c.rows);
        EXPECT_EQ(shown, companionRowsNewestFirst(companionJournal()));
        EXPECT_NE(itemText(window, IDC_JOURNAL_STATUS).find(c.said), std::string::npos)
            << itemText(window, IDC_JOURNAL_STATUS);
    }
}

// A journal of a gigabyte (sparse, its entries at the end) is read only at
// its end: the newest entries show.
TEST_F(JournalWindowTest, AGigabyteJournalShowsItsNewestEntries) {
    startJournalling(true);
    // CREATE_ALWAYS truncates any journal the start left behind. Moving the pointer to 1 GiB
    // before writing puts the entries after a gigabyte gap.
    HANDLE file = CreateFileA(journalPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end = {};
    end.QuadPart = 1024LL * 1024 * 1024;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    // The leading "\n" starts the first entry on a fresh line, whatever the gap ends with.
    const std::string tail = "\n" + entryLine("2026-12-01 10:00:00", "ann", "one") +
                             entryLine("2026-12-02 10:00:00", "bob", "two");
    DWORD written = 0;
    WriteFile(file, tail.data(), static_cast<DWORD>(tail.size()), &written, nullptr);
    CloseHandle(file);
    HWND window = openFromMenu();
    ASSERT_NE(window, nullptr);
    const std::vector<Row> shown = rows(window);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0][1], "bob");
    EXPECT_NE(itemText(window, IDC_JOURNAL_STATUS).find("Only the newest are shown"),
              std::string::npos)
        << itemText(window, IDC_JOURNAL_STATUS);
}

TEST_F(JournalWindowTest, ALockedJournalIsNamed) {
    startJournalling(true);
    writeFileText(journalPath(), entryLine("2026-12-01 10:00:00", "ann", "one"));
    // Share mode 0 makes every other open of the file fail while this handle lives. The window is
    // opened under the lock, and the lock is released only afterwards.
    const HANDLE lock = CreateFileA(journalPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    HWND window = openFromMenu();
    CloseHandle(lock);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(rows(window).empty());
    EXPECT_NE(itemText(window, IDC_JOURNAL_STATUS).find("could not be read"), std::string::npos)
        << itemText(window, IDC_JOURNAL_STATUS);
}

}  // namespace
}  // namespace plugintest
