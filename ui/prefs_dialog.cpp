#include "ui/prefs_dialog.h"

#include <string>

#include "conversation/contact_list.h"
#include "conversation/reply_queue.h"
#include "plugin/plugin_state.h"
#include "ui/dialog_text.h"
#include "ui/folder_picker.h"
#include "ui/resource.h"

namespace {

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

void showStatus(HWND window) {
    SetDlgItemTextA(window, IDC_STATUS, bot->statusText().c_str());
}

void showRule(HWND window, const SetResponse& rule) {
    SetDlgItemTextA(window, IDC_RESPONSE, rule.response.c_str());
    showMatchMode(window, rule.mode);
}

void initialise(HWND window) {
    if (bot == nullptr) {
        setChecked(window, IDC_MODE_EXACT, true);
        SetDlgItemTextA(window, IDC_STATUS, kStatusIrretrievable);
        return;
    }
    SetDlgItemTextA(window, IDC_FOLDERS, bot->logFolders().c_str());
    SetDlgItemTextA(window, IDC_APPEND, bot->appendText().c_str());
    SetDlgItemTextA(window, IDC_PREPEND, bot->prependText().c_str());
    setChecked(window, IDC_MODE_EXACT, true);
    showStatus(window);
    for (const auto& entry : bot->setResponses()) {
        SendMessageA(phraseList(window), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(entry.first.c_str()));
    }
    if (!bot->setResponses().empty()) {
        const SetResponse& first = bot->setResponses().begin()->second;
        SetDlgItemTextA(window, IDC_PHRASE, first.message.c_str());
        showRule(window, first);
    }
    setChecked(window, IDC_USE_LOGS, bot->useLogs());
    setChecked(window, IDC_USE_SET_RESPONSES, bot->useSetResponses());
    setChecked(window, IDC_LOAD_ON_START, bot->loadOnStart());
    if (!bot->useLogs()) {
        enableLogControls(window, false);
    }
    if (!bot->useSetResponses()) {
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
    if (bot == nullptr) {
        return;
    }
    const std::string phrase = controlText(window, IDC_PHRASE, kPhraseCut);
    if (!bot->removeSetResponse(phrase)) {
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
    if (bot == nullptr) {
        return;
    }
    bot->resetCounters();
    showStatus(window);
}

void reloadLogs(HWND window) {
    if (bot == nullptr) {
        return;
    }
    bot->setLogFolders(controlText(window, IDC_FOLDERS, kFolderListCut));
    bot->loadLogs();
    showStatus(window);
}

void showSelectedRule(HWND window) {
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
        showRule(window, bot->setResponseFor(phrase));
    }
}

void onButtonClicked(HWND window, int id) {
    switch (id) {
        case IDC_USE_LOGS:
            enableLogControls(window, isChecked(window, IDC_USE_LOGS));
            break;
        case IDC_USE_SET_RESPONSES:
            enableSetResponseControls(window, isChecked(window, IDC_USE_SET_RESPONSES));
            break;
        case IDC_LOAD_ON_START:
            if (bot != nullptr) {
                bot->setLoadOnStart(isChecked(window, IDC_LOAD_ON_START));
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
// and the texts reach the Bot, the contact-list icons follow the switches and
// replies still waiting are dropped.
void commitPage(HWND window) {
    if (bot == nullptr) {
        return;
    }
    applySetResponse(window);
    bot->setLogFolders(controlText(window, IDC_FOLDERS, kFolderListCut));
    bot->setUseLogs(isChecked(window, IDC_USE_LOGS));
    bot->setUseSetResponses(isChecked(window, IDC_USE_SET_RESPONSES));
    bot->setAppendText(controlText(window, IDC_APPEND, kAffixCut));
    bot->setPrependText(controlText(window, IDC_PREPEND, kAffixCut));
    updateToggleIcon("lb");
    updateToggleIcon("sr");
    clearReplyQueue();
}

}  // namespace

void applySetResponse(HWND window) {
    if (bot == nullptr) {
        return;
    }
    const std::string phrase = controlText(window, IDC_PHRASE, kPhraseCut);
    const std::string response = controlText(window, IDC_RESPONSE, kResponseCut);
    std::int32_t mode = ExactPhrase;  // when no mode is checked
    for (const ModeButton& button : kModeButtons) {
        if (isChecked(window, button.id)) {
            mode = button.mode;
            break;
        }
    }
    const bool existed = bot->setResponses().count(phrase) != 0;
    if (!bot->storeSetResponse(phrase, response, mode)) {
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
