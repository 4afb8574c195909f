// The stand-in host's life and the events it drives in the plug-in: loading
// the library, the life-cycle events, incoming messages, clicks on the
// plug-in's list entries, menus, alerts, aliases and the preference page.
// Its answers to the plug-in's requests, and the HostSend entry each host
// gives its plug-in, are in requests.cpp.
#include "host/stand_in_host.h"

#include <cstring>

#include "host/message_pump.h"

namespace host {

namespace {

// Menu lists and sub-lists are walked with a bound, so that a broken link in a
// plug-in's list ends the walk instead of looping.
constexpr int kMaxMenuItems = 64;

// The host's list record for an entry's events: the defaults of a list record
// with the entry's section, identifier and data.
RecordBuilder entryEventRecord(const ListEntryState& entry, const char* data) {
    // The record is built at the full list-record size, so every field not set below keeps the
    // builder's default value.
    RecordBuilder record(list_entry::kSize);
    record.i32(list_entry::kSectionId, entry.section)
        .i32(list_entry::kParentId, entry.parent)
        .i32(list_entry::kEntryId, entry.id)
        .ptr(list_entry::kUserData, data);
    // Returned by value. Its data field points at the caller's text, so that text must stay alive
    // for as long as the record is used; clickEntry keeps it in a local string for the whole
    // callback.
    return record;
}

// Reads a text stored inside the record itself, not behind a pointer, in a field of `room` bytes.
// It gives nullopt when the copy is too short to hold the whole field. strnlen stops at `room`, so
// a field filled without a terminator gives `room` characters and no read past the field. For
// example, offset 8 and room 32 need at least 40 bytes; a 39-byte copy gives nullopt.
OptText inlineText(const RecordCopy& record, std::size_t offset, std::size_t room) {
    if (record.size() < offset + room) {
        return std::nullopt;
    }
    const char* start = reinterpret_cast<const char*>(record.bytes().data()) + offset;
    return std::string(start, strnlen(start, room));
}

}  // namespace

// Only stores the peer and the name. A null peer clears the link but keeps the name.
void StandInHost::crossWith(StandInHost* peer, std::string ownName) {
    peer_ = peer;
    ownName_ = std::move(ownName);
}

bool StandInHost::loadLibrary(const std::string& dllPath) {
    // Held state is dropped before loading, so entries and registrations of an earlier library
    // never mix with the new one's. This happens even when the load then fails.
    forgetPluginState();
    return library_.load(dllPath);
}

void StandInHost::freeLibrary() {
    // The parent goes first, while a page the plug-in left behind still has
    // its dialog procedure to run its destruction.
    if (prefsParent_ != nullptr) {
        // Destroying the parent also destroys any child page still attached to it.
        DestroyWindow(prefsParent_);
    }
    // Reset so that prefsParent() creates a fresh window on its next use.
    prefsParent_ = nullptr;
    library_.unload();
    // Done after unloading. The journal, sent messages and announced pages are not cleared, so the
    // history stays readable across a reload.
    forgetPluginState();
}

// Clears five containers. Their callbacks, data pointers and window handles all came from the
// plug-in library.
void StandInHost::forgetPluginState() {
    // Whatever the host held of the plug-in points into the library just freed.
    editAliases_.clear();
    broadcasts_.clear();
    entries_.clear();
    alerts_.clear();
    dialogs_.clear();
}

int StandInHost::pluginVersion() {
    // Gives 0 when no library is loaded. Otherwise it calls the library's version function.
    return library_.loaded() ? library_.pluginVersion()() : 0;
}

int StandInHost::sendEvent(const char* event, void* data) {
    if (!library_.loaded()) {
        // Gives 0 with no library, and nothing goes into the journal.
        return 0;
    }
    // The entry is appended before the call and its result is filled in afterwards by index. The
    // plug-in may make requests during the event, which append more entries. A reference could
    // dangle once journal_ reallocates.
    const std::size_t index = journal_.size();
    journalEvent(event, nullptr, 0, 0);
    const int result = library_.pluginMain()(const_cast<char*>(event), data);
    journal_[index].result = result;
    return result;
}

int StandInHost::load(const char* directory) {
    // The text is copied into a member, so the pointer in PluginInfo stays valid after the
    // caller's string is gone. A null directory stays null in the record, although
    // pluginDirectory_ becomes empty.
    pluginDirectory_ = directory != nullptr ? directory : "";
    RecordBuilder info(plugin_info::kSize);
    info.ptr(plugin_info::kDirectory, directory != nullptr ? pluginDirectory_.c_str() : nullptr)
        .ptr(plugin_info::kHostSend, reinterpret_cast<void*>(hostSend()));
    // The record is kept as a member, so its bytes outlive the event.
    pluginInfo_ = info.bytes();
    return sendEvent("load", pluginInfo_.data());
}

int StandInHost::callPlugin(HostCallbackFn callback, const char* event, void* data,
                            void* userData) {
    if (callback == nullptr) {
        // A null callback gives -1 and is not journalled.
        return -1;
    }
    // Same journal-by-index pattern as sendEvent. The callback's first two arguments are always 0
    // and null.
    const std::size_t index = journal_.size();
    journalEvent(event, nullptr, 0, 0);
    const int result = callback(0, nullptr, const_cast<char*>(event), data, userData);
    journal_[index].result = result;
    return result;
}

// --- messages --------------------------------------------------------------------

int StandInHost::deliverBroadcastEvent(const char* event, void* record) {
    // Copied: a callback may register or unregister while the host walks them.
    const std::map<int, Registration> listeners = broadcasts_;
    // Listeners added during the walk are not called this time. Listeners removed during the walk
    // are still called, because the copy holds them.
    for (const auto& [id, listener] : listeners) {
        callPlugin(listener.callback, event, record, listener.userData);
    }
    // Counts the callbacks in the copy, not those registered afterwards.
    return static_cast<int>(listeners.size());
}

int StandInHost::deliverMessage(const char* kind, const char* network, std::int32_t connection,
                                const char* contactName, const char* text) {
    // Only pointers go into the record. The caller's strings must live through the delivery.
    RecordBuilder record(message::kSize);
    record.ptr(message::kNetwork, network)
        .i32(message::kConnection, connection)
        .ptr(message::kContactName, contactName)
        .ptr(message::kKind, kind)
        .ptr(message::kText, text);
    return deliverBroadcastEvent("message_broadcast", record.data());
}

bool StandInHost::waitForSent(std::size_t count, int timeoutMs) {
    // `count` is the total sent over the host's life, not the number sent since this call. For
    // example, with 2 already sent, a count of 3 waits for one more.
    return pumpUntil([&] { return sent_.size() >= count; }, timeoutMs);
}

// --- contact list ------------------------------------------------------------------

int StandInHost::sectionCount(int section) const {
    int count = 0;
    for (const auto& [id, entry] : entries_) {
        // Section entries themselves are not counted, only the non-section entries inside the
        // section.
        if (!entry.isSection && entry.section == section) {
            ++count;
        }
    }
    return count;
}

const ListEntryState* StandInHost::entryWithData(const std::string& data) const {
    // The latest entry wins: a second "start" adds the entries again.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->second.data && *it->second.data == data) {
            return &it->second;
        }
    }
    return nullptr;
}

int StandInHost::clickEntry(int entryId, const char* event) {
    auto it = entries_.find(entryId);
    // Gives -1 for an unknown entry as well as for one without a callback.
    if (it == entries_.end() || it->second.callback == nullptr) {
        return -1;
    }
    // The entry is copied, because the callback may add or remove entries and invalidate `it`.
    const ListEntryState entry = it->second;
    std::string data = entry.data.value_or("");
    // The plug-in gets a writable char*, so the text is copied into a local string. An entry with
    // null data passes null.
    char* dataText = entry.data ? data.data() : nullptr;
    RecordBuilder record = entryEventRecord(entry, dataText);
    return callPlugin(entry.callback, event, record.data(), dataText);
}

// --- menus and alerts ----------------------------------------------------------------

std::vector<MenuItemView> StandInHost::readMenuItems(void* list) {
    std::vector<MenuItemView> items;
    // The walk stops after kMaxMenuItems items. Only the top list is walked; each sub-list is
    // recorded as a pointer only.
    for (void* item = list; item != nullptr && items.size() < kMaxMenuItems;
         item = ptrAt(item, menu_entry::kNext)) {
        MenuItemView view;
        view.item = item;
        view.record = RecordCopy(item, menu_entry::kSize);
        view.check = textAt(item, menu_entry::kCheck);
        view.caption = textAt(item, menu_entry::kCaption);
        view.third = textAt(item, menu_entry::kThird);
        view.linkData = ptrAt(item, menu_entry::kData);
        view.subList = ptrAt(item, menu_entry::kSubList);
        view.callback = reinterpret_cast<HostCallbackFn>(ptrAt(item, menu_entry::kCallback));
        // Without link data, the link fields keep 0 and nullopt.
        if (view.linkData != nullptr) {
            view.linkWord = u32At(view.linkData, menu_link::kWord);
            view.linkMarker = i32At(view.linkData, menu_link::kMarker);
            view.linkText = textAt(view.linkData, menu_link::kLink);
        }
        items.push_back(std::move(view));
    }
    return items;
}

MenuOpenResult StandInHost::openMenuRecord(HostCallbackFn callback, void* menuRecord,
                                           void* userData, const char* event) {
    MenuOpenResult open;
    open.result = callPlugin(callback, event, menuRecord, userData);
    // The callback answers with the list's address as an int, which is turned back into a pointer
    // through uintptr_t.
    open.list = reinterpret_cast<void*>(static_cast<std::uintptr_t>(open.result));
    // A zero result means there is no list. The result then has no items and nothing is recorded
    // in the ledger.
    if (open.list == nullptr) {
        return open;
    }
    ledger_.received(open.list, BlockKind::MenuItemList);
    open.items = readMenuItems(open.list);
    for (const MenuItemView& item : open.items) {
        ledger_.received(item.linkData, BlockKind::MenuData);
    }
    return open;
}

// Works on the host's own copy of the entry's MenuEntryRecord. Its callback and data are read from
// that copy, and the copy itself is the event's data.
MenuOpenResult StandInHost::openMenu(int entryId, const char* event) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || !it->second.hasMenu) {
        // An unknown entry, or one with no menu, gives an empty result: result 0 and no list.
        return {};
    }
    std::vector<unsigned char>& menu = it->second.menuRecord;
    return openMenuRecord(
        reinterpret_cast<HostCallbackFn>(ptrAt(menu.data(), menu_entry::kCallback)), menu.data(),
        ptrAt(menu.data(), menu_entry::kData), event);
}

int StandInHost::selectMenuItem(const MenuItemView& item) {
    // The item record's own address is the event data, and the item's link data is the user data.
    return callPlugin(item.callback, "menu-select", item.item, item.linkData);
}

int StandInHost::finishMenu(int entryId, void* list) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || !it->second.hasMenu) {
        return -1;
    }
    std::vector<unsigned char>& menu = it->second.menuRecord;
    // The list is handed back in the ledger before the callback runs.
    ledger_.handBack(list, BlockKind::MenuItemList);
    return callPlugin(reinterpret_cast<HostCallbackFn>(ptrAt(menu.data(), menu_entry::kCallback)),
                      "menu-open-finish", list, ptrAt(menu.data(), menu_entry::kData));
}

int StandInHost::destroyEntryMenu(int entryId) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || !it->second.hasMenu) {
        return -1;
    }
    // The copy keeps the record's bytes valid through the call, even if the callback changes
    // entries_.
    std::vector<unsigned char> menu = it->second.menuRecord;
    void* link = ptrAt(menu.data(), menu_entry::kData);
    // The menu is gone for the host once its data is handed back.
    it->second.hasMenu = false;
    ledger_.handBack(link, BlockKind::MenuData);
    return callPlugin(reinterpret_cast<HostCallbackFn>(ptrAt(menu.data(), menu_entry::kCallback)),
                      "menu-destroy", menu.data(), link);
}

int StandInHost::destroyItemMenu(const MenuItemView& item) {
    ledger_.handBack(item.linkData, BlockKind::MenuData);
    // The event carries no record, only the item's link data.
    return callPlugin(item.callback, "menu-destroy", nullptr, item.linkData);
}

int StandInHost::destroyAlert(std::size_t index) {
    if (index >= alerts_.size() || alerts_[index].destroyed) {
        return -1;
    }
    // Marked before the callback, so a repeated call, including one made from inside the callback,
    // gives -1.
    alerts_[index].destroyed = true;
    // Copied, because the callback may add alerts and reallocate alerts_.
    const AlertState alert = alerts_[index];
    ledger_.handBack(alert.data, BlockKind::AlertData);
    return callPlugin(alert.callback, "alert_destroy", nullptr, alert.data);
}

int StandInHost::clickAlertLink(std::size_t index) {
    if (index >= alerts_.size()) {
        return -1;
    }
    // Copied for the same reason as in destroyAlert.
    const AlertState alert = alerts_[index];
    return callPlugin(alert.callback, "alert_linkClick", nullptr, alert.data);
}

// --- aliases ------------------------------------------------------------------------

OptText StandInHost::editAliasText() const {
    // The text of the first registration, the one with the lowest id.
    return editAliases_.empty() ? std::nullopt : editAliases_.begin()->second.text;
}

AliasResult StandInHost::askAlias(const char* event, RecordBuilder& record,
                                  std::size_t replacementOffset) {
    AliasResult answer;
    // With no alias registered, the answer is empty: result 0 and a null replacement.
    if (editAliases_.empty()) {
        return answer;
    }
    // No keyboard alias is ever registered; keyboard events too reach the
    // plug-in's alias callback, the one registered for the edit alias.
    const Registration alias = editAliases_.begin()->second;
    answer.result = callPlugin(alias.callback, event, record.data(), alias.userData);
    // The plug-in writes its replacement pointer into the host's record. It is read back after the
    // call.
    answer.replacement = ptrAt(record.data(), replacementOffset);
    if (answer.replacement != nullptr) {
        // The text is copied at once, and the block stays in the ledger until freeAlias hands it
        // back.
        answer.replacementText = std::string(static_cast<const char*>(answer.replacement));
        ledger_.received(answer.replacement, BlockKind::AliasText);
    }
    return answer;
}

AliasResult StandInHost::requestEditAlias(const char* typed, const char* event) {
    RecordBuilder record(edit_alias_request::kSize);
    record.ptr(edit_alias_request::kTyped, typed);
    return askAlias(event, record, edit_alias_request::kReplacement);
}

AliasResult StandInHost::requestKeyboardAlias(char key, const char* event) {
    RecordBuilder record(keyboard_alias_request::kSize);
    record.byte(keyboard_alias_request::kKey, static_cast<unsigned char>(key));
    return askAlias(event, record, keyboard_alias_request::kReplacement);
}

int StandInHost::freeAlias(void* replacement, const char* event) {
    if (editAliases_.empty()) {
        // Gives -1 when no alias is registered.
        return -1;
    }
    const Registration alias = editAliases_.begin()->second;
    // A null replacement still reaches the callback, but it is not handed back in the ledger.
    if (replacement != nullptr) {
        ledger_.handBack(replacement, BlockKind::AliasText);
    }
    return callPlugin(alias.callback, event, replacement, alias.userData);
}

// --- preference page -------------------------------------------------------------------

HWND StandInHost::prefsParent() {
    if (prefsParent_ != nullptr) {
        // The window is created once and then reused until freeLibrary destroys it.
        return prefsParent_;
    }
    static const char kClassName[] = "ParleyHostPreferences";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    prefsParent_ = CreateWindowExA(0, kClassName, "Preferences", WS_OVERLAPPEDWINDOW, 10, 10, 700,
                                   520, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (prefsParent_ != nullptr) {
        // Shown without activation, so it does not take focus from the active window. If creation
        // failed, null is returned and the page gets a null parent.
        ShowWindow(prefsParent_, SW_SHOWNOACTIVATE);
    }
    return prefsParent_;
}

PrefsShowResult StandInHost::showPrefs(const char* pageName, int flag, int x, int y) {
    RecordBuilder record(prefs_show::kSize);
    record.i32(prefs_show::kShow, flag)
        .ptr(prefs_show::kPageName, pageName)
        .ptr(prefs_show::kParent, prefsParent())
        .i32(prefs_show::kX, x)
        .i32(prefs_show::kY, y);
    PrefsShowResult shown;
    // The plug-in writes its answers into this same record during the event, so the record is read
    // back after the call.
    shown.result = sendEvent("prefsShow", record.data());
    shown.record = RecordCopy(record.data(), record.size());
    // Each inline text's room runs up to the next field's offset, so a text can never spill into
    // the field after it.
    shown.shortName = inlineText(shown.record, prefs_show::kShortName,
                                 prefs_show::kDescription - prefs_show::kShortName);
    shown.description = inlineText(shown.record, prefs_show::kDescription,
                                   prefs_show::kBitmap - prefs_show::kDescription);
    shown.bitmap = shown.record.u32(prefs_show::kBitmap);
    return shown;
}

// The action code is the record's only field that is set. Everything else keeps the builder's
// defaults.
int StandInHost::prefsAction(int code) {
    RecordBuilder record(prefs_action::kSize);
    record.i32(prefs_action::kAction, code);
    return sendEvent("prefsAction", record.data());
}

}  // namespace host
