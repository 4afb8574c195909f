#include "plugin/prefs_hosting.h"

#include <cstring>

#include "boundary/bitmaps.h"
#include "boundary/host_request.h"
#include "boundary/host_text.h"
#include "conversation/contact_list.h"
#include "conversation/reply_queue.h"
#include "ui/prefs_dialog.h"

namespace {

// The name the host knows the page by.
constexpr char kPrefsPageName[] = "Tarvolen Parleymatic";
constexpr char kShortName[] = "Parlymatic";
constexpr char kDescription[] = "Auto responding with simplistic AI.";
constexpr std::int32_t kShow = 1;
constexpr std::int32_t kHide = 0;
constexpr std::int32_t kActionClose = 0;
constexpr std::int32_t kActionCancel = 2;

static_assert(sizeof kShortName <= sizeof PrefsShowRecord::shortName, "short name");
static_assert(sizeof kDescription <= sizeof PrefsShowRecord::description, "description");

// The page window, null while none exists.
HWND prefsPage = nullptr;
// False from "unload" to the next "load".
bool pagesAllowed = true;

void describePage(PrefsShowRecord& record) {
    std::memcpy(record.shortName, kShortName, sizeof kShortName);
    std::memcpy(record.description, kDescription, sizeof kDescription);
    record.bitmap = pageBitmap();
}

void sendDialogRecord(const char* request, HWND window) {
    DialogRecord record = {};
    record.size = sizeof record;
    record.window = window;
    sendToHost(request, &record);
}

// A committed page changes the switches and the rules: the toggle icons follow
// the switches, and replies composed before the change are dropped.
void onPageCommitted() {
    updateToggleIcon(Toggle::LogBot);
    updateToggleIcon(Toggle::SetResponses);
    dropQueuedReplies();
}

void createPage(const PrefsShowRecord& record) {
    prefsPage = createPrefsDialog(record.parent, onPageCommitted);
    if (prefsPage == nullptr) {
        return;
    }
    sendDialogRecord("dialogAdd", prefsPage);
    SetWindowPos(prefsPage, nullptr, record.x, record.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void showPage(const PrefsShowRecord& record) {
    if (prefsPage == nullptr) {
        if (!pagesAllowed) {
            return;
        }
        createPage(record);
        if (prefsPage == nullptr) {
            return;
        }
    }
    ShowWindow(prefsPage, SW_SHOW);
}

// The page is forgotten before the host hears of its removal: a host that
// sends "unload" from inside "dialogRemove" then finds no page to remove a
// second time.
void destroyPage() {
    HWND page = prefsPage;
    prefsPage = nullptr;
    sendDialogRecord("dialogRemove", page);
    DestroyWindow(page);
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
        destroyPage();
    }
}

void closePrefsPage() {
    if (prefsPage != nullptr) {
        destroyPage();
    }
    pagesAllowed = false;
}

void reopenPrefsPage() {
    pagesAllowed = true;
}
