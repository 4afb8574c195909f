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

void registerAlias() {
    EditAliasRecord record = {};
    record.size = sizeof record;
    record.aliasId = 0;
    record.alias = kAlias;
    record.callback = onAliasEvent;
    editAliasId = sendToHost("editAliasRegister", &record);
}

void requestContacts() {
    ContactEnumRecord record = {};
    record.size = sizeof record;
    record.connections = kAllConnections;
    record.connectionId = kAnyConnection;
    record.callback = onContactListEnumerate;
    sendToHost("contactlistEnumerate", &record);
}

void enableBroadcast() {
    BroadcastRecord record = {};
    record.size = sizeof record;
    record.broadcastId = 0;
    record.callback = onMessageBroadcast;
    broadcastId = sendToHost("messageBroadcastEnable", &record);
}

void unregisterAlias() {
    EditAliasRecord record = {};
    record.size = sizeof record;
    record.aliasId = editAliasId;
    sendToHost("editAliasUnregister", &record);
    editAliasId = -1;
}

void unregisterKeyboardAlias() {
    KeyboardAliasRecord record = {};
    record.size = sizeof record;
    record.aliasId = keyboardAliasId;
    sendToHost("keyboardAliasUnregister", &record);
    keyboardAliasId = -1;
}

void disableBroadcast() {
    BroadcastRecord record = {};
    record.size = sizeof record;
    record.broadcastId = broadcastId;
    sendToHost("messageBroadcastDisable", &record);
    broadcastId = -1;
}

void destroyBot() {
    // A Bot that never read a settings file ("load" without a directory) has
    // none to write: saving would create one with its initial values.
    if (!bot->settingsPath().empty()) {
        bot->saveSettings();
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
            bot->loadSettings(info->directory);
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
        registerAlias();
    }
    // The toggle entries show the Bot's switches; without a Bot there is
    // nothing for them to show or switch.
    if (bot != nullptr) {
        addContactListSection();
    }
    requestContacts();
    if (broadcastId == -1) {
        enableBroadcast();
    }
}

void stopPlugin() {
    if (hostSend == nullptr) {
        return;
    }
    removeContactListSection();
    unregisterAlias();
    unregisterKeyboardAlias();
    disableBroadcast();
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
