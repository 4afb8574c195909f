/*
 * Runs a modeless dialog that lists the active bot's newest journal entries, newest first.
 * openJournalWindow creates the dialog once and keeps its handle in a file-scope variable, which
 * WM_DESTROY clears; a second open only refreshes and raises the existing window. Each refresh
 * reads the journal tail again, writes a status line about what was and was not shown, and
 * rebuilds the list. While the journal is off, a button turns it on and refreshes.
 */
#include "ui/journal_window.h"

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <string>
#include <vector>

#include "boundary/active_bot.h"
#include "boundary/plugin_module.h"
#include "boundary/resource.h"
#include "engine/journal_entry.h"
#include "ui/journal_tail.h"

namespace {

// The most rows the window lists: the newest entries.
constexpr std::size_t kMostRows = 1000;

struct Column {
    const char* title;
    int width;  // pixels
};

constexpr Column kColumns[] = {
    {"Time", 125},
    {"Contact", 80},
    {"Their message", 140},
    {"What was sent", 160},
    {"Where it came from", 150},
};

constexpr char kJournalOff[] =
    "The journal is off, so the bot keeps no record of what it sends. Turn it on with the "
    "button below, or with \"Keep a journal\" in Reply settings.";
constexpr char kNoBot[] = "The plug-in is not running, so there is no journal to show.";

// The window, null while none is open.
HWND journalWindowHandle = nullptr;

// For example, plural(3, "line", "lines") gives "3 lines"; only a count of exactly 1 takes the
// singular.
std::string plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string inQuotes(const std::string& text) {
    return "\"" + escapeJournalText(text) + "\"";
}

// The three known sources get a readable description; any other source string is shown escaped, as
// it stands.
std::string sourceText(const JournalEntry& entry) {
    if (entry.source == "trigger") {
        return "trigger word " + inQuotes(entry.trigger);
    }
    if (entry.source == "rule") {
        return "rule " + inQuotes(entry.rule) + " (" + entry.mode + ")";
    }
    if (entry.source == "learned") {
        std::string text = "learned";
        if (!entry.file.empty()) {
            text += " from " + entry.file;  // a path, named as the journal holds it
        }
        // fileLine is optional; a missing or non-positive line number is left out.
        if (entry.fileLine && *entry.fileLine > 0) {
            text += " line " + std::to_string(*entry.fileLine);
        }
        return text;
    }
    return escapeJournalText(entry.source);
}

std::string sentText(const JournalEntry& entry) {
    std::string text;
    for (const JournalLine& line : entry.lines) {
        if (line.sent) {
            // Only lines marked sent appear, joined with " / ": sent "hi" and "bye" give "hi /
            // bye".
            text += (text.empty() ? "" : " / ") + escapeJournalText(line.text);
        }
    }
    if (entry.dropped) {
        // The one/many words carry the closing parenthesis, so 1 sent of 3 lines reads " (dropped
        // after 1 of 3 lines)".
        text += " (dropped after " + std::to_string(entry.sentCount()) + " of " +
                plural(entry.lines.size(), "line)", "lines)");
    }
    return text;
}

// The cell order must match kColumns: time, contact, message, sent text, source.
std::vector<std::string> rowCells(const JournalEntry& entry) {
    return {dateTimeText(entry.received), escapeJournalText(entry.contact),
            escapeJournalText(entry.message), sentText(entry), sourceText(entry)};
}

HWND listOf(HWND window) {
    return GetDlgItem(window, IDC_JOURNAL_LIST);
}

void addColumns(HWND list) {
    for (std::size_t i = 0; i < sizeof kColumns / sizeof kColumns[0]; ++i) {
        LVCOLUMNA column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(kColumns[i].title);
        column.cx = kColumns[i].width;
        // Each column is inserted at index i, so the list keeps kColumns' order.
        SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
}

void addRow(HWND list, int row, const JournalEntry& entry) {
    const std::vector<std::string> cells = rowCells(entry);
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(cells[0].c_str());
    // The first cell is inserted as the item itself. The later cells are then set on that row as
    // subitems, reusing the struct with only iSubItem and the text changed.
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    for (std::size_t i = 1; i < cells.size(); ++i) {
        item.iSubItem = static_cast<int>(i);
        item.pszText = const_cast<char*>(cells[i].c_str());
        SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    }
}

void fillRows(HWND window, const std::vector<JournalEntry>& entries) {
    HWND list = listOf(window);
    // Redrawing is off while the rows are replaced and turned back on at the end, so the list
    // repaints once.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int row = 0;
    // Entries arrive oldest first, so walking them in reverse puts the newest at row 0; at most
    // kMostRows rows are added.
    for (auto entry = entries.rbegin(); entry != entries.rend() && row < int(kMostRows);
         ++entry, ++row) {
        addRow(list, row, *entry);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

// What the rows are, and what was not shown and why.
std::string statusText(const JournalTail& tail, const std::string& path) {
    const std::size_t entries = tail.reading.entries.size();
    // With no file read and none unreadable, both files were missing, so the status says nothing
    // has been journalled yet.
    if (tail.reading.filesRead.empty() && tail.unreadable.empty()) {
        return "Nothing journalled yet: " + path + " begins with the next answered message.";
    }
    std::string text = plural(entries, "answered message", "answered messages") +
                       ", newest first, from " + path + ".";
    // `entries` counts every entry read, which can exceed the rows shown; that or a cut file means
    // older entries are absent from the list.
    if (tail.olderLeftOut || entries > kMostRows) {
        text += " Only the newest are shown; the older ones stay in the file.";
    }
    if (tail.reading.damagedLines > 0) {
        text += " " + plural(tail.reading.damagedLines, "damaged line", "damaged lines") +
                " skipped (cut short or edited).";
    }
    for (const std::string& file : tail.unreadable) {
        text += " " + file + " could not be read (another program may hold it open).";
    }
    return text;
}

void showJournal(HWND window) {
    const Bot* bot = activeBot();
    // Without an active bot the list is emptied and the turn-on button hidden, since there is no
    // setting to change.
    if (bot == nullptr) {
        SetDlgItemTextA(window, IDC_JOURNAL_STATUS, kNoBot);
        fillRows(window, {});
        ShowWindow(GetDlgItem(window, IDC_JOURNAL_TURN_ON), SW_HIDE);
        return;
    }
    const bool on = bot->settings().replyOptions.journal;
    const std::string path = journalPathBeside(bot->settings().filePath);
    const JournalTail tail = readJournalTail(path, kJournalTailBytes);
    const std::string status = statusText(tail, path);
    SetDlgItemTextA(window, IDC_JOURNAL_STATUS,
                    on ? status.c_str() : (std::string(kJournalOff) + " " + status).c_str());
    ShowWindow(GetDlgItem(window, IDC_JOURNAL_TURN_ON), on ? SW_HIDE : SW_SHOW);
    fillRows(window, tail.reading.entries);
}

void turnJournalOn(HWND window) {
    Bot* bot = activeBot();
    if (bot != nullptr) {
        // Only the in-memory setting changes here; the refresh that follows hides the button and
        // drops the "off" notice.
        bot->settings().replyOptions.journal = true;
    }
    showJournal(window);
}

void onCommand(HWND window, int id) {
    switch (id) {
        case IDCANCEL:
            // Destroying the modeless dialog sends WM_DESTROY, whose handler clears the stored
            // handle.
            DestroyWindow(window);
            break;
        case IDC_JOURNAL_REFRESH:
            showJournal(window);
            break;
        case IDC_JOURNAL_TURN_ON:
            turnJournalOn(window);
            break;
        default:
            break;
    }
}

void onInitDialog(HWND window) {
    addColumns(listOf(window));
    showJournal(window);
}

INT_PTR CALLBACK journalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            onInitDialog(window);
            return TRUE;
        case WM_COMMAND:
            onCommand(window, LOWORD(wParam));
            return TRUE;
        case WM_DESTROY:
            // Clearing the handle lets the next openJournalWindow create a fresh dialog.
            journalWindowHandle = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void openJournalWindow() {
    // An open window is refreshed and brought to the front instead of a second one being created.
    if (journalWindowHandle != nullptr) {
        showJournal(journalWindowHandle);
        ShowWindow(journalWindowHandle, SW_SHOWNORMAL);
        SetForegroundWindow(journalWindowHandle);
        return;
    }
    // Registers the list view class before the dialog template that holds one is created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    // The dialog has no owner window. If creation fails the handle stays null, so the next call
    // tries again.
    journalWindowHandle = CreateDialogParamA(pluginModule(), MAKEINTRESOURCEA(IDD_JOURNAL), nullptr,
                                             journalWindowProc, 0);
    if (journalWindowHandle != nullptr) {
        ShowWindow(journalWindowHandle, SW_SHOW);
    }
}

void closeJournalWindow() {
    // DestroyWindow sends WM_DESTROY, whose handler clears the handle.
    if (journalWindowHandle != nullptr) {
        DestroyWindow(journalWindowHandle);
    }
}
