// The plug-in interface as the host sees it: request and event names, record
// sizes and field offsets in bytes. The host builds and reads every record
// through these numbers only (see record_access.h).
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
constexpr std::size_t kSize = 20, kId = 4, kText = 8, kCallback = 12, kUserData = 16;
}
namespace keyboard_alias {
constexpr std::size_t kSize = 32, kId = 4;
}
namespace contact_enum {
constexpr std::size_t kSize = 20, kWhich = 4, kConnection = 8, kCallback = 12, kUserData = 16;
}
namespace broadcast {
constexpr std::size_t kSize = 16, kId = 4, kCallback = 8, kUserData = 12;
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

// ListEntryRecord and its icon record.
namespace list_entry {
constexpr std::size_t kSize = 184;
constexpr std::size_t kHasIcon = 4, kIcon = 8, kBlock = 20, kBlockSize = 64;
constexpr std::size_t kSection = 84, kParent = 88, kKindMarker = 92, kEntryId = 96;
constexpr std::size_t kField100 = 100, kField104 = 104, kField108 = 108, kField112 = 112;
constexpr std::size_t kField116 = 116, kField120 = 120;
constexpr std::size_t kText1 = 156, kText2 = 160, kText3 = 168, kData = 172, kMenu = 176,
                      kCallback = 180;
}  // namespace list_entry
namespace list_icon {
constexpr std::size_t kSize = 48, kCount = 4, kBitmaps = 8, kRect = 12;
}

// MenuEntryRecord and MenuLinkData.
namespace menu_entry {
constexpr std::size_t kSize = 60, kSizeField = 0, kMarkerField = 4, kType = 12, kCheck = 28,
                      kCaption = 32, kThird = 36, kLinkData = 40, kSubList = 48, kNext = 52,
                      kCallback = 56;
}
namespace menu_link {
constexpr std::size_t kSize = 12, kWord = 0, kMarker = 4, kText = 8;
constexpr std::int32_t kLinkMarker = 4000;
}  // namespace menu_link

// AlertRecord of "systraySetAlert".
namespace alert {
constexpr std::size_t kSize = 32, kText = 4, kName = 8, kFlag = 20, kCallback = 24, kUserData = 28;
}

// Preference page records.
namespace prefs_init {
constexpr std::size_t kSize = 16, kFlag = 4, kName = 8;
}
namespace prefs_show {
constexpr std::size_t kSize = 1200;  // room past the last field, offset 1184
constexpr std::size_t kShow = 4, kName = 8, kParent = 16, kX = 20, kY = 24, kShortName = 32,
                      kDescription = 160, kBitmap = 1184;
}  // namespace prefs_show
namespace prefs_action {
constexpr std::size_t kSize = 8, kCode = 4;
}
namespace dialog {
constexpr std::size_t kSize = 8, kWindow = 4;
}

// Size of each request's record, as the interface table gives it; 0 for a
// request the interface does not know.
std::size_t requestRecordSize(const char* request);

}  // namespace host
