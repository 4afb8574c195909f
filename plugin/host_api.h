// The host's records and entry forms, exactly as they cross the plug-in boundary.
//
// Every record is a plain struct of 32-bit fields (integers, pointers, handles)
// laid out at the byte offsets the host uses; the first field always holds the
// record's size in bytes. Texts are pointers to NUL-terminated 8-bit strings in
// the host's ANSI code page. Records the plug-in builds are zero-filled locals,
// size first, used for one request and dropped when it returns; blocks that the
// host hands back in a later event (alias replacement texts, menu data and item
// lists, alert data) come from the plug-in's own allocator (plugin/host_text.h)
// and are released there.
//
// The layout is for the 32-bit target only: each record's size and named
// offsets are pinned by static_asserts below.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// The host's service entry: (plug-in GUID text, request name, request record).
typedef int(__cdecl* HostSend)(char* guid, char* request, void* record);

// Every callback the plug-in hands the host. The plug-in ignores the first two
// arguments; `data` is the event's record and `userData` the callback data given
// at registration.
typedef int(__cdecl* HostCallback)(int windowId, char* subwindow, char* event, void* data,
                                   void* userData);

// The plug-in's identity GUID, first argument of every HostSend call.
inline constexpr char kPluginGuid[] = "3F9A6C12-7D4E-4B85-9C2F-6E1B8A0D5F47";

// The texts of the host's chat messages travel in buffers of this size.
inline constexpr std::size_t kMessageBufferSize = 1024;

// ---- Life cycle ---------------------------------------------------------------

// The record of "load"; the host's. The plug-in reads `directory` and `hostSend`
// and writes the five identity texts (37, 19, 9, 4 and 71 bytes with their NULs,
// each well inside its buffer).
struct PluginInfo {
    std::int32_t size;        // 0
    const char* directory;    // 4: the plug-in's directory, holding its settings file
    std::int32_t reserved8;   // 8
    std::int32_t reserved12;  // 12
    HostSend hostSend;        // 16
    char guid[128];           // 20
    char name[256];           // 148
    char company[256];        // 404
    char version[64];         // 660
    char description[256];    // 724: the host's buffer; the plug-in writes 71 bytes
};

// "editAliasRegister" / "editAliasUnregister", 20 bytes.
struct EditAliasRecord {
    std::int32_t size;      // 0: 20
    std::int32_t aliasId;   // 4: 0 when registering
    const char* alias;      // 8: the alias text, "/voq"
    HostCallback callback;  // 12
    void* userData;         // 16
};

// "keyboardAliasUnregister", 32 bytes.
struct KeyboardAliasRecord {
    std::int32_t size;         // 0: 32
    std::int32_t aliasId;      // 4
    std::int32_t reserved[6];  // 8..28
};

// Event data of "edit_aliasRequest": the typed text in, the replacement out.
struct EditAliasRequest {
    std::int32_t size;       // 0
    std::int32_t reserved4;  // 4
    const char* typed;       // 8
    char* replacement;       // 12: allocated by the plug-in, freed at "edit_aliasFree"
};

// Event data of "keyboard_aliasRequest": the key in, the replacement out.
struct KeyboardAliasRequest {
    std::int32_t size;            // 0
    std::int32_t reserved[4];     // 4..16
    unsigned char key;            // 20: the key as one byte
    unsigned char keyPadding[3];  // 21..23
    char* replacement;            // 24: allocated by the plug-in, freed at "keyboard_aliasFree"
};

// "contactlistEnumerate", 20 bytes.
struct ContactEnumRecord {
    std::int32_t size;          // 0: 20
    const char* connections;    // 4: "all"
    std::int32_t connectionId;  // 8: -1
    HostCallback callback;      // 12
    void* userData;             // 16
};

// "messageBroadcastEnable" / "messageBroadcastDisable", 16 bytes.
struct BroadcastRecord {
    std::int32_t size;         // 0: 16
    std::int32_t broadcastId;  // 4: 0 when enabling
    HostCallback callback;     // 8
    void* userData;            // 12
};

// ---- Preference page ----------------------------------------------------------

// "prefsInitialize", 16 bytes: announces the page by name.
struct PrefsInitRecord {
    std::int32_t size;        // 0: 16
    std::int32_t one;         // 4: 1
    const char* pageName;     // 8
    std::int32_t reserved12;  // 12
};

// "dialogAdd" / "dialogRemove", 8 bytes.
struct DialogRecord {
    std::int32_t size;  // 0: 8
    HWND window;        // 4
};

// The record of "prefsShow"; the host's.
struct PrefsShowRecord {
    std::int32_t size;        // 0
    std::int32_t show;        // 4: 1 show, 0 hide
    const char* pageName;     // 8
    std::int32_t reserved12;  // 12
    HWND parent;              // 16
    std::int32_t x;           // 20: position of a newly created page
    std::int32_t y;           // 24
    std::int32_t reserved28;  // 28
    char shortName[128];      // 32: out
    char description[1024];   // 160: out
    HBITMAP bitmap;           // 1184: out
};

// The record of "prefsAction"; the host's. Only the action code is read.
struct PrefsActionRecord {
    std::int32_t size;    // 0
    std::int32_t action;  // 4
};

// ---- Messages and contacts ----------------------------------------------------

// One chat message: received with "message_broadcast", sent with "messageSend".
struct MessageRecord {
    std::int32_t size;        // 0: 32 when sent
    const char* network;      // 4
    std::int32_t connection;  // 8
    const char* contactName;  // 12
    const char* kind;         // 16: "incoming_privateMessage", "outgoing", ...
    const char* text;         // 20
    std::int32_t reserved24;  // 24
    std::int32_t reserved28;  // 28
};

// One contact, handed over with "enum_add"; the host's. Only three texts are read.
struct ContactRecord {
    std::int32_t size;        // 0
    const char* network;      // 4
    std::int32_t reserved8;   // 8
    const char* contactName;  // 12
    const char* mappedName;   // 16
};

// ---- Contact list ---------------------------------------------------------------

// The 64-byte block at offset 20 of a ListEntryRecord.
struct ListEntryBlock {
    std::int32_t size;         // 0: 64
    std::int32_t one;          // 4: 1
    std::int32_t zero[8];      // 8..36
    std::int32_t minusOne[6];  // 40..60: -1 each
};

// An icon for "listAddEntry" / "listUpdateIcon", 48 bytes. The plug-in owns the
// record, the bitmap array and the rectangle; the host does not keep them.
struct ListIconRecord {
    std::int32_t size;         // 0: 48
    std::int32_t bitmapCount;  // 4: 1
    HBITMAP* bitmaps;          // 8
    std::int32_t* rectangle;   // 12: left, top, right, bottom
    std::int32_t reserved[8];  // 16..44
};

struct MenuEntryRecord;

// A contact-list section or entry, 184 bytes, for "listAddEntry", "listRemoveEntry",
// "listGetSectionCount" and "listUpdateIcon". The meaning of the plain values at
// 100-120 is the host's; the plug-in sets what each request needs.
struct ListEntryRecord {
    std::int32_t size;            // 0: 184
    std::int32_t hasIcon;         // 4: 1 when `icon` is set
    ListIconRecord* icon;         // 8
    std::int32_t reserved12;      // 12
    std::int32_t reserved16;      // 16
    ListEntryBlock block;         // 20
    std::int32_t sectionId;       // 84: written by the host for a new section
    std::int32_t parentId;        // 88: -1 for none
    std::int32_t level;           // 92: -2 section and group entry, -1 otherwise
    std::int32_t entryId;         // 96: -1 when adding
    std::int32_t value100;        // 100
    std::int32_t value104;        // 104
    std::int32_t value108;        // 108
    std::int32_t value112;        // 112
    std::int32_t value116;        // 116: 1
    std::int32_t value120;        // 120
    std::int32_t reserved124[8];  // 124..152
    const char* text1;            // 156
    const char* text2;            // 160
    std::int32_t reserved164;     // 164
    const char* text3;            // 168
    const char* userData;         // 172: handed back as the callback's fifth argument
    MenuEntryRecord* menu;        // 176
    HostCallback callback;        // 180
};

// ---- Menu and alert -----------------------------------------------------------

// The data of a menu or menu item, 12 bytes; allocated by the plug-in and handed
// back with "menu-destroy".
struct MenuLinkData {
    std::int32_t word;    // 0: 0 in every record the plug-in builds
    std::int32_t marker;  // 4: 0 for a list entry's menu, linkMarker for the item
    char* link;           // 8: an address, or null
};

// A list entry's menu or one menu item, 60 bytes.
struct MenuEntryRecord {
    std::int32_t size;         // 0: 60 in an entry's menu, 0 in items
    std::int32_t itemFlag;     // 4: 0 in an entry's menu, -1 in items
    std::int32_t reserved8;    // 8
    std::int32_t menuKind;     // 12: 4 in an entry's menu, 0 in items
    std::int32_t reserved16;   // 16
    std::int32_t reserved20;   // 20
    std::int32_t reserved24;   // 24
    char* check;               // 28: item: "check"
    char* caption;             // 32: item: its caption
    char* third;               // 36: never set; released when not null
    MenuLinkData* data;        // 40
    std::int32_t reserved44;   // 44
    MenuEntryRecord* subList;  // 48
    MenuEntryRecord* next;     // 52
    HostCallback callback;     // 56
};

// "systraySetAlert", 32 bytes.
struct AlertRecord {
    std::int32_t size;        // 0: 32
    const char* text;         // 4
    const char* name;         // 8
    std::int32_t reserved12;  // 12
    std::int32_t reserved16;  // 16
    std::int32_t one;         // 20: 1
    HostCallback callback;    // 24
    void* userData;           // 28
};

// ---- Layout checks (32-bit target) -----------------------------------------------

static_assert(sizeof(void*) == 4, "the host records are laid out for 32-bit targets");

static_assert(offsetof(PluginInfo, directory) == 4, "PluginInfo");
static_assert(offsetof(PluginInfo, hostSend) == 16, "PluginInfo");
static_assert(offsetof(PluginInfo, guid) == 20, "PluginInfo");
static_assert(offsetof(PluginInfo, name) == 148, "PluginInfo");
static_assert(offsetof(PluginInfo, company) == 404, "PluginInfo");
static_assert(offsetof(PluginInfo, version) == 660, "PluginInfo");
static_assert(offsetof(PluginInfo, description) == 724, "PluginInfo");

static_assert(sizeof(EditAliasRecord) == 20, "EditAliasRecord");
static_assert(offsetof(EditAliasRecord, aliasId) == 4, "EditAliasRecord");
static_assert(offsetof(EditAliasRecord, alias) == 8, "EditAliasRecord");
static_assert(offsetof(EditAliasRecord, callback) == 12, "EditAliasRecord");
static_assert(offsetof(EditAliasRecord, userData) == 16, "EditAliasRecord");

static_assert(sizeof(KeyboardAliasRecord) == 32, "KeyboardAliasRecord");
static_assert(offsetof(KeyboardAliasRecord, aliasId) == 4, "KeyboardAliasRecord");

static_assert(offsetof(EditAliasRequest, typed) == 8, "EditAliasRequest");
static_assert(offsetof(EditAliasRequest, replacement) == 12, "EditAliasRequest");
static_assert(offsetof(KeyboardAliasRequest, key) == 20, "KeyboardAliasRequest");
static_assert(offsetof(KeyboardAliasRequest, replacement) == 24, "KeyboardAliasRequest");

static_assert(sizeof(ContactEnumRecord) == 20, "ContactEnumRecord");
static_assert(offsetof(ContactEnumRecord, connections) == 4, "ContactEnumRecord");
static_assert(offsetof(ContactEnumRecord, connectionId) == 8, "ContactEnumRecord");
static_assert(offsetof(ContactEnumRecord, callback) == 12, "ContactEnumRecord");
static_assert(offsetof(ContactEnumRecord, userData) == 16, "ContactEnumRecord");

static_assert(sizeof(BroadcastRecord) == 16, "BroadcastRecord");
static_assert(offsetof(BroadcastRecord, broadcastId) == 4, "BroadcastRecord");
static_assert(offsetof(BroadcastRecord, callback) == 8, "BroadcastRecord");
static_assert(offsetof(BroadcastRecord, userData) == 12, "BroadcastRecord");

static_assert(sizeof(PrefsInitRecord) == 16, "PrefsInitRecord");
static_assert(offsetof(PrefsInitRecord, one) == 4, "PrefsInitRecord");
static_assert(offsetof(PrefsInitRecord, pageName) == 8, "PrefsInitRecord");
static_assert(offsetof(PrefsInitRecord, reserved12) == 12, "PrefsInitRecord");

static_assert(sizeof(DialogRecord) == 8, "DialogRecord");
static_assert(offsetof(DialogRecord, window) == 4, "DialogRecord");

static_assert(offsetof(PrefsShowRecord, show) == 4, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, pageName) == 8, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, parent) == 16, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, x) == 20, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, y) == 24, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, shortName) == 32, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, description) == 160, "PrefsShowRecord");
static_assert(offsetof(PrefsShowRecord, bitmap) == 1184, "PrefsShowRecord");

static_assert(offsetof(PrefsActionRecord, action) == 4, "PrefsActionRecord");

static_assert(sizeof(MessageRecord) == 32, "MessageRecord");
static_assert(offsetof(MessageRecord, network) == 4, "MessageRecord");
static_assert(offsetof(MessageRecord, connection) == 8, "MessageRecord");
static_assert(offsetof(MessageRecord, contactName) == 12, "MessageRecord");
static_assert(offsetof(MessageRecord, kind) == 16, "MessageRecord");
static_assert(offsetof(MessageRecord, text) == 20, "MessageRecord");

static_assert(offsetof(ContactRecord, network) == 4, "ContactRecord");
static_assert(offsetof(ContactRecord, contactName) == 12, "ContactRecord");
static_assert(offsetof(ContactRecord, mappedName) == 16, "ContactRecord");

static_assert(sizeof(ListEntryBlock) == 64, "ListEntryBlock");
static_assert(offsetof(ListEntryBlock, minusOne) == 40, "ListEntryBlock");

static_assert(sizeof(ListIconRecord) == 48, "ListIconRecord");
static_assert(offsetof(ListIconRecord, bitmapCount) == 4, "ListIconRecord");
static_assert(offsetof(ListIconRecord, bitmaps) == 8, "ListIconRecord");
static_assert(offsetof(ListIconRecord, rectangle) == 12, "ListIconRecord");

static_assert(sizeof(ListEntryRecord) == 184, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, hasIcon) == 4, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, icon) == 8, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, block) == 20, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, sectionId) == 84, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, parentId) == 88, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, level) == 92, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, entryId) == 96, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, value100) == 100, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, value104) == 104, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, value108) == 108, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, value112) == 112, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, value116) == 116, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, value120) == 120, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, text1) == 156, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, text2) == 160, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, text3) == 168, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, userData) == 172, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, menu) == 176, "ListEntryRecord");
static_assert(offsetof(ListEntryRecord, callback) == 180, "ListEntryRecord");

static_assert(sizeof(MenuLinkData) == 12, "MenuLinkData");
static_assert(offsetof(MenuLinkData, marker) == 4, "MenuLinkData");
static_assert(offsetof(MenuLinkData, link) == 8, "MenuLinkData");

static_assert(sizeof(MenuEntryRecord) == 60, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, itemFlag) == 4, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, menuKind) == 12, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, check) == 28, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, caption) == 32, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, third) == 36, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, data) == 40, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, subList) == 48, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, next) == 52, "MenuEntryRecord");
static_assert(offsetof(MenuEntryRecord, callback) == 56, "MenuEntryRecord");

static_assert(sizeof(AlertRecord) == 32, "AlertRecord");
static_assert(offsetof(AlertRecord, text) == 4, "AlertRecord");
static_assert(offsetof(AlertRecord, name) == 8, "AlertRecord");
static_assert(offsetof(AlertRecord, one) == 20, "AlertRecord");
static_assert(offsetof(AlertRecord, callback) == 24, "AlertRecord");
static_assert(offsetof(AlertRecord, userData) == 28, "AlertRecord");
