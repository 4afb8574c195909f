// The host's answers to the plug-in's requests, the journal of requests and
// events, and the HostSend entry through which each host's plug-in asks.
//
// Every request the host knows is one row of the request table: its record's
// size, the offsets of its text fields and the handler that answers it. A
// request is decoded once, from the table, into a journal entry; the entry
// goes into the journal before the handler runs (answering may call back into
// the plug-in, and those events come after the request), and the handler gets
// the decoded request itself.
#include <algorithm>
#include <cstring>

#include "host/message_pump.h"
#include "host/stand_in_host.h"

namespace host {

// One row of the request table. findRequest matches its name exactly, decodeRequest copies
// recordSize bytes and reads a text at each offset in textOffsets, and handleRequest calls handler
// through the member pointer with the decoded entry and the plug-in's own record.
struct StandInHost::RequestKind {
    const char* name;
    std::size_t recordSize;
    std::vector<std::size_t> textOffsets;
    bool listEntry;  // the record is a ListEntryRecord: decode its icon and menu
    int (StandInHost::*handler)(const JournalEntry& request, void* record);
};

namespace {

// Caps how many bitmap identifiers readIcon takes from an icon, whatever count the plug-in writes:
// a count of 20 reads 16 values, a count of 3 reads 3.
constexpr int kMaxIconBitmaps = 16;
constexpr std::size_t kIconRectValues = 4;

// The text fields decoded for every list request; they are stored by offset, so handlers read them
// with JournalEntry::text(list_entry::kText1) and the like.
const std::vector<std::size_t> kListTexts = {list_entry::kText1, list_entry::kText2,
                                             list_entry::kText3, list_entry::kUserData};

// Copies the icon record, then up to kMaxIconBitmaps 32-bit bitmap values at a 4-byte stride and
// the four 32-bit rectangle values; a null icon, bitmap array or rectangle pointer leaves the
// matching field empty.
void readIcon(const void* record, JournalEntry& entry) {
    const void* icon = ptrAt(record, list_entry::kIcon);
    if (icon == nullptr) {
        return;
    }
    entry.icon = RecordCopy(icon, list_icon::kSize);
    const std::uint32_t count =
        std::min<std::uint32_t>(u32At(icon, list_icon::kBitmapCount), kMaxIconBitmaps);
    if (const void* bitmaps = ptrAt(icon, list_icon::kBitmaps)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            entry.iconBitmaps.push_back(u32At(bitmaps, 4 * i));
        }
    }
    if (const void* rect = ptrAt(icon, list_icon::kRectangle)) {
        for (std::size_t i = 0; i < kIconRectValues; ++i) {
            entry.iconRect.push_back(i32At(rect, 4 * i));
        }
    }
}

// Copies the menu record and, when its data field is set, the link record behind it and that
// record's link text; a null menu leaves all three empty.
void readMenu(const void* record, JournalEntry& entry) {
    const void* menu = ptrAt(record, list_entry::kMenu);
    if (menu == nullptr) {
        return;
    }
    entry.menu = RecordCopy(menu, menu_entry::kSize);
    if (const void* link = ptrAt(menu, menu_entry::kData)) {
        entry.menuLink = RecordCopy(link, menu_link::kSize);
        entry.menuLinkText = textAt(link, menu_link::kLink);
    }
}

// Reads a pointer field and treats it as a callback into the plug-in; a zero field gives a null
// function pointer.
HostCallbackFn callbackAt(const void* record, std::size_t offset) {
    return reinterpret_cast<HostCallbackFn>(ptrAt(record, offset));
}

// HostSend has no context argument, so each live host gets an entry of its
// own: a fixed table of entries, entry i answering for the host in slot i.
constexpr std::size_t kHostSlots = 2;
StandInHost* slotHosts[kHostSlots] = {};

// Each instantiation is a distinct function bound to one slot at compile time, which is how the
// plug-in's context-free calls reach the right host; a request through an empty slot, such as
// after its host is destroyed, is answered 0 and never journalled.
template <std::size_t Slot>
int __cdecl hostSendSlot(char* guid, char* request, void* record) {
    StandInHost* host = slotHosts[Slot];
    return host != nullptr ? host->handleRequest(guid, request, record) : 0;
}

// Indexed by slot: kSlotEntries[i] answers for slotHosts[i], and the static_assert keeps both
// tables the same length when kHostSlots changes.
constexpr HostSendFn kSlotEntries[] = {&hostSendSlot<0>, &hostSendSlot<1>};
static_assert(sizeof(kSlotEntries) / sizeof(kSlotEntries[0]) == kHostSlots,
              "one HostSend entry per slot");

// The first free slot; when every slot is taken, the last one, whose host
// then no longer gets requests (the newest host wins, as with a single one).
std::size_t claimSlot(StandInHost* host) {
    std::size_t slot = 0;
    while (slot + 1 < kHostSlots && slotHosts[slot] != nullptr) {
        ++slot;
    }
    // Overwriting an occupied last slot leaves the earlier host still holding that slot_ value;
    // its destructor then finds another host there and leaves the slot alone.
    slotHosts[slot] = host;
    return slot;
}

}  // namespace

// The slot is claimed while the host is built, so the entry hostSend() returns reaches this host
// from construction onward.
StandInHost::StandInHost(HostOptions options)
    : options_(std::move(options)), slot_(claimSlot(this)) {}

// The library is freed before the slot is given up, and the slot is cleared only if this host
// still holds it, so a newer host that took over the last slot keeps getting its requests.
StandInHost::~StandInHost() {
    freeLibrary();
    if (slotHosts[slot_] == this) {
        slotHosts[slot_] = nullptr;
    }
}

// Slot 0's entry, which answers for whichever host holds slot 0 when it is called; hostSend()
// gives the entry of this host's own slot.
HostSendFn StandInHost::hostSendEntry() {
    return kSlotEntries[0];
}

HostSendFn StandInHost::hostSend() const {
    return kSlotEntries[slot_];
}

// The table is built once, on first use. Lookup is a linear, case-sensitive comparison of the
// whole name, and an unknown or null name gives null, which handleRequest answers with 0.
const StandInHost::RequestKind* StandInHost::findRequest(const char* request) {
    static const RequestKind kRequests[] = {
        {"prefsInitialize",
         prefs_init::kSize,
         {prefs_init::kPageName},
         false,
         &StandInHost::onPrefsInitialize},
        {"editAliasRegister",
         edit_alias::kSize,
         {edit_alias::kAlias},
         false,
         &StandInHost::onEditAliasRegister},
        {"editAliasUnregister",
         edit_alias::kSize,
         {edit_alias::kAlias},
         false,
         &StandInHost::onEditAliasUnregister},
        {"keyboardAliasUnregister", keyboard_alias::kSize, {}, false, &StandInHost::onNothingToDo},
        {"listAddEntry", list_entry::kSize, kListTexts, true, &StandInHost::onListAddEntry},
        {"listRemoveEntry", list_entry::kSize, kListTexts, true, &StandInHost::onListRemoveEntry},
        {"listGetSectionCount", list_entry::kSize, kListTexts, true,
         &StandInHost::onListGetSectionCount},
        {"listUpdateIcon", list_entry::kSize, kListTexts, true, &StandInHost::onListUpdateIcon},
        {"contactlistEnumerate",
         contact_enum::kSize,
         {contact_enum::kConnections},
         false,
         &StandInHost::onContactlistEnumerate},
        {"messageBroadcastEnable", broadcast::kSize, {}, false, &StandInHost::onBroadcastEnable},
        {"messageBroadcastDisable", broadcast::kSize, {}, false, &StandInHost::onBroadcastDisable},
        {"messageSend",
         message::kSize,
         {message::kNetwork, message::kContactName, message::kKind, message::kText},
         false,
         &StandInHost::onMessageSend},
        {"systraySetAlert",
         alert::kSize,
         {alert::kText, alert::kName},
         false,
         &StandInHost::onSystraySetAlert},
        {"dialogAdd", dialog::kSize, {}, false, &StandInHost::onDialogAdd},
        {"dialogRemove", dialog::kSize, {}, false, &StandInHost::onDialogRemove},
    };
    // Checked first because strcmp must not be given a null pointer.
    if (request == nullptr) {
        return nullptr;
    }
    for (const RequestKind& kind : kRequests) {
        if (std::strcmp(kind.name, request) == 0) {
            return &kind;
        }
    }
    return nullptr;
}

// The record size the host expects for a request name, or 0 when the name is null or unknown.
std::size_t requestRecordSize(const char* request) {
    const StandInHost::RequestKind* kind = StandInHost::findRequest(request);
    return kind != nullptr ? kind->recordSize : 0;
}

// --- answering --------------------------------------------------------------------

JournalEntry StandInHost::decodeRequest(const char* guid, const char* request, void* record) const {
    // Name, guid, null-record flag and time are filled in for every request; a null name is
    // journalled as "(null)" and a null guid as nullopt.
    JournalEntry entry;
    entry.name = request != nullptr ? request : "(null)";
    entry.guid = guid != nullptr ? OptText(guid) : std::nullopt;
    entry.nullRecord = record == nullptr;
    entry.atMs = nowMs();
    const RequestKind* kind = findRequest(request);
    // With no record or no table row there is nothing to copy or decode, so the entry stops here
    // with its record, texts, icon and menu empty.
    if (record == nullptr || kind == nullptr) {
        return entry;
    }
    // Exactly recordSize bytes are copied, as the table gives them; texts are keyed by offset so
    // JournalEntry::text can find them.
    entry.record = RecordCopy(record, kind->recordSize);
    for (std::size_t offset : kind->textOffsets) {
        entry.texts[offset] = textAt(record, offset);
    }
    // Only list requests carry icon and menu pointers to follow.
    if (kind->listEntry) {
        readIcon(record, entry);
        readMenu(record, entry);
    }
    return entry;
}

int StandInHost::handleRequest(const char* guid, const char* request, void* record) {
    // The handler receives this local copy, not the journal slot, and the result is written back
    // by index, because the handler may call into the plug-in and journal more entries after this
    // one.
    const JournalEntry decoded = decodeRequest(guid, request, record);
    const std::size_t index = journal_.size();
    journal_.push_back(decoded);
    const RequestKind* kind = findRequest(request);
    // A request without a record, or one the host does not know, is answered 0.
    const int result =
        record != nullptr && kind != nullptr ? (this->*kind->handler)(decoded, record) : 0;
    journal_[index].result = result;
    if (options_.afterRequest) {
        // A copy: the events the hook sends add to the journal.
        const JournalEntry answered = journal_[index];
        options_.afterRequest(*this, answered);
    }
    return result;
}

int StandInHost::onNothingToDo(const JournalEntry&, void*) {
    return 0;
}

int StandInHost::onPrefsInitialize(const JournalEntry& request, void*) {
    if (OptText page = request.text(prefs_init::kPageName)) {
        announcedPages_.push_back(*page);
    }
    return 0;
}

// A refusal returns the configured value without storing anything or using up an identifier;
// otherwise identifiers count up from nextId, so the same callback registered twice gets two rows
// with different ids.
int StandInHost::registerCallback(std::map<int, Registration>& table, int& nextId,
                                  HostCallbackFn callback, void* userData, OptText text) {
    if (options_.refuseRegistrationsWith) {
        return *options_.refuseRegistrationsWith;
    }
    const int id = nextId++;
    table[id] = Registration{callback, userData, std::move(text)};
    return id;
}

int StandInHost::onEditAliasRegister(const JournalEntry& request, void* record) {
    return registerCallback(editAliases_, nextAliasId_, callbackAt(record, edit_alias::kCallback),
                            ptrAt(record, edit_alias::kUserData), request.text(edit_alias::kAlias));
}

int StandInHost::onEditAliasUnregister(const JournalEntry& request, void*) {
    // Erasing an unknown identifier does nothing, so unregistering is answered 0 either way.
    editAliases_.erase(request.record.i32(edit_alias::kAliasId));
    return 0;
}

int StandInHost::onBroadcastEnable(const JournalEntry&, void* record) {
    return registerCallback(broadcasts_, nextBroadcastId_, callbackAt(record, broadcast::kCallback),
                            ptrAt(record, broadcast::kUserData), std::nullopt);
}

int StandInHost::onBroadcastDisable(const JournalEntry& request, void*) {
    // Keyed by the identifier onBroadcastEnable returned; an unknown one is ignored.
    broadcasts_.erase(request.record.i32(broadcast::kBroadcastId));
    return 0;
}

// Builds the host's view of the new entry from the decoded copy; only the callback pointer and the
// section identifier written back touch the plug-in's live record.
int StandInHost::onListAddEntry(const JournalEntry& request, void* record) {
    ListEntryState state;
    state.section = request.record.i32(list_entry::kSectionId);
    state.parent = request.record.i32(list_entry::kParentId);
    state.text1 = request.text(list_entry::kText1);
    state.text2 = request.text(list_entry::kText2);
    state.data = request.text(list_entry::kUserData);
    state.callback = callbackAt(record, list_entry::kCallback);
    // Only the first bitmap is kept; an icon with no bitmaps leaves the state's default.
    if (!request.iconBitmaps.empty()) {
        state.bitmap = request.iconBitmaps.front();
    }
    if (!request.menu.empty()) {
        state.hasMenu = true;
        state.menuRecord = request.menu.bytes();
        // The menu's data pointer is recorded with the ledger as a block the plug-in handed over.
        ledger_.received(request.menu.ptr(menu_entry::kData), BlockKind::MenuData);
    }
    if (state.section == -1) {
        // A record without a section asks for a new one: the host writes the
        // new section's identifier back into the plug-in's record.
        state.isSection = true;
        // Sections and entries count from separate counters, and a section's section field is its
        // own id, so removing by that section also removes the section's own row.
        state.id = nextSectionId_++;
        state.section = state.id;
        putI32(record, list_entry::kSectionId, state.id);
    } else {
        state.id = nextEntryId_++;
    }
    // Both branches return the new identifier, which later requests use to name the entry.
    const int id = state.id;
    entries_[id] = std::move(state);
    return id;
}

int StandInHost::onListRemoveEntry(const JournalEntry& request, void*) {
    const int id = request.record.i32(list_entry::kEntryId);
    const int section = request.record.i32(list_entry::kSectionId);
    if (id != -1) {
        // Only the entry named goes; entries under it stay in their section.
        return entries_.erase(id) == 1 ? 0 : -1;
    }
    // With neither an entry id nor a section there is nothing to remove.
    if (section == -1) {
        return -1;
    }
    // Removes every row whose section matches, the section's own row included: section 3 holding
    // entries 5 and 6 loses rows 3, 5 and 6, and a section with no rows still answers 0.
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.section == section ? entries_.erase(it) : std::next(it);
    }
    return 0;
}

int StandInHost::onListGetSectionCount(const JournalEntry& request, void*) {
    // A configured answer replaces the count, whatever section was asked about.
    if (options_.sectionCountAnswer) {
        return *options_.sectionCountAnswer;
    }
    return sectionCount(request.record.i32(list_entry::kSectionId));
}

int StandInHost::onListUpdateIcon(const JournalEntry& request, void*) {
    // Looked up by entry id; an unknown id answers -1 and changes nothing.
    auto it = entries_.find(request.record.i32(list_entry::kEntryId));
    if (it == entries_.end()) {
        return -1;
    }
    // An update without bitmaps sets the bitmap to 0 rather than keeping the old one.
    it->second.bitmap = request.iconBitmaps.empty() ? 0 : request.iconBitmaps.front();
    return 0;
}

int StandInHost::onContactlistEnumerate(const JournalEntry&, void* record) {
    const HostCallbackFn callback = callbackAt(record, contact_enum::kCallback);
    void* userData = ptrAt(record, contact_enum::kUserData);
    // Without a callback nothing is sent to the plug-in and the request answers -1.
    if (callback == nullptr) {
        return -1;
    }
    // The plug-in sees enum_start, one enum_add per contact and then enum_end, each with the same
    // user data.
    callPlugin(callback, "enum_start", nullptr, userData);
    // Iterating a copy keeps the loop unaffected by changes to options_.contacts while the plug-in
    // runs.
    const std::vector<HostContact> contacts = options_.contacts;
    for (const HostContact& contact : contacts) {
        // A fresh record per contact; its pointers point into the copied strings, which live until
        // the loop ends, and an absent name becomes a null pointer.
        RecordBuilder entry(contact::kSize);
        entry.ptr(contact::kNetwork, contact.network ? contact.network->c_str() : nullptr)
            .ptr(contact::kContactName,
                 contact.contactName ? contact.contactName->c_str() : nullptr)
            .ptr(contact::kMappedName, contact.mappedName ? contact.mappedName->c_str() : nullptr);
        callPlugin(callback, "enum_add", entry.data(), userData);
    }
    callPlugin(callback, "enum_end", nullptr, userData);
    return 0;
}

int StandInHost::onMessageSend(const JournalEntry& request, void*) {
    SentMessage message;
    message.network = request.text(message::kNetwork);
    message.connection = request.record.i32(message::kConnection);
    message.contact = request.text(message::kContactName);
    message.kind = request.text(message::kKind);
    message.text = request.text(message::kText);
    // The sent message carries the request's own timestamp, not the time it is delivered.
    message.atMs = request.atMs;
    sent_.push_back(message);
    // A messenger shows its user's sent message to every listener, the sender
    // included, as an outgoing message.
    deliverMessage("outgoing", message.network ? message.network->c_str() : nullptr,
                   message.connection, message.contact ? message.contact->c_str() : nullptr,
                   message.text ? message.text->c_str() : nullptr);
    if (peer_ != nullptr) {
        // Crossed: the peer's user receives it as a private message from this
        // host's user, on the same network and connection.
        peer_->deliverIncoming(message.network ? message.network->c_str() : nullptr,
                               message.connection, ownName_.c_str(),
                               message.text ? message.text->c_str() : nullptr);
    }
    return 0;
}

int StandInHost::onSystraySetAlert(const JournalEntry& request, void* record) {
    AlertState alert;
    // Alert identifiers come from their own counter and are returned to the plug-in; every call
    // adds a new alert, even with the same text.
    alert.id = nextAlertId_++;
    alert.text = request.text(alert::kText);
    alert.name = request.text(alert::kName);
    alert.callback = callbackAt(record, alert::kCallback);
    alert.data = ptrAt(record, alert::kUserData);
    // The user data pointer is recorded with the ledger as an alert block.
    ledger_.received(alert.data, BlockKind::AlertData);
    alerts_.push_back(alert);
    return alert.id;
}

int StandInHost::onDialogAdd(const JournalEntry& request, void*) {
    // The same window added twice is kept twice.
    dialogs_.push_back(static_cast<HWND>(request.record.ptr(dialog::kWindow)));
    return 0;
}

int StandInHost::onDialogRemove(const JournalEntry& request, void*) {
    HWND window = static_cast<HWND>(request.record.ptr(dialog::kWindow));
    // Erase-remove drops every copy of the window; an unknown window leaves the list unchanged.
    dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), window), dialogs_.end());
    return 0;
}

// --- the journal ------------------------------------------------------------------

OptText JournalEntry::text(std::size_t offset) const {
    // nullopt both when the offset was never decoded for this request and when the stored text
    // itself is absent.
    auto it = texts.find(offset);
    return it == texts.end() ? std::nullopt : it->second;
}

// Journals something the host sent to the plug-in, with size bytes of its record copied and the
// plug-in's answer; a null event name shows as "(null)".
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

// `from` counts every journal entry, events included, while the result holds only requests; a
// `from` past the end gives an empty list.
std::vector<const JournalEntry*> StandInHost::requests(std::size_t from) const {
    std::vector<const JournalEntry*> out;
    for (std::size_t i = from; i < journal_.size(); ++i) {
        if (journal_[i].isRequest()) {
            out.push_back(&journal_[i]);
        }
    }
    return out;
}

// The names of requests(from), in journal order.
std::vector<std::string> StandInHost::requestNames(std::size_t from) const {
    std::vector<std::string> names;
    for (const JournalEntry* entry : requests(from)) {
        names.push_back(entry->name);
    }
    return names;
}

}  // namespace host
