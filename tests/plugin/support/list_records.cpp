/*
 * Checks, offset by offset, the byte copies of the contact-list requests recorded in
 * host::JournalEntry values. It covers each ListEntryRecord's fixed frame, its per-entry fields
 * and texts, the Log Bot entry's menu record, and the icon records of the two switch entries. Each
 * switch's bitmap is read back pixel by pixel to tell an on icon from an off one.
 * expectSectionRequests ties the others together: it takes the four requests in the order section,
 * group, Log Bot, Set Responses, reads the ids returned for the first two, and checks every record
 * against a table. Every failure carries the caller's label and the offset that differs.
 */
#include "support/list_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/plugin_fixture.h"

namespace plugintest {

namespace {

constexpr int kIconSide = 16;
constexpr int kCentre = 7;  // inside the 4 x 4 filled centre (pixels 6 to 9)

// One row of expectSectionRequests' table: the values one request must carry at the record offsets
// used in the checks, where a null text must be absent.
struct AddCase {
    const char* what;
    const host::JournalEntry* request;
    bool icon;
    int parentIsGroup;  // 88: the group entry's id, else -1
    int level;          // 92
    // Expected at offsets 100 and 104: 0 and 1 for the section, 1 and 0 for the group entry, and 0
    // and 0 for both switch entries.
    int v100, v104;
    const char* text1;
    const char* text2;
    const char* text3;
    const char* data;
    bool menu, callback;
};

void expectText(const host::JournalEntry& r, std::size_t offset, const char* expected,
                const std::string& what) {
    // A null expectation demands that the offset hold no text at all, which is distinct from an
    // empty text; otherwise a missing text prints as (null) in the failure message.
    const host::OptText actual = r.text(offset);
    if (expected == nullptr) {
        EXPECT_FALSE(actual.has_value()) << what << ": offset " << offset << " should be null";
    } else {
        EXPECT_EQ(actual.value_or("(null)"), expected) << what << ": offset " << offset;
    }
}

void expectLogBotMenu(const host::JournalEntry& r) {
    // The ASSERTs return early, so the field reads below never run on an empty copy.
    ASSERT_FALSE(r.menu.empty()) << "the Log Bot entry carries a menu record";
    EXPECT_EQ(r.menu.u32(0), 60u);
    EXPECT_EQ(r.menu.u32(12), 4u);
    EXPECT_NE(r.menu.ptr(56), nullptr) << "menu callback";
    // Walks the 4-byte fields from 4 to 56 and skips the three with set values (12, 40, 56), which
    // leaves eleven fields that must be zero.
    for (std::size_t offset = 4; offset < 60; offset += 4) {
        if (offset == 12 || offset == 40 || offset == 56) {
            continue;
        }
        EXPECT_EQ(r.menu.u32(offset), 0u) << "menu record offset " << offset;
    }
    // Offset 40 is the pointer that was followed to fill menuLink: two zero words and a text that
    // must equal kSiteAddress.
    ASSERT_FALSE(r.menuLink.empty()) << "menu data at offset 40";
    EXPECT_EQ(r.menuLink.u32(0), 0u);
    EXPECT_EQ(r.menuLink.u32(4), 0u);
    EXPECT_EQ(r.menuLinkText.value_or("(null)"), kSiteAddress);
}

}  // namespace

void expectListRecordFrame(const host::RecordCopy& r, const std::string& what) {
    // Asserting the size first returns before any read past the end of a short copy; the same size
    // must also sit in the first field.
    ASSERT_EQ(r.size(), 184u) << what;
    EXPECT_EQ(r.u32(0), 184u) << what;
    EXPECT_EQ(r.u32(20), 64u) << what << ": block size";
    EXPECT_EQ(r.u32(24), 1u) << what;
    for (std::size_t offset = 28; offset < 60; offset += 4) {
        EXPECT_EQ(r.u32(offset), 0u) << what << ": offset " << offset;
    }
    // Six fields, 60 through 80 inclusive, must be -1.
    for (std::size_t offset = 60; offset <= 80; offset += 4) {
        EXPECT_EQ(r.i32(offset), -1) << what << ": offset " << offset;
    }
    EXPECT_EQ(r.u32(116), 1u) << what;
    for (std::size_t offset : {12, 16, 164}) {
        EXPECT_EQ(r.u32(offset), 0u) << what << ": offset " << offset;
    }
    // Eight fields, 124 through 152, must be zero; from 156 on come the texts and pointers that
    // expectSectionRequests checks per entry.
    for (std::size_t offset = 124; offset < 156; offset += 4) {
        EXPECT_EQ(r.u32(offset), 0u) << what << ": offset " << offset;
    }
}

std::uint32_t expectIconRecord(const host::JournalEntry& r, const std::string& what) {
    EXPECT_EQ(r.record.u32(4), 1u) << what << ": icon flag";
    // With no icon record, or not exactly one bitmap, the failure is recorded and 0 is returned,
    // so iconIsFilled on that result reports false.
    if (r.icon.empty()) {
        ADD_FAILURE() << what << ": no icon record";
        return 0;
    }
    EXPECT_EQ(r.icon.u32(0), 48u) << what;
    EXPECT_EQ(r.icon.u32(4), 1u) << what << ": bitmap count";
    for (std::size_t offset = 16; offset < 48; offset += 4) {
        EXPECT_EQ(r.icon.u32(offset), 0u) << what << ": icon record offset " << offset;
    }
    EXPECT_EQ(r.iconRect, (std::vector<std::int32_t>{0, 0, kIconSide, kIconSide})) << what;
    if (r.iconBitmaps.size() != 1) {
        ADD_FAILURE() << what << ": bitmap array";
        return 0;
    }
    EXPECT_NE(r.iconBitmaps[0], 0u) << what << ": null bitmap";
    return r.iconBitmaps[0];
}

bool iconIsFilled(std::uint32_t bitmap) {
    // The journal holds the handle as 32 bits, which are widened through uintptr_t back into a
    // handle.
    HBITMAP handle = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(bitmap));
    BITMAP info = {};
    if (GetObjectA(handle, sizeof info, &info) == 0) {
        return false;
    }
    EXPECT_EQ(info.bmWidth, kIconSide);
    EXPECT_EQ(info.bmHeight, kIconSide);
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = kIconSide;
    format.bmiHeader.biHeight = -kIconSide;  // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // The negative height asks for top-down rows, so the centre pixel (7, 7) sits at index 7 * 16
    // + 7 = 119.
    std::vector<std::uint32_t> pixels(kIconSide * kIconSide);
    HDC screen = GetDC(nullptr);
    const int rows =
        GetDIBits(screen, handle, 0, kIconSide, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A short read means the picture could not be checked, and it is reported as not filled.
    if (rows != kIconSide) {
        return false;
    }
    const std::uint32_t centre = pixels[kCentre * kIconSide + kCentre] & 0xFFFFFF;
    // With 32-bit BI_RGB each pixel reads as 0xXXRRGGBB; the top byte is masked off and a value
    // below 0x808080 counts as filled, so black 0x000000 is on and white 0xFFFFFF is off.
    return centre < 0x808080;  // dark: filled
}

void expectSectionRequests(const host::JournalEntry* section, const host::JournalEntry* group,
                           const host::JournalEntry* logBot, const host::JournalEntry* setResponses,
                           bool logBotOn, bool setResponsesOn) {
    const AddCase cases[] = {
        {"section", section, false, 0, -2, 0, 1, "Tarvolen Parleymatic.", "Tarvolen", "Parleymatic",
         nullptr, false, false},
        {"group entry", group, false, 0, -2, 1, 0, "Tarvolen Parleymatic", "Parleymatic",
         "Parleymatic", nullptr, false, false},
        {"Log Bot entry", logBot, true, 1, -1, 0, 0, "Toggle Log Bot", "Log Bot", "Parleymatic",
         "lb", true, true},
        {"Set Responses entry", setResponses, true, 1, -1, 0, 0, "Toggle Set Responses",
         "Set Responses", nullptr, "sr", false, true},
    };
    // The section's and group entry's ids are the results returned for their own requests, and the
    // later records must refer to them.
    const int sectionId = section->result;
    const int groupId = group->result;
    for (const AddCase& c : cases) {
        const host::JournalEntry& r = *c.request;
        ASSERT_EQ(r.name, "listAddEntry") << c.what;
        expectListRecordFrame(r.record, c.what);
        // The section record itself holds -1 at 84, and every other entry holds the section's id.
        EXPECT_EQ(r.record.i32(84), &r == section ? -1 : sectionId) << c.what << ": section";
        // parentIsGroup acts as a flag: the switch entries hang under the group entry, and the
        // others hang under nothing.
        EXPECT_EQ(r.record.i32(88), c.parentIsGroup ? groupId : -1) << c.what << ": parent";
        EXPECT_EQ(r.record.i32(92), c.level) << c.what;
        EXPECT_EQ(r.record.i32(96), -1) << c.what;
        EXPECT_EQ(r.record.i32(100), c.v100) << c.what;
        EXPECT_EQ(r.record.i32(104), c.v104) << c.what;
        EXPECT_EQ(r.record.i32(108), 1) << c.what;
        EXPECT_EQ(r.record.i32(112), 0) << c.what;
        EXPECT_EQ(r.record.i32(120), 1) << c.what;
        expectText(r, 156, c.text1, c.what);
        expectText(r, 160, c.text2, c.what);
        expectText(r, 168, c.text3, c.what);
        expectText(r, 172, c.data, c.what);
        EXPECT_EQ(r.record.ptr(176) != nullptr, c.menu) << c.what << ": menu";
        EXPECT_EQ(r.record.ptr(180) != nullptr, c.callback) << c.what << ": callback";
        // An entry without an icon must leave both the icon flag at 4 and the icon pointer at 8
        // empty.
        if (!c.icon) {
            EXPECT_EQ(r.record.u32(4), 0u) << c.what;
            EXPECT_EQ(r.record.ptr(8), nullptr) << c.what;
        }
        if (c.menu) {
            expectLogBotMenu(r);
        }
    }
    EXPECT_EQ(iconIsFilled(expectIconRecord(*logBot, "Log Bot entry")), logBotOn);
    EXPECT_EQ(iconIsFilled(expectIconRecord(*setResponses, "Set Responses entry")), setResponsesOn);
    // The bitmap arrays are equal exactly when both switches share a state: one bitmap serves
    // every switch that is on, and another serves every switch that is off.
    EXPECT_EQ(logBot->iconBitmaps == setResponses->iconBitmaps, logBotOn == setResponsesOn)
        << "one bitmap for each switch state";
}

}  // namespace plugintest
