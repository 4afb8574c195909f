// Checks of the contact-list records the plug-in sends, shared by the
// lifecycle and contact-list tests.
#pragma once

#include <windows.h>

#include <string>

#include "host/stand_in_host.h"

namespace plugintest {

// The parts every ListEntryRecord shares: its size, the block at offset 20,
// the 1 at offset 116 and zero in the fields no request sets.
void expectListRecordFrame(const host::RecordCopy& record, const std::string& what);

// The four "listAddEntry" requests of one "start", field by field, with the
// icons the two switches call for.
void expectSectionRequests(const host::JournalEntry* section, const host::JournalEntry* group,
                           const host::JournalEntry* logBot, const host::JournalEntry* setResponses,
                           bool logBotOn, bool setResponsesOn);

// The ListIconRecord of a request: 48 bytes, one bitmap, the rectangle
// 0, 0, 16, 16. Returns the bitmap, or 0 when the record is not like that.
std::uint32_t expectIconRecord(const host::JournalEntry& request, const std::string& what);

// True when the bitmap is a 16 x 16 picture whose centre is filled: the icon
// of a switch that is on. False for the empty frame of the off icon.
bool iconIsFilled(std::uint32_t bitmap);

}  // namespace plugintest
