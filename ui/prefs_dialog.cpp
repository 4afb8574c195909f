#include "ui/prefs_dialog.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "boundary/active_bot.h"
#include "boundary/plugin_module.h"
#include "boundary/resource.h"
#include "settings/settings_file.h"
#include "ui/dialog_text.h"
#include "ui/folder_picker.h"
#include "ui/reply_settings_dialog.h"

namespace {

// Bytes taken from each field: the folder list, prefix, suffix, a rule's
// phrase and response. Every field is taken whole, as the settings file reads
// every value whole, so that a visit of the page without edits gives back to
// the Bot what it showed.
constexpr std::size_t kFieldCut = std::string::npos;

// The page's message boxes: text and caption.
constexpr char kInvalidRuleText[] = "Invalid message or response!";
constexpr char kInvalidRuleCaption[] = "Bad setting";
constexpr char kNoSuchRuleText[] = "Item doesn't exist, so it can't be removed!";
constexpr char kNoSuchRuleCaption[] = "Bad choice";
// What the status shows when the page opens without a Bot.
constexpr char kStatusIrretrievable[] = "Status irretrievable .";
// The folder picker's title.
constexpr char kBrowseTitle[] = "Browse for Folder";

// "&Set": stores the rule on display (phrase, response, checked mode; mode 0
// when no mode is checked) and lists a new phrase. An empty phrase or response
// stores nothing and shows "Invalid message or response!" ("Bad setting").
void applySetResponse(HWND window);

// Checks each of the four mode buttons exactly when `mode` is its value; a mode
// outside 0-3 leaves all four unchecked.
void showMatchMode(HWND window, std::int32_t mode);

// Enable or disable every control of the set-response group or of the log group.
void enableSetResponseControls(HWND window, bool on);
void enableLogControls(HWND window, bool on);

struct ModeButton {
    int id;
    std::int32_t mode;
};

// In the order "&Set" looks for the checked one.
constexpr ModeButton kModeButtons[] = {
    {IDC_MODE_EXACT, ExactPhrase},
    {IDC_MODE_CONTAINS, ContainsPhrase},
    {IDC_MODE_ALL_WORDS, AllWords},
    {IDC_MODE_ANY_WORDS, AnyWords},
};

constexpr int kSetResponseGroup[] = {IDC_MODE_CONTAINS, IDC_MODE_ALL_WORDS, IDC_MODE_ANY_WORDS,
                                     IDC_MODE_EXACT,    IDC_PHRASE,         IDC_RESPONSE,
                                     IDC_SET,           IDC_REMOVE};
constexpr int kLogGroup[] = {IDC_FOLDERS, IDC_FOLDERS_LABEL, IDC_BROWSE, IDC_LOAD_ON_START,
                             IDC_RELOAD};

// Notification codes as the page receives them: a button's click and the
// phrase list's selection change.
constexpr WORD kClicked = BN_CLICKED;
constexpr WORD kSelectionChanged = CBN_SELCHANGE;

bool isChecked(HWND window, int id) {
    return IsDlgButtonChecked(window, id) == BST_CHECKED;
}

void setChecked(HWND window, int id, bool on) {
    CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED);
}

template <std::size_t N>
void enableControls(HWND window, const int (&ids)[N], bool on) {
    for (int id : ids) {
        EnableWindow(GetDlgItem(window, id), on ? TRUE : FALSE);
    }
}

HWND phraseList(HWND window) {
    return GetDlgItem(window, IDC_PHRASE);
}

// The hook the page was created with (its creation parameter).
PageCommitted commitHook(HWND window) {
    return reinterpret_cast<PageCommitted>(GetWindowLongPtrA(window, DWLP_USER));
}

void showStatus(HWND window) {
    Bot* const bot = activeBot();
    SetDlgItemTextA(window, IDC_STATUS, bot->statusText().c_str());
}

void showRule(HWND window, const SetResponse& rule) {
    SetDlgItemTextA(window, IDC_RESPONSE, rule.response.c_str());
    showMatchMode(window, rule.mode);
}

void initialise(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        setChecked(window, IDC_MODE_EXACT, true);
        SetDlgItemTextA(window, IDC_STATUS, kStatusIrretrievable);
        return;
    }
    SetDlgItemTextA(window, IDC_FOLDERS, bot->settings().logFolders.c_str());
    SetDlgItemTextA(window, IDC_APPEND, bot->settings().appendText.c_str());
    SetDlgItemTextA(window, IDC_PREPEND, bot->settings().prependText.c_str());
    setChecked(window, IDC_MODE_EXACT, true);
    showStatus(window);
    for (const auto& entry : bot->rules().all()) {
        SendMessageA(phraseList(window), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(entry.first.c_str()));
    }
    if (!bot->rules().all().empty()) {
        const SetResponse& first = bot->rules().all().begin()->second;
        SetDlgItemTextA(window, IDC_PHRASE, first.message.c_str());
        showRule(window, first);
    }
    setChecked(window, IDC_USE_LOGS, bot->settings().useLogs);
    setChecked(window, IDC_USE_SET_RESPONSES, bot->settings().useSetResponses);
    setChecked(window, IDC_LOAD_ON_START, bot->settings().loadOnStart);
    if (!bot->settings().useLogs) {
        enableLogControls(window, false);
    }
    if (!bot->settings().useSetResponses) {
        enableSetResponseControls(window, false);
    }
}

void browseForFolders(HWND window) {
    std::string folder;
    if (pickFolder(window, kBrowseTitle, folder)) {
        SetDlgItemTextA(window, IDC_FOLDERS, folder.c_str());
    }
}

void removeShownRule(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    const std::string phrase = controlText(window, IDC_PHRASE, kFieldCut);
    if (!bot->rules().remove(phrase)) {
        MessageBoxA(window, kNoSuchRuleText, kNoSuchRuleCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int item = findListItemExact(phraseList(window), phrase);
    if (item != CB_ERR) {
        SendMessageA(phraseList(window), CB_DELETESTRING, item, 0);
    }
    SetDlgItemTextA(window, IDC_RESPONSE, "");
    SetDlgItemTextA(window, IDC_PHRASE, "");
}

void resetCounters(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    bot->resetCounters();
    showStatus(window);
}

void reloadLogs(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    bot->settings().logFolders = controlText(window, IDC_FOLDERS, kFieldCut);
    bot->learned().loadLogs(bot->settings().logFolders);
    showStatus(window);
}

void showSelectedRule(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    HWND list = phraseList(window);
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) {
        return;
    }
    // The whole item: a phrase from the settings file may be longer than any
    // field of the page.
    const std::string phrase = listItemText(list, static_cast<int>(selected));
    if (!phrase.empty()) {
        showRule(window, bot->rules().responseFor(phrase));
    }
}

void onButtonClicked(HWND window, int id) {
    Bot* const bot = activeBot();
    switch (id) {
        case IDC_USE_LOGS:
            enableLogControls(window, isChecked(window, IDC_USE_LOGS));
            break;
        case IDC_USE_SET_RESPONSES:
            enableSetResponseControls(window, isChecked(window, IDC_USE_SET_RESPONSES));
            break;
        case IDC_LOAD_ON_START:
            if (bot != nullptr) {
                bot->settings().loadOnStart = isChecked(window, IDC_LOAD_ON_START);
            }
            break;
        default:
            break;
    }
}

void onCommand(HWND window, int id, WORD code) {
    switch (id) {
        case IDC_BROWSE:
            browseForFolders(window);
            break;
        case IDC_SET:
            applySetResponse(window);
            break;
        case IDC_REMOVE:
            removeShownRule(window);
            break;
        case IDC_RESET:
            resetCounters(window);
            break;
        case IDC_RELOAD:
            reloadLogs(window);
            break;
        case IDC_REPLY_SETTINGS:
            runReplySettingsDialog(window, commitHook(window));
            break;
        default:
            break;
    }
    if (code == kClicked) {
        onButtonClicked(window, id);
    } else if (code == kSelectionChanged) {
        // Whoever sent it, the list's selection is what is shown.
        showSelectedRule(window);
    }
}

// Hiding the page commits it: the rule on display, the folders, the switches
// and the texts reach the Bot; then the hosting layer's commit hook runs (the
// contact-list icons follow the switches and replies still waiting are
// dropped).
void commitPage(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    applySetResponse(window);
    bot->settings().logFolders = controlText(window, IDC_FOLDERS, kFieldCut);
    bot->settings().useLogs = isChecked(window, IDC_USE_LOGS);
    bot->settings().useSetResponses = isChecked(window, IDC_USE_SET_RESPONSES);
    bot->settings().appendText = controlText(window, IDC_APPEND, kFieldCut);
    bot->settings().prependText = controlText(window, IDC_PREPEND, kFieldCut);
    const PageCommitted onCommitted = commitHook(window);
    if (onCommitted != nullptr) {
        onCommitted();
    }
}

void applySetResponse(HWND window) {
    Bot* const bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    const std::string phrase = controlText(window, IDC_PHRASE, kFieldCut);
    const std::string response = controlText(window, IDC_RESPONSE, kFieldCut);
    std::int32_t mode = ExactPhrase;  // when no mode is checked
    for (const ModeButton& button : kModeButtons) {
        if (isChecked(window, button.id)) {
            mode = button.mode;
            break;
        }
    }
    const bool existed = bot->rules().all().count(phrase) != 0;
    if (!bot->rules().store(phrase, response, mode)) {
        MessageBoxA(window, kInvalidRuleText, kInvalidRuleCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!existed) {
        SendMessageA(phraseList(window), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(phrase.c_str()));
    }
}

void showMatchMode(HWND window, std::int32_t mode) {
    for (const ModeButton& button : kModeButtons) {
        setChecked(window, button.id, button.mode == mode);
    }
}

void enableSetResponseControls(HWND window, bool on) {
    enableControls(window, kSetResponseGroup, on);
}

void enableLogControls(HWND window, bool on) {
    enableControls(window, kLogGroup, on);
}

INT_PTR CALLBACK prefsDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            // The creation parameter carries the commit hook.
            SetWindowLongPtrA(window, DWLP_USER, lParam);
            initialise(window);
            break;
        case WM_SHOWWINDOW:
            if (wParam == FALSE) {
                commitPage(window);
            }
            break;
        case WM_COMMAND:
            onCommand(window, LOWORD(wParam), HIWORD(wParam));
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace

HWND createPrefsDialog(HWND parent, PageCommitted onCommitted) {
    return CreateDialogParamA(pluginModule(), MAKEINTRESOURCEA(IDD_PREFS), parent, prefsDialogProc,
                              reinterpret_cast<LPARAM>(onCommitted));
}
