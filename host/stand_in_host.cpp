#include "host/stand_in_host.h"

#include <algorithm>
#include <cstring>

#include "host/message_pump.h"

namespace host {

namespace {

// HostSend has no context argument: the entry answers for the one live host.
StandInHost* activeHost = nullptr;

int __cdecl hostSendThunk(char* guid, char* request, void* record) {
    return activeHost != nullptr ? activeHost->handleRequest(guid, request, record) : 0;
}

// Menu lists and sub-lists are walked with a bound, so that a broken link in a
// plug-in's list ends the walk instead of looping.
constexpr int kMaxMenuItems = 64;
constexpr int kMaxIconBitmaps = 16;
constexpr std::size_t kIconRectValues = 4;

// The text fields of each request's record, by offset.
std::vector<std::size_t> textOffsets(const std::string& request) {
    if (request == "prefsInitialize")
        return {prefs_init::kName};
    if (request == "editAliasRegister" || request == "editAliasUnregister")
        return {edit_alias::kText};
    if (request.rfind("list", 0) == 0)
        return {list_entry::kText1, list_entry::kText2, list_entry::kText3, list_entry::kData};
    if (request == "contactlistEnumerate")
        return {contact_enum::kWhich};
    if (request == "messageSend")
        return {message::kNetwork, message::kContactName, message::kKind, message::kText};
    if (request == "systraySetAlert")
        return {alert::kText, alert::kName};
    return {};
}

void readIcon(const void* record, JournalEntry& entry) {
    const void* icon = ptrAt(record, list_entry::kIcon);
    if (icon == nullptr)
        return;
    entry.icon = RecordCopy(icon, list_icon::kSize);
    const std::uint32_t count =
        std::min<std::uint32_t>(u32At(icon, list_icon::kCount), kMaxIconBitmaps);
    if (const void* bitmaps = ptrAt(icon, list_icon::kBitmaps))
        for (std::uint32_t i = 0; i < count; ++i)
            entry.iconBitmaps.push_back(u32At(bitmaps, 4 * i));
    if (const void* rect = ptrAt(icon, list_icon::kRect))
        for (std::size_t i = 0; i < kIconRectValues; ++i)
            entry.iconRect.push_back(i32At(rect, 4 * i));
}

void readMenu(const void* record, JournalEntry& entry) {
    const void* menu = ptrAt(record, list_entry::kMenu);
    if (menu == nullptr)
        return;
    entry.menu = RecordCopy(menu, menu_entry::kSize);
    if (const void* link = ptrAt(menu, menu_entry::kLinkData)) {
        entry.menuLink = RecordCopy(link, menu_link::kSize);
        entry.menuLinkText = textAt(link, menu_link::kText);
    }
}

// The host's list record for an entry's events: the defaults of a list record
// with the entry's section, identifier and data.
std::vector<unsigned char> entryEventRecord(const ListEntryState& entry, const char* data) {
    std::vector<unsigned char> record(list_entry::kSize, 0);
    putU32(record.data(), 0, list_entry::kSize);
    putI32(record.data(), list_entry::kSection, entry.section);
    putI32(record.data(), list_entry::kParent, entry.parent);
    putI32(record.data(), list_entry::kEntryId, entry.id);
    putPtr(record.data(), list_entry::kData, data);
    return record;
}

OptText inlineText(const RecordCopy& record, std::size_t offset, std::size_t room) {
    if (record.size() < offset + room)
        return std::nullopt;
    const char* start = reinterpret_cast<const char*>(record.bytes().data()) + offset;
    return std::string(start, strnlen(start, room));
}

}  // namespace

OptText JournalEntry::text(std::size_t offset) const {
    auto it = texts.find(offset);
    return it == texts.end() ? std::nullopt : it->second;
}

StandInHost::StandInHost(HostOptions options) : options_(std::move(options)) {
    activeHost = this;
}

StandInHost::~StandInHost() {
    freeLibrary();
    if (activeHost == this)
        activeHost = nullptr;
}

HostSendFn StandInHost::hostSendEntry() {
    return &hostSendThunk;
}

bool StandInHost::loadLibrary(const std::string& dllPath) {
    forgetPluginState();
    return library_.load(dllPath);
}

void StandInHost::freeLibrary() {
    // The parent goes first, while a page the plug-in left behind still has
    // its dialog procedure to run its destruction.
    if (prefsParent_ != nullptr)
        DestroyWindow(prefsParent_);
    prefsParent_ = nullptr;
    library_.unload();
    forgetPluginState();
}

void StandInHost::forgetPluginState() {
    // Whatever the host held of the plug-in points into the library just freed.
    editAliases_.clear();
    broadcasts_.clear();
    entries_.clear();
    alerts_.clear();
    dialogs_.clear();
}

int StandInHost::pluginVersion() {
    return library_.loaded() ? library_.pluginVersion()() : 0;
}

int StandInHost::sendEvent(const char* event, void* data) {
    if (!library_.loaded())
        return 0;
    const std::size_t index = journal_.size();
    journalEvent(event, nullptr, 0, 0);
    const int result = library_.pluginMain()(const_cast<char*>(event), data);
    journal_[index].result = result;
    return result;
}

int StandInHost::load(const char* directory) {
    pluginInfo_.assign(plugin_info::kSize, 0);
    pluginDirectory_ = directory != nullptr ? directory : "";
    putU32(pluginInfo_.data(), 0, plugin_info::kSize);
    putPtr(pluginInfo_.data(), plugin_info::kDirectory,
           directory != nullptr ? pluginDirectory_.c_str() : nullptr);
    putPtr(pluginInfo_.data(), plugin_info::kHostSend, reinterpret_cast<void*>(&hostSendThunk));
    return sendEvent("load", pluginInfo_.data());
}

void StandInHost::journalEvent(const char* event, const void* data, std::size_t size, int result) {
    JournalEntry entry;
    entry.direction = JournalEntry::Direction::Event;
    entry.name = event != nullptr ? event : "(null)";
    entry.nullRecord = data == nullptr;
    entry.record = RecordCopy(data, size);
    entry.result = result;
    entry.atMs = nowMs();
    journal_.push_back(std::move(entry));
}

int StandInHost::callPlugin(HostCallbackFn callback, const char* event, void* data,
                            void* userData) {
    if (callback == nullptr)
        return -1;
    const std::size_t index = journal_.size();
    journalEvent(event, nullptr, 0, 0);
    const int result = callback(0, nullptr, const_cast<char*>(event), data, userData);
    journal_[index].result = result;
    return result;
}

// --- requests ------------------------------------------------------------------

int StandInHost::handleRequest(const char* guid, const char* request, void* record) {
    JournalEntry entry;
    entry.name = request != nullptr ? request : "(null)";
    entry.guid = guid != nullptr ? OptText(guid) : std::nullopt;
    entry.nullRecord = record == nullptr;
    entry.atMs = nowMs();
    const std::string name = entry.name;
    if (record != nullptr) {
        entry.record = RecordCopy(record, requestRecordSize(request));
        for (std::size_t offset : textOffsets(name))
            entry.texts[offset] = textAt(record, offset);
        if (name.rfind("list", 0) == 0) {
            readIcon(record, entry);
            readMenu(record, entry);
        }
    }
    // The entry goes in before the request is answered: answering may call back
    // into the plug-in, and those events come after the request.
    const std::size_t index = journal_.size();
    journal_.push_back(std::move(entry));

    int result = 0;
    if (record == nullptr) {
        result = 0;
    } else if (name == "prefsInitialize") {
        if (OptText page = textAt(record, prefs_init::kName))
            announcedPages_.push_back(*page);
    } else if (name == "editAliasRegister") {
        result = registerCallback(
            editAliases_, nextAliasId_,
            reinterpret_cast<HostCallbackFn>(ptrAt(record, edit_alias::kCallback)),
            ptrAt(record, edit_alias::kUserData), textAt(record, edit_alias::kText));
    } else if (name == "editAliasUnregister") {
        editAliases_.erase(i32At(record, edit_alias::kId));
    } else if (name == "keyboardAliasUnregister") {
        result = 0;
    } else if (name == "messageBroadcastEnable") {
        result =
            registerCallback(broadcasts_, nextBroadcastId_,
                             reinterpret_cast<HostCallbackFn>(ptrAt(record, broadcast::kCallback)),
                             ptrAt(record, broadcast::kUserData), std::nullopt);
    } else if (name == "messageBroadcastDisable") {
        broadcasts_.erase(i32At(record, broadcast::kId));
    } else if (name == "listAddEntry") {
        result = onListAddEntry(record, journal_[index]);
    } else if (name == "listRemoveEntry") {
        result = onListRemoveEntry(record);
    } else if (name == "listGetSectionCount") {
        result = onListGetSectionCount(record);
    } else if (name == "listUpdateIcon") {
        result = onListUpdateIcon(record);
    } else if (name == "contactlistEnumerate") {
        result = onContactlistEnumerate(record);
    } else if (name == "messageSend") {
        result = onMessageSend(record);
    } else if (name == "systraySetAlert") {
        result = onSystraySetAlert(record);
    } else if (name == "dialogAdd" || name == "dialogRemove") {
        result = onDialog(request, record);
    }
    journal_[index].result = result;
    return result;
}

int StandInHost::registerCallback(std::map<int, Registration>& table, int& nextId,
                                  HostCallbackFn callback, void* userData, OptText text) {
    if (options_.refuseRegistrationsWith)
        return *options_.refuseRegistrationsWith;
    const int id = nextId++;
    table[id] = Registration{callback, userData, std::move(text)};
    return id;
}

int StandInHost::onListAddEntry(void* record, JournalEntry& entry) {
    ListEntryState state;
    state.section = i32At(record, list_entry::kSection);
    state.parent = i32At(record, list_entry::kParent);
    state.text1 = textAt(record, list_entry::kText1);
    state.text2 = textAt(record, list_entry::kText2);
    state.data = textAt(record, list_entry::kData);
    state.callback = reinterpret_cast<HostCallbackFn>(ptrAt(record, list_entry::kCallback));
    if (!entry.iconBitmaps.empty())
        state.bitmap = entry.iconBitmaps.front();
    if (!entry.menu.empty()) {
        state.hasMenu = true;
        state.menuRecord = entry.menu.bytes();
        ledger_.received(entry.menu.ptr(menu_entry::kLinkData), BlockKind::MenuData);
    }
    if (state.section == -1) {
        // A record without a section asks for a new one: the host gives the
        // new section's identifier back at offset 84.
        state.isSection = true;
        state.id = nextSectionId_++;
        state.section = state.id;
        putI32(record, list_entry::kSection, state.id);
    } else {
        state.id = nextEntryId_++;
    }
    const int id = state.id;
    entries_[id] = std::move(state);
    return id;
}

int StandInHost::onListRemoveEntry(void* record) {
    const int id = i32At(record, list_entry::kEntryId);
    const int section = i32At(record, list_entry::kSection);
    if (id != -1) {
        // Only the entry named goes; entries under it stay in their section.
        return entries_.erase(id) == 1 ? 0 : -1;
    }
    if (section == -1)
        return -1;
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.section == section ? entries_.erase(it) : std::next(it);
    }
    return 0;
}

int StandInHost::sectionCount(int section) const {
    int count = 0;
    for (const auto& [id, entry] : entries_)
        if (!entry.isSection && entry.section == section)
            ++count;
    return count;
}

int StandInHost::onListGetSectionCount(void* record) {
    if (options_.sectionCountAnswer)
        return *options_.sectionCountAnswer;
    return sectionCount(i32At(record, list_entry::kSection));
}

int StandInHost::onListUpdateIcon(void* record) {
    auto it = entries_.find(i32At(record, list_entry::kEntryId));
    if (it == entries_.end())
        return -1;
    const JournalEntry& entry = journal_.back();
    it->second.bitmap = entry.iconBitmaps.empty() ? 0 : entry.iconBitmaps.front();
    return 0;
}

int StandInHost::onContactlistEnumerate(void* record) {
    auto callback = reinterpret_cast<HostCallbackFn>(ptrAt(record, contact_enum::kCallback));
    void* userData = ptrAt(record, contact_enum::kUserData);
    if (callback == nullptr)
        return -1;
    callPlugin(callback, "enum_start", nullptr, userData);
    const std::vector<HostContact> contacts = options_.contacts;
    for (const HostContact& contact : contacts) {
        std::vector<unsigned char> entry(contact::kSize, 0);
        putU32(entry.data(), 0, contact::kSize);
        putPtr(entry.data(), contact::kNetwork,
               contact.network ? contact.network->c_str() : nullptr);
        putPtr(entry.data(), contact::kContactName,
               contact.contactName ? contact.contactName->c_str() : nullptr);
        putPtr(entry.data(), contact::kMappedName,
               contact.mappedName ? contact.mappedName->c_str() : nullptr);
        callPlugin(callback, "enum_add", entry.data(), userData);
    }
    callPlugin(callback, "enum_end", nullptr, userData);
    return 0;
}

int StandInHost::onMessageSend(void* record) {
    SentMessage message;
    message.network = textAt(record, message::kNetwork);
    message.connection = i32At(record, message::kConnection);
    message.contact = textAt(record, message::kContactName);
    message.kind = textAt(record, message::kKind);
    message.text = textAt(record, message::kText);
    message.atMs = journal_.back().atMs;
    sent_.push_back(message);
    // A messenger shows its user's sent message to every listener, the sender
    // included, as an outgoing message.
    deliverMessage("outgoing", message.network ? message.network->c_str() : nullptr,
                   message.connection, message.contact ? message.contact->c_str() : nullptr,
                   message.text ? message.text->c_str() : nullptr);
    return 0;
}

int StandInHost::onSystraySetAlert(void* record) {
    AlertState alert;
    alert.id = nextAlertId_++;
    alert.text = textAt(record, alert::kText);
    alert.name = textAt(record, alert::kName);
    alert.callback = reinterpret_cast<HostCallbackFn>(ptrAt(record, alert::kCallback));
    alert.data = ptrAt(record, alert::kUserData);
    ledger_.received(alert.data, BlockKind::AlertData);
    alerts_.push_back(alert);
    return alert.id;
}

int StandInHost::onDialog(const char* request, void* record) {
    HWND window = static_cast<HWND>(ptrAt(record, dialog::kWindow));
    if (std::strcmp(request, "dialogAdd") == 0) {
        dialogs_.push_back(window);
    } else {
        dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), window), dialogs_.end());
    }
    return 0;
}

// --- messages --------------------------------------------------------------------

int StandInHost::deliverBroadcastEvent(const char* event, void* record) {
    // Copied: a callback may register or unregister while the host walks them.
    const std::map<int, Registration> listeners = broadcasts_;
    for (const auto& [id, listener] : listeners)
        callPlugin(listener.callback, event, record, listener.userData);
    return static_cast<int>(listeners.size());
}

int StandInHost::deliverMessage(const char* kind, const char* network, std::int32_t connection,
                                const char* contactName, const char* text) {
    std::vector<unsigned char> record(message::kSize, 0);
    putU32(record.data(), 0, message::kSize);
    putPtr(record.data(), message::kNetwork, network);
    putI32(record.data(), message::kConnection, connection);
    putPtr(record.data(), message::kContactName, contactName);
    putPtr(record.data(), message::kKind, kind);
    putPtr(record.data(), message::kText, text);
    return deliverBroadcastEvent("message_broadcast", record.data());
}

bool StandInHost::waitForSent(std::size_t count, int timeoutMs) {
    return pumpUntil([&] { return sent_.size() >= count; }, timeoutMs);
}

// --- contact list ------------------------------------------------------------------

const ListEntryState* StandInHost::entryWithData(const std::string& data) const {
    // The latest entry wins: a second "start" adds the entries again.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->second.data && *it->second.data == data)
            return &it->second;
    return nullptr;
}

int StandInHost::clickEntry(int entryId, const char* event) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || it->second.callback == nullptr)
        return -1;
    const ListEntryState entry = it->second;
    std::string data = entry.data.value_or("");
    char* dataText = entry.data ? data.data() : nullptr;
    std::vector<unsigned char> record = entryEventRecord(entry, dataText);
    return callPlugin(entry.callback, event, record.data(), dataText);
}

// --- menus and alerts ----------------------------------------------------------------

std::vector<MenuItemView> StandInHost::readMenuItems(void* list) {
    std::vector<MenuItemView> items;
    for (void* item = list; item != nullptr && items.size() < kMaxMenuItems;
         item = ptrAt(item, menu_entry::kNext)) {
        MenuItemView view;
        view.item = item;
        view.record = RecordCopy(item, menu_entry::kSize);
        view.check = textAt(item, menu_entry::kCheck);
        view.caption = textAt(item, menu_entry::kCaption);
        view.third = textAt(item, menu_entry::kThird);
        view.linkData = ptrAt(item, menu_entry::kLinkData);
        view.subList = ptrAt(item, menu_entry::kSubList);
        view.callback = reinterpret_cast<HostCallbackFn>(ptrAt(item, menu_entry::kCallback));
        if (view.linkData != nullptr) {
            view.linkWord = u32At(view.linkData, menu_link::kWord);
            view.linkMarker = i32At(view.linkData, menu_link::kMarker);
            view.linkText = textAt(view.linkData, menu_link::kText);
        }
        items.push_back(std::move(view));
    }
    return items;
}

MenuOpenResult StandInHost::openMenuRecord(HostCallbackFn callback, void* menuRecord,
                                           void* userData, const char* event) {
    MenuOpenResult open;
    open.result = callPlugin(callback, event, menuRecord, userData);
    open.list = reinterpret_cast<void*>(static_cast<std::uintptr_t>(open.result));
    if (open.list == nullptr)
        return open;
    ledger_.received(open.list, BlockKind::MenuItemList);
    open.items = readMenuItems(open.list);
    for (const MenuItemView& item : open.items)
        ledger_.received(item.linkData, BlockKind::MenuData);
    return open;
}

MenuOpenResult StandInHost::openMenu(int entryId, const char* event) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || !it->second.hasMenu)
        return {};
    std::vector<unsigned char>& menu = it->second.menuRecord;
    return openMenuRecord(
        reinterpret_cast<HostCallbackFn>(ptrAt(menu.data(), menu_entry::kCallback)), menu.data(),
        ptrAt(menu.data(), menu_entry::kLinkData), event);
}

int StandInHost::selectMenuItem(const MenuItemView& item) {
    return callPlugin(item.callback, "menu-select", item.item, item.linkData);
}

int StandInHost::finishMenu(int entryId, void* list) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || !it->second.hasMenu)
        return -1;
    std::vector<unsigned char>& menu = it->second.menuRecord;
    ledger_.handBack(list, BlockKind::MenuItemList);
    return callPlugin(reinterpret_cast<HostCallbackFn>(ptrAt(menu.data(), menu_entry::kCallback)),
                      "menu-open-finish", list, ptrAt(menu.data(), menu_entry::kLinkData));
}

int StandInHost::destroyEntryMenu(int entryId) {
    auto it = entries_.find(entryId);
    if (it == entries_.end() || !it->second.hasMenu)
        return -1;
    std::vector<unsigned char> menu = it->second.menuRecord;
    void* link = ptrAt(menu.data(), menu_entry::kLinkData);
    // The menu is gone for the host once its data is handed back.
    it->second.hasMenu = false;
    ledger_.handBack(link, BlockKind::MenuData);
    return callPlugin(reinterpret_cast<HostCallbackFn>(ptrAt(menu.data(), menu_entry::kCallback)),
                      "menu-destroy", menu.data(), link);
}

int StandInHost::destroyItemMenu(const MenuItemView& item) {
    ledger_.handBack(item.linkData, BlockKind::MenuData);
    return callPlugin(item.callback, "menu-destroy", nullptr, item.linkData);
}

int StandInHost::destroyAlert(std::size_t index) {
    if (index >= alerts_.size() || alerts_[index].destroyed)
        return -1;
    alerts_[index].destroyed = true;
    const AlertState alert = alerts_[index];
    ledger_.handBack(alert.data, BlockKind::AlertData);
    return callPlugin(alert.callback, "alert_destroy", nullptr, alert.data);
}

int StandInHost::clickAlertLink(std::size_t index) {
    if (index >= alerts_.size())
        return -1;
    const AlertState alert = alerts_[index];
    return callPlugin(alert.callback, "alert_linkClick", nullptr, alert.data);
}

// --- aliases ------------------------------------------------------------------------

OptText StandInHost::editAliasText() const {
    return editAliases_.empty() ? std::nullopt : editAliases_.begin()->second.text;
}

AliasResult StandInHost::askAlias(const char* event, std::vector<unsigned char>& record,
                                  std::size_t replacementOffset) {
    AliasResult answer;
    if (editAliases_.empty())
        return answer;
    // No keyboard alias is ever registered; keyboard events too reach the
    // plug-in's alias callback, the one registered for the edit alias.
    const Registration alias = editAliases_.begin()->second;
    answer.result = callPlugin(alias.callback, event, record.data(), alias.userData);
    answer.replacement = ptrAt(record.data(), replacementOffset);
    if (answer.replacement != nullptr) {
        answer.replacementText = std::string(static_cast<const char*>(answer.replacement));
        ledger_.received(answer.replacement, BlockKind::AliasText);
    }
    return answer;
}

AliasResult StandInHost::requestEditAlias(const char* typed, const char* event) {
    std::vector<unsigned char> record(edit_alias_request::kSize, 0);
    putU32(record.data(), 0, edit_alias_request::kSize);
    putPtr(record.data(), edit_alias_request::kTyped, typed);
    return askAlias(event, record, edit_alias_request::kReplacement);
}

AliasResult StandInHost::requestKeyboardAlias(char key, const char* event) {
    std::vector<unsigned char> record(keyboard_alias_request::kSize, 0);
    putU32(record.data(), 0, keyboard_alias_request::kSize);
    record[keyboard_alias_request::kKey] = static_cast<unsigned char>(key);
    return askAlias(event, record, keyboard_alias_request::kReplacement);
}

int StandInHost::freeAlias(void* replacement, const char* event) {
    if (editAliases_.empty())
        return -1;
    const Registration alias = editAliases_.begin()->second;
    if (replacement != nullptr)
        ledger_.handBack(replacement, BlockKind::AliasText);
    return callPlugin(alias.callback, event, replacement, alias.userData);
}

// --- preference page -------------------------------------------------------------------

HWND StandInHost::prefsParent() {
    if (prefsParent_ != nullptr)
        return prefsParent_;
    static const char kClassName[] = "ParleyHostPreferences";
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kClassName;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    prefsParent_ = CreateWindowExA(0, kClassName, "Preferences", WS_OVERLAPPEDWINDOW, 10, 10, 700,
                                   520, nullptr, nullptr, windowClass.hInstance, nullptr);
    if (prefsParent_ != nullptr)
        ShowWindow(prefsParent_, SW_SHOWNOACTIVATE);
    return prefsParent_;
}

PrefsShowResult StandInHost::showPrefs(const char* pageName, int flag, int x, int y) {
    std::vector<unsigned char> record(prefs_show::kSize, 0);
    putU32(record.data(), 0, prefs_show::kSize);
    putI32(record.data(), prefs_show::kShow, flag);
    putPtr(record.data(), prefs_show::kName, pageName);
    putPtr(record.data(), prefs_show::kParent, prefsParent());
    putI32(record.data(), prefs_show::kX, x);
    putI32(record.data(), prefs_show::kY, y);
    PrefsShowResult shown;
    shown.result = sendEvent("prefsShow", record.data());
    shown.record = RecordCopy(record.data(), record.size());
    shown.shortName = inlineText(shown.record, prefs_show::kShortName,
                                 prefs_show::kDescription - prefs_show::kShortName);
    shown.description = inlineText(shown.record, prefs_show::kDescription,
                                   prefs_show::kBitmap - prefs_show::kDescription);
    shown.bitmap = shown.record.u32(prefs_show::kBitmap);
    return shown;
}

int StandInHost::prefsAction(int code) {
    std::vector<unsigned char> record(prefs_action::kSize, 0);
    putU32(record.data(), 0, prefs_action::kSize);
    putI32(record.data(), prefs_action::kCode, code);
    return sendEvent("prefsAction", record.data());
}

// --- journal ----------------------------------------------------------------------------

std::vector<const JournalEntry*> StandInHost::requests(std::size_t from) const {
    std::vector<const JournalEntry*> out;
    for (std::size_t i = from; i < journal_.size(); ++i)
        if (journal_[i].isRequest())
            out.push_back(&journal_[i]);
    return out;
}

std::vector<std::string> StandInHost::requestNames(std::size_t from) const {
    std::vector<std::string> names;
    for (const JournalEntry* entry : requests(from))
        names.push_back(entry->name);
    return names;
}

}  // namespace host
