#include "plugin/lifecycle.h"

#include <cstdint>
#include <cstring>

#include "boundary/active_bot.h"
#include "boundary/bitmaps.h"
#include "boundary/host_request.h"
#include "conversation/contact_list.h"
#include "conversation/contact_table.h"
#include "conversation/menu_alert.h"
#include "conversation/message_broadcast.h"
#include "conversation/reply_queue.h"
#include "plugin/alias.h"
#include "plugin/prefs_hosting.h"
#include "ui/journal_window.h"
#include "ui/reply_settings_dialog.h"

namespace {

constexpr char kPluginName[] = "Parleymatic Plugin";
constexpr char kCompany[] = "Tarvolen";
constexpr char kVersion[] = "1.0";
constexpr char kDescription[] =
    "This is a plugin for autoresponding based on your pattern of speaking.";
constexpr char kAlias[] = "/voq";
constexpr char kAllConnections[] = "all";
constexpr std::int32_t kAnyConnection = -1;

// Host registration identifiers; -1 means none.
std::int32_t editAliasId = -1;
std::int32_t keyboardAliasId = -1;  // nothing registers one; "stop" resets it
std::int32_t broadcastId = -1;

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

}  // namespace

void loadPlugin(PluginInfo* info) {
    // A record without its directory text is treated like no record: the
    // settings file cannot be located, so none is read (and none written). A
    // Bot from an earlier "load" is saved and replaced, never leaked.
    if (openActiveBot(info != nullptr ? info->directory : nullptr)) {
        loadPageBitmap();
    }
    reopenPrefsPage();
    if (info != nullptr) {
        fillIdentity(*info);
        connectHost(info->hostSend);
    }
}

void startPlugin() {
    loadToggleIcons();
    announcePrefsPage();
    if (editAliasId == -1) {
        editAliasId = sendEditAliasRecord("editAliasRegister", 0, kAlias, onAliasEvent);
    }
    // The toggle entries show the Bot's switches; without a Bot there is
    // nothing for them to show or switch.
    if (activeBot() != nullptr) {
        setJournalOpener(openJournalWindow);
        addContactListSection();
    }
    requestContacts();
    if (broadcastId == -1) {
        broadcastId = sendBroadcastRecord("messageBroadcastEnable", 0, onMessageBroadcast);
    }
}

void stopPlugin() {
    if (!hostConnected()) {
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
    closeActiveBot();
    stopSending();
    dropQueuedReplies();
    releaseBitmaps();
    closeJournalWindow();
    closeReplySettingsDialog();
    closePrefsPage();
    disconnectHost();
}
