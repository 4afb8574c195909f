// The host's records and entry forms, exactly as they cross the plug-in boundary.
//
// Every record is a plain struct of 32-bit fields (integers, pointers, handles)
// laid out at the byte offsets the host uses; the first field always holds the
// record's size in bytes. Texts are pointers to NUL-terminated 8-bit strings in
// the host's ANSI code page. Records the plug-in builds are zero-filled locals,
// size first, used for one request and dropped when it returns; blocks that the
// host hands back in a later event (alias replacement texts, menu data and item
// lists, alert data) come from the plug-in's own allocator (boundary/host_text.h)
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
    std::int32_t marker;  // 4: 0 for a list entry's menu, 4000 for the "Click me for fun" item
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
//
// One check per field: a record whose field moved fails to compile with a
// message naming the record, the field and the offset it must have.

static_assert(sizeof(void*) == 4, "the host records are laid out for 32-bit targets");

#define PARLEY_FIELD_AT(record, field, offset)       \
    static_assert(offsetof(record, field) == offset, \
                  #record "." #field " must lie at offset " #offset)
#define PARLEY_RECORD_SIZE(record, bytes) \
    static_assert(sizeof(record) == bytes, #record " must be " #bytes " bytes")

PARLEY_FIELD_AT(PluginInfo, size, 0);
PARLEY_FIELD_AT(PluginInfo, directory, 4);
PARLEY_FIELD_AT(PluginInfo, reserved8, 8);
PARLEY_FIELD_AT(PluginInfo, reserved12, 12);
PARLEY_FIELD_AT(PluginInfo, hostSend, 16);
PARLEY_FIELD_AT(PluginInfo, guid, 20);
PARLEY_FIELD_AT(PluginInfo, name, 148);
PARLEY_FIELD_AT(PluginInfo, company, 404);
PARLEY_FIELD_AT(PluginInfo, version, 660);
PARLEY_FIELD_AT(PluginInfo, description, 724);

PARLEY_RECORD_SIZE(EditAliasRecord, 20);
PARLEY_FIELD_AT(EditAliasRecord, size, 0);
PARLEY_FIELD_AT(EditAliasRecord, aliasId, 4);
PARLEY_FIELD_AT(EditAliasRecord, alias, 8);
PARLEY_FIELD_AT(EditAliasRecord, callback, 12);
PARLEY_FIELD_AT(EditAliasRecord, userData, 16);

PARLEY_RECORD_SIZE(KeyboardAliasRecord, 32);
PARLEY_FIELD_AT(KeyboardAliasRecord, size, 0);
PARLEY_FIELD_AT(KeyboardAliasRecord, aliasId, 4);
PARLEY_FIELD_AT(KeyboardAliasRecord, reserved, 8);

PARLEY_FIELD_AT(EditAliasRequest, size, 0);
PARLEY_FIELD_AT(EditAliasRequest, reserved4, 4);
PARLEY_FIELD_AT(EditAliasRequest, typed, 8);
PARLEY_FIELD_AT(EditAliasRequest, replacement, 12);

PARLEY_FIELD_AT(KeyboardAliasRequest, size, 0);
PARLEY_FIELD_AT(KeyboardAliasRequest, reserved, 4);
PARLEY_FIELD_AT(KeyboardAliasRequest, key, 20);
PARLEY_FIELD_AT(KeyboardAliasRequest, keyPadding, 21);
PARLEY_FIELD_AT(KeyboardAliasRequest, replacement, 24);

PARLEY_RECORD_SIZE(ContactEnumRecord, 20);
PARLEY_FIELD_AT(ContactEnumRecord, size, 0);
PARLEY_FIELD_AT(ContactEnumRecord, connections, 4);
PARLEY_FIELD_AT(ContactEnumRecord, connectionId, 8);
PARLEY_FIELD_AT(ContactEnumRecord, callback, 12);
PARLEY_FIELD_AT(ContactEnumRecord, userData, 16);

PARLEY_RECORD_SIZE(BroadcastRecord, 16);
PARLEY_FIELD_AT(BroadcastRecord, size, 0);
PARLEY_FIELD_AT(BroadcastRecord, broadcastId, 4);
PARLEY_FIELD_AT(BroadcastRecord, callback, 8);
PARLEY_FIELD_AT(BroadcastRecord, userData, 12);

PARLEY_RECORD_SIZE(PrefsInitRecord, 16);
PARLEY_FIELD_AT(PrefsInitRecord, size, 0);
PARLEY_FIELD_AT(PrefsInitRecord, one, 4);
PARLEY_FIELD_AT(PrefsInitRecord, pageName, 8);
PARLEY_FIELD_AT(PrefsInitRecord, reserved12, 12);

PARLEY_RECORD_SIZE(DialogRecord, 8);
PARLEY_FIELD_AT(DialogRecord, size, 0);
PARLEY_FIELD_AT(DialogRecord, window, 4);

PARLEY_FIELD_AT(PrefsShowRecord, size, 0);
PARLEY_FIELD_AT(PrefsShowRecord, show, 4);
PARLEY_FIELD_AT(PrefsShowRecord, pageName, 8);
PARLEY_FIELD_AT(PrefsShowRecord, reserved12, 12);
PARLEY_FIELD_AT(PrefsShowRecord, parent, 16);
PARLEY_FIELD_AT(PrefsShowRecord, x, 20);
PARLEY_FIELD_AT(PrefsShowRecord, y, 24);
PARLEY_FIELD_AT(PrefsShowRecord, reserved28, 28);
PARLEY_FIELD_AT(PrefsShowRecord, shortName, 32);
PARLEY_FIELD_AT(PrefsShowRecord, description, 160);
PARLEY_FIELD_AT(PrefsShowRecord, bitmap, 1184);

PARLEY_FIELD_AT(PrefsActionRecord, size, 0);
PARLEY_FIELD_AT(PrefsActionRecord, action, 4);

PARLEY_RECORD_SIZE(MessageRecord, 32);
PARLEY_FIELD_AT(MessageRecord, size, 0);
PARLEY_FIELD_AT(MessageRecord, network, 4);
PARLEY_FIELD_AT(MessageRecord, connection, 8);
PARLEY_FIELD_AT(MessageRecord, contactName, 12);
PARLEY_FIELD_AT(MessageRecord, kind, 16);
PARLEY_FIELD_AT(MessageRecord, text, 20);
PARLEY_FIELD_AT(MessageRecord, reserved24, 24);
PARLEY_FIELD_AT(MessageRecord, reserved28, 28);

PARLEY_FIELD_AT(ContactRecord, size, 0);
PARLEY_FIELD_AT(ContactRecord, network, 4);
PARLEY_FIELD_AT(ContactRecord, reserved8, 8);
PARLEY_FIELD_AT(ContactRecord, contactName, 12);
PARLEY_FIELD_AT(ContactRecord, mappedName, 16);

PARLEY_RECORD_SIZE(ListEntryBlock, 64);
PARLEY_FIELD_AT(ListEntryBlock, size, 0);
PARLEY_FIELD_AT(ListEntryBlock, one, 4);
PARLEY_FIELD_AT(ListEntryBlock, zero, 8);
PARLEY_FIELD_AT(ListEntryBlock, minusOne, 40);

PARLEY_RECORD_SIZE(ListIconRecord, 48);
PARLEY_FIELD_AT(ListIconRecord, size, 0);
PARLEY_FIELD_AT(ListIconRecord, bitmapCount, 4);
PARLEY_FIELD_AT(ListIconRecord, bitmaps, 8);
PARLEY_FIELD_AT(ListIconRecord, rectangle, 12);
PARLEY_FIELD_AT(ListIconRecord, reserved, 16);

PARLEY_RECORD_SIZE(ListEntryRecord, 184);
PARLEY_FIELD_AT(ListEntryRecord, size, 0);
PARLEY_FIELD_AT(ListEntryRecord, hasIcon, 4);
PARLEY_FIELD_AT(ListEntryRecord, icon, 8);
PARLEY_FIELD_AT(ListEntryRecord, reserved12, 12);
PARLEY_FIELD_AT(ListEntryRecord, reserved16, 16);
PARLEY_FIELD_AT(ListEntryRecord, block, 20);
PARLEY_FIELD_AT(ListEntryRecord, sectionId, 84);
PARLEY_FIELD_AT(ListEntryRecord, parentId, 88);
PARLEY_FIELD_AT(ListEntryRecord, level, 92);
PARLEY_FIELD_AT(ListEntryRecord, entryId, 96);
PARLEY_FIELD_AT(ListEntryRecord, value100, 100);
PARLEY_FIELD_AT(ListEntryRecord, value104, 104);
PARLEY_FIELD_AT(ListEntryRecord, value108, 108);
PARLEY_FIELD_AT(ListEntryRecord, value112, 112);
PARLEY_FIELD_AT(ListEntryRecord, value116, 116);
PARLEY_FIELD_AT(ListEntryRecord, value120, 120);
PARLEY_FIELD_AT(ListEntryRecord, reserved124, 124);
PARLEY_FIELD_AT(ListEntryRecord, text1, 156);
PARLEY_FIELD_AT(ListEntryRecord, text2, 160);
PARLEY_FIELD_AT(ListEntryRecord, reserved164, 164);
PARLEY_FIELD_AT(ListEntryRecord, text3, 168);
PARLEY_FIELD_AT(ListEntryRecord, userData, 172);
PARLEY_FIELD_AT(ListEntryRecord, menu, 176);
PARLEY_FIELD_AT(ListEntryRecord, callback, 180);

PARLEY_RECORD_SIZE(MenuLinkData, 12);
PARLEY_FIELD_AT(MenuLinkData, word, 0);
PARLEY_FIELD_AT(MenuLinkData, marker, 4);
PARLEY_FIELD_AT(MenuLinkData, link, 8);

PARLEY_RECORD_SIZE(MenuEntryRecord, 60);
PARLEY_FIELD_AT(MenuEntryRecord, size, 0);
PARLEY_FIELD_AT(MenuEntryRecord, itemFlag, 4);
PARLEY_FIELD_AT(MenuEntryRecord, reserved8, 8);
PARLEY_FIELD_AT(MenuEntryRecord, menuKind, 12);
PARLEY_FIELD_AT(MenuEntryRecord, reserved16, 16);
PARLEY_FIELD_AT(MenuEntryRecord, reserved20, 20);
PARLEY_FIELD_AT(MenuEntryRecord, reserved24, 24);
PARLEY_FIELD_AT(MenuEntryRecord, check, 28);
PARLEY_FIELD_AT(MenuEntryRecord, caption, 32);
PARLEY_FIELD_AT(MenuEntryRecord, third, 36);
PARLEY_FIELD_AT(MenuEntryRecord, data, 40);
PARLEY_FIELD_AT(MenuEntryRecord, reserved44, 44);
PARLEY_FIELD_AT(MenuEntryRecord, subList, 48);
PARLEY_FIELD_AT(MenuEntryRecord, next, 52);
PARLEY_FIELD_AT(MenuEntryRecord, callback, 56);

PARLEY_RECORD_SIZE(AlertRecord, 32);
PARLEY_FIELD_AT(AlertRecord, size, 0);
PARLEY_FIELD_AT(AlertRecord, text, 4);
PARLEY_FIELD_AT(AlertRecord, name, 8);
PARLEY_FIELD_AT(AlertRecord, reserved12, 12);
PARLEY_FIELD_AT(AlertRecord, reserved16, 16);
PARLEY_FIELD_AT(AlertRecord, one, 20);
PARLEY_FIELD_AT(AlertRecord, callback, 24);
PARLEY_FIELD_AT(AlertRecord, userData, 28);

#undef PARLEY_FIELD_AT
#undef PARLEY_RECORD_SIZE
