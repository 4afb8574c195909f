#include "plugin/lifecycle.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "conversation/contact_list.h"
#include "conversation/contact_table.h"
#include "conversation/message_broadcast.h"
#include "conversation/reply_queue.h"
#include "plugin/alias.h"
#include "plugin/host_request.h"
#include "plugin/plugin_state.h"
#include "plugin/prefs_hosting.h"
#include "settings/settings_file.h"
#include "ui/resource.h"

namespace {

constexpr char kPluginName[] = "Parleymatic Plugin";
constexpr char kCompany[] = "Tarvolen";
constexpr char kVersion[] = "1.0";
constexpr char kDescription[] =
    "This is a plugin for autoresponding based on your pattern of speaking.";
constexpr char kAlias[] = "/voq";
constexpr char kAllConnections[] = "all";
constexpr std::int32_t kAnyConnection = -1;

template <std::size_t N, std::size_t M>
void writeText(char (&field)[N], const char (&text)[M]) {
    static_assert(M <= N, "the text does not fit its field");
    std::memcpy(field, text, M);
}

void fillIdentity(PluginInfo& info) {
    writeText(info.guid, kPluginGuid);
    writeText(info.name, kPluginName);
    writeText(info.company, kCompany);
    writeText(info.version, kVersion);
    writeText(info.description, kDescription);
}

HBITMAP loadBitmapResource(int id) {
    return LoadBitmapA(moduleHandle, MAKEINTRESOURCEA(id));
}

void deleteBitmap(HBITMAP& bitmap) {
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

// Registration and unregistration share the record; unregistering names the
// identifier and gives neither text nor callback.
int sendEditAliasRecord(const char* request, std::int32_t aliasId, const char* alias,
                        HostCallback callback) {
    EditAliasRecord record = {};
    record.size = sizeof record;
    record.aliasId = aliasId;
    record.alias = alias;
    record.callback = callback;
    return sendToHost(request, &record);
}

int sendBroadcastRecord(const char* request, std::int32_t id, HostCallback callback) {
    BroadcastRecord record = {};
    record.size = sizeof record;
    record.broadcastId = id;
    record.callback = callback;
    return sendToHost(request, &record);
}

void requestContacts() {
    ContactEnumRecord record = {};
    record.size = sizeof record;
    record.connections = kAllConnections;
    record.connectionId = kAnyConnection;
    record.callback = onContactListEnumerate;
    sendToHost("contactlistEnumerate", &record);
}

void unregisterKeyboardAlias() {
    KeyboardAliasRecord record = {};
    record.size = sizeof record;
    record.aliasId = keyboardAliasId;
    sendToHost("keyboardAliasUnregister", &record);
    keyboardAliasId = -1;
}

void destroyBot() {
    // A Bot that never read a settings file ("load" without a directory) has
    // none to write.
    if (!bot->settingsPath().empty()) {
        saveSettings(*bot);
    }
    HBITMAP page = static_cast<HBITMAP>(bot->pageBitmap);
    deleteBitmap(page);
    bot->pageBitmap = nullptr;
    delete bot;
    bot = nullptr;
}

void stopSendTimer() {
    if (sendTimerId != 0) {
        KillTimer(nullptr, sendTimerId);
        sendTimerId = 0;
    }
}

}  // namespace

void loadPlugin(PluginInfo* info) {
    bot = new (std::nothrow) Bot();
    if (bot != nullptr) {
        // A record without its directory text is treated like no record: the
        // settings file cannot be located, so none is read (and none written).
        if (info != nullptr && info->directory != nullptr) {
            loadSettings(*bot, info->directory);
            if (bot->loadOnStart()) {
                bot->loadLogs();
            }
        }
        bot->pageBitmap = loadBitmapResource(IDB_PAGE);
    }
    if (info != nullptr) {
        fillIdentity(*info);
        hostSend = info->hostSend;
    }
}

void startPlugin() {
    if (iconOn == nullptr) {
        iconOn = loadBitmapResource(IDB_TOGGLE_ON);
    }
    if (iconOff == nullptr) {
        iconOff = loadBitmapResource(IDB_TOGGLE_OFF);
    }
    announcePrefsPage();
    if (editAliasId == -1) {
        editAliasId = sendEditAliasRecord("editAliasRegister", 0, kAlias, onAliasEvent);
    }
    // The toggle entries show the Bot's switches; without a Bot there is
    // nothing for them to show or switch.
    if (bot != nullptr) {
        addContactListSection();
    }
    requestContacts();
    if (broadcastId == -1) {
        broadcastId = sendBroadcastRecord("messageBroadcastEnable", 0, onMessageBroadcast);
    }
}

void stopPlugin() {
    if (hostSend == nullptr) {
        return;
    }
    // Sent whatever the identifiers hold, -1 included.
    removeContactListSection();
    sendEditAliasRecord("editAliasUnregister", editAliasId, nullptr, nullptr);
    editAliasId = -1;
    unregisterKeyboardAlias();
    sendBroadcastRecord("messageBroadcastDisable", broadcastId, nullptr);
    broadcastId = -1;
}

void unloadPlugin() {
    if (bot != nullptr) {
        destroyBot();
    }
    stopSendTimer();
    clearReplyQueue();
    deleteBitmap(iconOn);
    deleteBitmap(iconOff);
    if (prefsPage != nullptr) {
        destroyPrefsPage(prefsPage);
        prefsPage = nullptr;
    }
    hostSend = nullptr;
}
