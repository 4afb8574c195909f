#include "plugin/prefs_hosting.h"

#include <cstring>

#include "plugin/host_request.h"
#include "plugin/host_text.h"
#include "plugin/plugin_state.h"
#include "ui/prefs_dialog.h"
#include "ui/resource.h"

namespace {

constexpr char kShortName[] = "Parlymatic";
constexpr char kDescription[] = "Auto responding with simplistic AI.";
constexpr std::int32_t kShow = 1;
constexpr std::int32_t kHide = 0;
constexpr std::int32_t kActionClose = 0;
constexpr std::int32_t kActionCancel = 2;

static_assert(sizeof kShortName <= sizeof PrefsShowRecord::shortName, "short name");
static_assert(sizeof kDescription <= sizeof PrefsShowRecord::description, "description");

void describePage(PrefsShowRecord& record) {
    std::memcpy(record.shortName, kShortName, sizeof kShortName);
    std::memcpy(record.description, kDescription, sizeof kDescription);
    record.bitmap = bot != nullptr ? static_cast<HBITMAP>(bot->pageBitmap) : nullptr;
}

void sendDialogRecord(const char* request, HWND window) {
    DialogRecord record = {};
    record.size = sizeof record;
    record.window = window;
    sendToHost(request, &record);
}

void showPage(const PrefsShowRecord& record) {
    if (prefsPage == nullptr) {
        prefsPage = createPrefsPage(moduleHandle, IDD_PREFS, record.parent, prefsDialogProc);
        if (prefsPage == nullptr) {
            return;
        }
        SetWindowPos(prefsPage, nullptr, record.x, record.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(prefsPage, SW_SHOW);
}

}  // namespace

void announcePrefsPage() {
    PrefsInitRecord record = {};
    record.size = sizeof record;
    record.one = 1;
    record.pageName = kPrefsPageName;
    sendToHost("prefsInitialize", &record);
}

void prefsShow(PrefsShowRecord* record) {
    // Only this exact name, in this case, is our page.
    if (record == nullptr || !sameText(record->pageName, kPrefsPageName)) {
        return;
    }
    describePage(*record);
    if (record->show == kShow) {
        showPage(*record);
    } else if (record->show == kHide && prefsPage != nullptr) {
        ShowWindow(prefsPage, SW_HIDE);
    }
}

void prefsAction(PrefsActionRecord* record) {
    if (record == nullptr) {
        return;
    }
    if ((record->action == kActionClose || record->action == kActionCancel) &&
        prefsPage != nullptr) {
        destroyPrefsPage(prefsPage);
        prefsPage = nullptr;
    }
}

HWND createPrefsPage(HMODULE module, int templateId, HWND parent, DLGPROC procedure) {
    HWND page = CreateDialogParamA(module, MAKEINTRESOURCEA(templateId), parent, procedure, 0);
    if (page != nullptr) {
        sendDialogRecord("dialogAdd", page);
    }
    return page;
}

void destroyPrefsPage(HWND page) {
    sendDialogRecord("dialogRemove", page);
    DestroyWindow(page);
}
