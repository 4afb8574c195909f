// The stand-in host: the host side of the plug-in interface, for the plug-in
// tests and for parley-host.exe.
//
// It loads a plug-in DLL, hands it a PluginInfo record at "load", answers every
// request that arrives through HostSend as a messenger would (registration ids,
// contact-list sections and entries, the contact enumeration, message delivery
// with the broadcast of the sent message back as "outgoing", tray alerts, the
// preference page's dialogs) and drives the plug-in's callbacks on request:
// incoming messages, double clicks, menus, alerts, aliases and the preference
// page. Every request and every event it sends is journalled with a copy of its
// record and a timestamp. The answers and the journal are in requests.cpp, the
// events the host drives in stand_in_host.cpp.
//
// Threads: used from one thread, the thread whose message loop
// (pumpFor/pumpUntil) runs the plug-ins' timers. HostSend carries no context
// argument, so each host gives its plug-in an entry of its own from a small
// fixed table: up to two hosts, each with its own plug-in DLL (two copies of
// the file under different paths), live side by side in one process. A host
// constructed while both entries are taken takes over the second one.
// crossWith() joins two such hosts, as two users each running the plug-in and
// writing to each other.
//
// Memory: records the host builds live in the host; blocks the plug-in hands
// over stay the plug-in's and are only recorded in ledger() until handed back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/block_ledger.h"
#include "host/interface_layout.h"
#include "host/plugin_library.h"
#include "host/record_access.h"
#include "host/record_builder.h"

namespace host {

// The size of a request's record, as the host's request table gives it; 0 for
// a request the host does not know.
std::size_t requestRecordSize(const char* request);

using OptText = std::optional<std::string>;

// One request the plug-in made, or one event the host sent it.
struct JournalEntry {
    enum class Direction { Request, Event };
    Direction direction = Direction::Request;
    std::string name;  // request or event name; "(null)" for a null name
    OptText guid;      // first argument of a request
    bool nullRecord = false;
    RecordCopy record;  // the record's bytes, as many as the interface gives its size
    std::map<std::size_t, OptText> texts;  // the record's text fields, by offset
    RecordCopy icon;                       // list requests: the ListIconRecord at offset 8
    std::vector<std::uint32_t> iconBitmaps;
    std::vector<std::int32_t> iconRect;
    RecordCopy menu;      // "listAddEntry": the MenuEntryRecord at offset 176
    RecordCopy menuLink;  // and its MenuLinkData
    OptText menuLinkText;
    int result = 0;
    double atMs = 0;

    bool isRequest() const { return direction == Direction::Request; }
    // The text at offset, or nullopt when the field is null or not a text field.
    OptText text(std::size_t offset) const;
};

// A message delivered through "messageSend".
struct SentMessage {
    OptText network, contact, kind, text;
    std::int32_t connection = 0;
    double atMs = 0;
};

// A contact the host's contact list holds; any field may be null.
struct HostContact {
    OptText network, contactName, mappedName;
};

struct ListEntryState {
    int id = -1;
    int section = -1;
    int parent = -1;
    bool isSection = false;
    OptText text1, text2;
    OptText data;  // the host's own copy of the callback data text
    HostCallbackFn callback = nullptr;
    std::uint32_t bitmap = 0;  // the entry's current icon, 0 for none
    bool hasMenu = false;
    std::vector<unsigned char> menuRecord;  // the host's copy of the entry's MenuEntryRecord
};

struct AlertState {
    int id = 0;
    OptText text, name;
    HostCallbackFn callback = nullptr;
    void* data = nullptr;
    bool destroyed = false;
};

// One item of a menu list, read from the plug-in's records.
struct MenuItemView {
    void* item = nullptr;
    RecordCopy record;
    OptText check, caption, third;
    void* linkData = nullptr;
    std::uint32_t linkWord = 0;
    std::int32_t linkMarker = 0;
    OptText linkText;
    void* subList = nullptr;
    HostCallbackFn callback = nullptr;
};

struct MenuOpenResult {
    int result = 0;  // what the callback returned: the list's first item or 0
    void* list = nullptr;
    std::vector<MenuItemView> items;
};

struct AliasResult {
    int result = 0;
    void* replacement = nullptr;
    OptText replacementText;
};

struct PrefsShowResult {
    int result = 0;
    RecordCopy record;  // the whole record after the event
    OptText shortName, description;
    std::uint32_t bitmap = 0;
};

class StandInHost;

struct HostOptions {
    std::vector<HostContact> contacts;
    // When set, editAliasRegister and messageBroadcastEnable answer this value
    // (a refusal, such as -1 or 0) and register nothing.
    std::optional<int> refuseRegistrationsWith;
    // When set, listGetSectionCount answers this instead of the real count.
    std::optional<int> sectionCountAnswer;
    // When set, called with each request once it is answered and journalled,
    // before the plug-in's call returns: the events it sends reach the
    // plug-in from inside its own request, as a host's may.
    std::function<void(StandInHost& host, const JournalEntry& request)> afterRequest;
};

class StandInHost {
  public:
    explicit StandInHost(HostOptions options = {});
    ~StandInHost();
    StandInHost(const StandInHost&) = delete;
    StandInHost& operator=(const StandInHost&) = delete;

    HostOptions& options() { return options_; }

    // --- the plug-in library and its events -------------------------------
    bool loadLibrary(const std::string& dllPath);
    // FreeLibrary; the plug-in's static state goes with it. Registrations and
    // entries the host holds for it are forgotten.
    void freeLibrary();
    const PluginLibrary& library() const { return library_; }
    int pluginVersion();
    // plugin_main(event, data), journalled.
    int sendEvent(const char* event, void* data);
    // "load" with a fresh PluginInfo whose directory is the given text (null
    // for a null directory field) and whose HostSend is this host's.
    int load(const char* directory);
    int start() { return sendEvent("start", nullptr); }
    int stop() { return sendEvent("stop", nullptr); }
    int unload() { return sendEvent("unload", nullptr); }
    // The PluginInfo record of the last "load".
    const std::vector<unsigned char>& pluginInfo() const { return pluginInfo_; }
    // The HostSend entry of the first host's slot: the one a lone host gives.
    static HostSendFn hostSendEntry();
    // The HostSend entry this host gives its plug-in.
    HostSendFn hostSend() const;
    // Crossed mode: every message this host's plug-in sends is also delivered
    // to peer's plug-in as an "incoming_privateMessage" from ownName. The
    // peer is not owned and must outlive this host's use of it; null ends it.
    void crossWith(StandInHost* peer, std::string ownName);

    // --- messages -----------------------------------------------------------
    // Sends "message_broadcast" with a MessageRecord to every registered
    // broadcast callback; null fields stay null. Returns the number of
    // callbacks called.
    int deliverMessage(const char* kind, const char* network, std::int32_t connection,
                       const char* contactName, const char* text);
    int deliverIncoming(const char* network, std::int32_t connection, const char* contactName,
                        const char* text) {
        return deliverMessage("incoming_privateMessage", network, connection, contactName, text);
    }
    // Sends any event with any record to every broadcast callback.
    int deliverBroadcastEvent(const char* event, void* record);
    const std::vector<SentMessage>& sent() const { return sent_; }
    // Pumps messages until at least count messages were sent in all.
    bool waitForSent(std::size_t count, int timeoutMs);

    // --- the contact list ---------------------------------------------------
    const std::map<int, ListEntryState>& entries() const { return entries_; }
    const ListEntryState* entryWithData(const std::string& data) const;
    int sectionCount(int section) const;
    // Calls the entry's callback with the event (default a double click), the
    // host's list record of the entry and the entry's data text. -1 when the
    // entry has no callback.
    int clickEntry(int entryId, const char* event = "list_leftDoubleClick");

    // --- menus and alerts ---------------------------------------------------
    // "menu-open" on the entry's menu; the returned list is recorded in the
    // ledger and each item's menu data too.
    MenuOpenResult openMenu(int entryId, const char* event = "menu-open");
    // Calls a menu callback with a record of the caller's: for menus the host
    // did not get from a list entry.
    MenuOpenResult openMenuRecord(HostCallbackFn callback, void* menuRecord, void* userData,
                                  const char* event = "menu-open");
    int selectMenuItem(const MenuItemView& item);
    // "menu-open-finish" with the list of an earlier openMenu; hands it back.
    int finishMenu(int entryId, void* list);
    // "menu-destroy" with the entry's menu data as callback data; hands it back.
    int destroyEntryMenu(int entryId);
    // "menu-destroy" for an item's menu data; hands it back.
    int destroyItemMenu(const MenuItemView& item);
    const std::vector<AlertState>& alerts() const { return alerts_; }
    // "alert_destroy" for the alert, with its data; hands the data back.
    int destroyAlert(std::size_t index);
    int clickAlertLink(std::size_t index);

    // --- aliases -------------------------------------------------------------
    bool hasEditAlias() const { return !editAliases_.empty(); }
    OptText editAliasText() const;
    AliasResult requestEditAlias(const char* typed, const char* event = "edit_aliasRequest");
    AliasResult requestKeyboardAlias(char key, const char* event = "keyboard_aliasRequest");
    int freeAlias(void* replacement, const char* event = "edit_aliasFree");

    // --- preference page ------------------------------------------------------
    PrefsShowResult showPrefs(const char* pageName, int flag, int x, int y);
    int prefsAction(int code);
    // The host's preferences window, the parent of the page; created on first use.
    HWND prefsParent();
    const std::vector<HWND>& dialogs() const { return dialogs_; }
    const std::vector<std::string>& announcedPages() const { return announcedPages_; }

    // --- what happened --------------------------------------------------------
    const std::vector<JournalEntry>& journal() const { return journal_; }
    // Requests only, in order, from journal index `from` on.
    std::vector<const JournalEntry*> requests(std::size_t from = 0) const;
    std::vector<std::string> requestNames(std::size_t from = 0) const;
    BlockLedger& ledger() { return ledger_; }
    int editAliasCount() const { return static_cast<int>(editAliases_.size()); }
    int broadcastCount() const { return static_cast<int>(broadcasts_.size()); }

    // The HostSend handler: journals the request, then answers it through the
    // request table. Public for the C entry only.
    int handleRequest(const char* guid, const char* request, void* record);

  private:
    struct Registration {
        HostCallbackFn callback = nullptr;
        void* userData = nullptr;
        OptText text;
    };
    struct RequestKind;

    // The request table (requests.cpp): each request's record size, text
    // fields and handler. Null for a request the host does not know.
    static const RequestKind* findRequest(const char* request);
    friend std::size_t requestRecordSize(const char* request);

    // Handlers get the decoded request, already in the journal, and the
    // plug-in's record for what they write back; each returns the answer.
    int onPrefsInitialize(const JournalEntry& request, void* record);
    int onEditAliasRegister(const JournalEntry& request, void* record);
    int onEditAliasUnregister(const JournalEntry& request, void* record);
    int onNothingToDo(const JournalEntry& request, void* record);
    int onBroadcastEnable(const JournalEntry& request, void* record);
    int onBroadcastDisable(const JournalEntry& request, void* record);
    int onListAddEntry(const JournalEntry& request, void* record);
    int onListRemoveEntry(const JournalEntry& request, void* record);
    int onListGetSectionCount(const JournalEntry& request, void* record);
    int onListUpdateIcon(const JournalEntry& request, void* record);
    int onContactlistEnumerate(const JournalEntry& request, void* record);
    int onMessageSend(const JournalEntry& request, void* record);
    int onSystraySetAlert(const JournalEntry& request, void* record);
    int onDialogAdd(const JournalEntry& request, void* record);
    int onDialogRemove(const JournalEntry& request, void* record);

    JournalEntry decodeRequest(const char* guid, const char* request, void* record) const;
    int registerCallback(std::map<int, Registration>& table, int& nextId, HostCallbackFn callback,
                         void* userData, OptText text);
    int callPlugin(HostCallbackFn callback, const char* event, void* data, void* userData);
    AliasResult askAlias(const char* event, RecordBuilder& record, std::size_t replacementOffset);
    void journalEvent(const char* event, const void* data, std::size_t size, int result);
    std::vector<MenuItemView> readMenuItems(void* list);
    void forgetPluginState();

    HostOptions options_;
    std::size_t slot_ = 0;  // index of this host's HostSend entry
    StandInHost* peer_ = nullptr;
    std::string ownName_;
    PluginLibrary library_;
    std::vector<unsigned char> pluginInfo_;
    std::string pluginDirectory_;
    std::vector<JournalEntry> journal_;
    std::vector<SentMessage> sent_;
    std::map<int, Registration> editAliases_, broadcasts_;
    std::map<int, ListEntryState> entries_;
    std::vector<AlertState> alerts_;
    std::vector<HWND> dialogs_;
    std::vector<std::string> announcedPages_;
    BlockLedger ledger_;
    HWND prefsParent_ = nullptr;
    int nextAliasId_ = 300, nextBroadcastId_ = 400, nextSectionId_ = 500, nextEntryId_ = 600,
        nextAlertId_ = 700;
};

}  // namespace host
