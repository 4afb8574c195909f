// The plug-in interface as the host sees it: call forms, record sizes and field
// offsets in bytes. The host builds and reads every record through these
// numbers only (see record_access.h). Each offset constant is named after the
// plug-in's field at that offset (kLevel for `level`), so that the two sides of
// the interface read alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

// Call forms, all __cdecl on i686.
using PluginMainFn = int(__cdecl*)(char* event, void* data);
using PluginVersionFn = int(__cdecl*)();
using HostSendFn = int(__cdecl*)(char* guid, char* request, void* record);
using HostCallbackFn = int(__cdecl*)(int windowId, char* subwindow, char* event, void* data,
                                     void* userData);

// PluginInfo, the host's record of "load". The plug-in writes its identity
// texts into fixed-size fields; the host gives it room up to kSize.
namespace plugin_info {
constexpr std::size_t kSize = 2048;
constexpr std::size_t kDirectory = 4;
constexpr std::size_t kHostSend = 16;
constexpr std::size_t kGuid = 20;
constexpr std::size_t kName = 148;
constexpr std::size_t kCompany = 404;
constexpr std::size_t kVersion = 660;
constexpr std::size_t kDescription = 724;
}  // namespace plugin_info

// Registration records.
namespace edit_alias {
constexpr std::size_t kSize = 20, kAliasId = 4, kAlias = 8, kCallback = 12, kUserData = 16;
}
namespace keyboard_alias {
constexpr std::size_t kSize = 32, kAliasId = 4;
}
namespace contact_enum {
constexpr std::size_t kSize = 20, kConnections = 4, kConnectionId = 8, kCallback = 12,
                      kUserData = 16;
}
namespace broadcast {
constexpr std::size_t kSize = 16, kBroadcastId = 4, kCallback = 8, kUserData = 12;
}

// Alias callback event data.
namespace edit_alias_request {
constexpr std::size_t kSize = 16, kTyped = 8, kReplacement = 12;
}
namespace keyboard_alias_request {
constexpr std::size_t kSize = 28, kKey = 20, kReplacement = 24;
}

// ContactRecord, handed to the enumeration callback with "enum_add".
namespace contact {
constexpr std::size_t kSize = 32, kNetwork = 4, kContactName = 12, kMappedName = 16;
}

// MessageRecord: "message_broadcast" events and the "messageSend" request.
namespace message {
constexpr std::size_t kSize = 32, kNetwork = 4, kConnection = 8, kContactName = 12, kKind = 16,
                      kText = 20;
}

// ListEntryRecord, the 64-byte block inside it, and its icon record.
namespace list_entry {
constexpr std::size_t kSize = 184;
constexpr std::size_t kHasIcon = 4, kIcon = 8, kBlock = 20;
constexpr std::size_t kSectionId = 84, kParentId = 88, kLevel = 92, kEntryId = 96;
constexpr std::size_t kValue100 = 100, kValue104 = 104, kValue108 = 108, kValue112 = 112;
constexpr std::size_t kValue116 = 116, kValue120 = 120;
constexpr std::size_t kText1 = 156, kText2 = 160, kText3 = 168, kUserData = 172, kMenu = 176,
                      kCallback = 180;
}  // namespace list_entry
namespace list_entry_block {
constexpr std::size_t kSize = 64;
}
namespace list_icon {
constexpr std::size_t kSize = 48, kBitmapCount = 4, kBitmaps = 8, kRectangle = 12;
}

// MenuEntryRecord and MenuLinkData. A menu's size field (offset 0) holds 60 in
// a list entry's menu and 0 in the items of a menu list.
namespace menu_entry {
constexpr std::size_t kSize = 60, kItemFlag = 4, kMenuKind = 12, kCheck = 28, kCaption = 32,
                      kThird = 36, kData = 40, kSubList = 48, kNext = 52, kCallback = 56;
}
namespace menu_link {
constexpr std::size_t kSize = 12, kWord = 0, kMarker = 4, kLink = 8;
constexpr std::int32_t kLinkMarker = 4000;
}  // namespace menu_link

// AlertRecord of "systraySetAlert".
namespace alert {
constexpr std::size_t kSize = 32, kText = 4, kName = 8, kOne = 20, kCallback = 24, kUserData = 28;
}

// Preference page records.
namespace prefs_init {
constexpr std::size_t kSize = 16, kOne = 4, kPageName = 8;
}
namespace prefs_show {
constexpr std::size_t kSize = 1200;  // room past the last field, offset 1184
constexpr std::size_t kShow = 4, kPageName = 8, kParent = 16, kX = 20, kY = 24, kShortName = 32,
                      kDescription = 160, kBitmap = 1184;
}  // namespace prefs_show
namespace prefs_action {
constexpr std::size_t kSize = 8, kAction = 4;
}
namespace dialog {
constexpr std::size_t kSize = 8, kWindow = 4;
}

}  // namespace host
