#include "conversation/menu_alert.h"

#include <cstdint>

#include "boundary/host_api.h"
#include "boundary/host_request.h"
#include "boundary/host_text.h"
#include "engine/bot.h"
#include "engine/maker.h"

namespace {

// Markers of the data of the "Click me for fun" and "What did the bot say?"
// items.
constexpr std::int32_t linkMarker = 4000;
constexpr std::int32_t journalMarker = 4001;

constexpr std::int32_t kItemFlag = -1;
constexpr char kItemCheck[] = "check";
constexpr char kItemCaption[] = "Click me for fun";
constexpr char kJournalItemCaption[] = "What did the bot say?";
constexpr char kAlertName[] = "tarvolen";
constexpr char kAlertText[] = "Tarvolen VOQ!";

// What the journal item runs, null for nothing.
JournalOpener journalOpener = nullptr;

void releaseLinkData(MenuLinkData* data) {
    if (data != nullptr) {
        releaseBlock(data->link);
        releaseBlock(data);
    }
}

// The item's data copies the menu's: the same first word, the item's marker and
// its own copy of the link.
MenuLinkData* newItemData(const MenuLinkData& menuData, std::int32_t marker) {
    MenuLinkData* data = static_cast<MenuLinkData*>(allocateBlock(sizeof(MenuLinkData)));
    if (data == nullptr) {
        return nullptr;
    }
    data->word = menuData.word;
    data->marker = marker;
    data->link = copyText(menuData.link);
    return data;
}

MenuEntryRecord* newItem(const MenuLinkData& menuData, const char* caption, std::int32_t marker) {
    MenuEntryRecord* item = static_cast<MenuEntryRecord*>(allocateBlock(sizeof(MenuEntryRecord)));
    if (item == nullptr) {
        return nullptr;
    }
    item->itemFlag = kItemFlag;
    item->check = copyText(kItemCheck);
    item->caption = copyText(caption);
    item->callback = onMenuEvent;
    item->data = newItemData(menuData, marker);
    return item;
}

int openMenu(const MenuEntryRecord* menu) {
    if (menu == nullptr || menu->data == nullptr || menu->data->word != 0) {
        return 0;
    }
    MenuEntryRecord* first = newItem(*menu->data, kItemCaption, linkMarker);
    if (first != nullptr) {
        first->next = newItem(*menu->data, kJournalItemCaption, journalMarker);
    }
    return static_cast<int>(reinterpret_cast<std::intptr_t>(first));
}

// Host callback of the alert: "alert_destroy" releases the callback data (a text
// from raiseAlert's caller) when present; every event gives 0.
int __cdecl onAlertEvent(int, char*, char* event, void*, void* userData) {
    if (sameText(event, "alert_destroy")) {
        releaseBlock(userData);
    }
    return 0;
}

// Sends "systraySetAlert" with `text`, `name` and onAlertEvent, `data` being the
// alert's callback data (handed back and released with "alert_destroy").
// Returns the host's result.
int raiseAlert(const char* name, const char* text, void* data) {
    AlertRecord record = {};
    record.size = sizeof record;
    record.text = text;
    record.name = name;
    record.one = 1;
    record.callback = onAlertEvent;
    record.userData = data;
    return sendToHost("systraySetAlert", &record);
}

void selectItem(const MenuEntryRecord* item) {
    if (item == nullptr || item->data == nullptr) {
        return;
    }
    if (item->data->marker == linkMarker) {
        raiseAlert(kAlertName, kAlertText, copyText(maker::kPluginPage));
    } else if (item->data->marker == journalMarker && journalOpener != nullptr) {
        journalOpener();
    }
}

// The items' MenuLinkData are not released here: the host hands each back with
// its own "menu-destroy".
void releaseItems(MenuEntryRecord* item) {
    while (item != nullptr) {
        MenuEntryRecord* next = item->next;
        releaseItems(item->subList);
        releaseBlock(item->check);
        releaseBlock(item->caption);
        releaseBlock(item->third);
        releaseBlock(item);
        item = next;
    }
}

}  // namespace

void setJournalOpener(JournalOpener open) {
    journalOpener = open;
}

int __cdecl onMenuEvent(int, char*, char* event, void* data, void* userData) {
    if (sameText(event, "menu-open")) {
        return openMenu(static_cast<const MenuEntryRecord*>(data));
    }
    if (sameText(event, "menu-select")) {
        selectItem(static_cast<const MenuEntryRecord*>(data));
    } else if (sameText(event, "menu-open-finish")) {
        releaseItems(static_cast<MenuEntryRecord*>(data));
    } else if (sameText(event, "menu-destroy")) {
        releaseLinkData(static_cast<MenuLinkData*>(userData));
    }
    return 0;
}
