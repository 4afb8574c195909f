#include "conversation/contact_list.h"

#include <cstdint>

#include "boundary/active_bot.h"
#include "boundary/bitmaps.h"
#include "boundary/host_api.h"
#include "boundary/host_request.h"
#include "boundary/host_text.h"
#include "conversation/menu_alert.h"
#include "conversation/reply_queue.h"
#include "engine/bot.h"
#include "engine/maker.h"

namespace {

// Host identifiers of the section and its entries; -1 means none.
std::int32_t sectionId = -1;
std::int32_t groupEntryId = -1;
std::int32_t logBotEntryId = -1;
std::int32_t setResponsesEntryId = -1;

// Callback data texts that tell the two toggle entries apart.
constexpr char kLogBotData[] = "lb";
constexpr char kSetResponsesData[] = "sr";

constexpr std::int32_t kNone = -1;
constexpr std::int32_t kSectionLevel = -2;
constexpr std::int32_t kEntryLevel = -1;
constexpr std::int32_t kIconSize = 16;
constexpr std::int32_t kMenuRecordSize = 60;
constexpr std::int32_t kMenuKind = 4;

constexpr char kPluginTitle[] = "Parleymatic";

ListEntryRecord defaultListEntry() {
    ListEntryRecord record = {};
    record.size = sizeof record;
    record.block.size = sizeof record.block;
    record.block.one = 1;
    for (std::int32_t& word : record.block.minusOne) {
        word = kNone;
    }
    record.sectionId = kNone;
    record.parentId = kNone;
    record.level = kNone;
    record.entryId = kNone;
    record.value116 = 1;
    return record;
}

// One icon for one request: the record, its one-bitmap array and its rectangle
// live together for as long as the request and are dropped with it.
struct ListIcon {
    ListIconRecord record = {};
    HBITMAP bitmaps[1] = {};
    std::int32_t rectangle[4] = {0, 0, kIconSize, kIconSize};

    explicit ListIcon(HBITMAP bitmap) {
        bitmaps[0] = bitmap;
        record.size = sizeof record;
        record.bitmapCount = 1;
        record.bitmaps = bitmaps;
        record.rectangle = rectangle;
    }
    ListIcon(const ListIcon&) = delete;
    ListIcon& operator=(const ListIcon&) = delete;
};

void setPlainValues(ListEntryRecord& record, std::int32_t v100, std::int32_t v104) {
    record.value100 = v100;
    record.value104 = v104;
    record.value108 = 1;
    record.value112 = 0;
    record.value120 = 1;
}

int __cdecl onToggleEntryEvent(int windowId, char* subwindow, char* event, void* data,
                               void* userData);

// Fields shared by the two toggle entries; the caller sets the rest.
void describeToggle(ListEntryRecord& record, ListIcon& icon, const char* title, const char* label,
                    const char* data) {
    record.hasIcon = 1;
    record.icon = &icon.record;
    record.sectionId = sectionId;
    record.parentId = groupEntryId;
    record.level = kEntryLevel;
    record.entryId = kNone;
    setPlainValues(record, 0, 0);
    record.text1 = title;
    record.text2 = label;
    record.userData = data;
    record.callback = onToggleEntryEvent;
}

// The "Log Bot" entry's menu data stays with the host until "menu-destroy".
MenuLinkData* newMenuData() {
    MenuLinkData* data = static_cast<MenuLinkData*>(allocateBlock(sizeof(MenuLinkData)));
    if (data != nullptr) {
        data->link = copyText(maker::kWebSite);
    }
    return data;
}

void addSection(ListEntryRecord& record) {
    record.level = kSectionLevel;
    setPlainValues(record, 0, 1);
    record.text1 = "Tarvolen Parleymatic.";
    record.text2 = "Tarvolen";
    record.text3 = kPluginTitle;
    sendToHost("listAddEntry", &record);
    sectionId = record.sectionId;
}

// Sent with the record as the section request left it, the section's identifier
// at offset 84 included.
void addGroupEntry(ListEntryRecord& record) {
    record.hasIcon = 0;
    record.icon = nullptr;
    record.parentId = kNone;
    record.level = kSectionLevel;
    record.entryId = kNone;
    setPlainValues(record, 1, 0);
    record.text1 = "Tarvolen Parleymatic";
    record.text2 = kPluginTitle;
    record.text3 = kPluginTitle;
    record.userData = nullptr;
    record.menu = nullptr;
    record.callback = nullptr;
    groupEntryId = sendToHost("listAddEntry", &record);
}

void addLogBotEntry(ListEntryRecord& record) {
    ListIcon icon(toggleIcon(activeBot()->settings().useLogs));
    MenuEntryRecord menu = {};
    menu.size = kMenuRecordSize;
    menu.menuKind = kMenuKind;
    menu.data = newMenuData();
    menu.callback = onMenuEvent;
    describeToggle(record, icon, "Toggle Log Bot", "Log Bot", kLogBotData);
    record.text3 = kPluginTitle;
    record.menu = &menu;
    logBotEntryId = sendToHost("listAddEntry", &record);
}

void addSetResponsesEntry() {
    ListEntryRecord record = defaultListEntry();
    ListIcon icon(toggleIcon(activeBot()->settings().useSetResponses));
    describeToggle(record, icon, "Toggle Set Responses", "Set Responses", kSetResponsesData);
    setResponsesEntryId = sendToHost("listAddEntry", &record);
}

bool switchOf(const Bot& bot, Toggle toggle) {
    return toggle == Toggle::LogBot ? bot.settings().useLogs : bot.settings().useSetResponses;
}

void setSwitch(Bot& bot, Toggle toggle, bool on) {
    if (toggle == Toggle::LogBot) {
        bot.settings().useLogs = on;
    } else {
        bot.settings().useSetResponses = on;
    }
}

// Flips the switch of the entry named by its data text, drops every queued
// reply unsent and redraws the entry's icon.
int __cdecl onToggleEntryEvent(int, char*, char* event, void*, void* userData) {
    if (!sameText(event, "list_leftDoubleClick")) {
        return 0;
    }
    const char* which = static_cast<const char*>(userData);
    Toggle toggle;
    if (sameText(which, kLogBotData)) {
        toggle = Toggle::LogBot;
    } else if (sameText(which, kSetResponsesData)) {
        toggle = Toggle::SetResponses;
    } else {
        // Data of neither entry: nothing to flip or redraw, yet the double
        // click drops the queue as on a toggle entry.
        dropQueuedReplies();
        return 0;
    }
    if (Bot* bot = activeBot()) {
        setSwitch(*bot, toggle, !switchOf(*bot, toggle));
    }
    dropQueuedReplies();
    updateToggleIcon(toggle);
    return 0;
}

}  // namespace

void addContactListSection() {
    // Without a host nothing could be added, and the menu data given to the
    // "Log Bot" entry would never come back to be released.
    if (!hostConnected()) {
        return;
    }
    ListEntryRecord record = defaultListEntry();
    addSection(record);
    addGroupEntry(record);
    addLogBotEntry(record);
    addSetResponsesEntry();
}

void removeContactListSection() {
    ListEntryRecord record = defaultListEntry();
    record.parentId = groupEntryId;
    record.entryId = groupEntryId;
    record.value108 = 1;
    record.value120 = 1;
    sendToHost("listRemoveEntry", &record);

    record.sectionId = sectionId;
    if (sendToHost("listGetSectionCount", &record) != 0) {
        return;
    }
    record.sectionId = sectionId;
    record.parentId = kNone;
    record.level = kNone;
    record.entryId = kNone;
    sendToHost("listRemoveEntry", &record);
    sectionId = kNone;
}

void updateToggleIcon(Toggle toggle) {
    const Bot* bot = activeBot();
    if (bot == nullptr) {
        return;
    }
    const std::int32_t entryId = toggle == Toggle::LogBot ? logBotEntryId : setResponsesEntryId;
    ListEntryRecord record = defaultListEntry();
    ListIcon icon(toggleIcon(switchOf(*bot, toggle)));
    record.hasIcon = 1;
    record.icon = &icon.record;
    record.entryId = entryId;
    sendToHost("listUpdateIcon", &record);
}
