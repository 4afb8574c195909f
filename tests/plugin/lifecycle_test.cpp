// The plug-in's life cycle as the host sees it: the PluginInfo record of
// "load", the requests of "start", a second "start", "stop" and "unload", each
// record read byte by byte at the interface's offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "support/list_records.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

using host::JournalEntry;
using host::RecordCopy;
namespace pi = host::plugin_info;

// Order of a first start: preferences, the edit alias, four list entries (checked by
// expectSectionRequests), the contact enumeration, then the broadcast registration.
const std::vector<std::string> kFirstStart = {
    "prefsInitialize", "editAliasRegister", "listAddEntry",         "listAddEntry",
    "listAddEntry",    "listAddEntry",      "contactlistEnumerate", "messageBroadcastEnable"};
// A second start repeats preferences, the four list entries and the enumeration. It leaves out the
// alias and broadcast registrations, which are still held.
const std::vector<std::string> kSecondStart = {"prefsInitialize", "listAddEntry",
                                               "listAddEntry",    "listAddEntry",
                                               "listAddEntry",    "contactlistEnumerate"};
// Order of stop when entries remain in the section: one list removal, then the section count, then
// the three unregistrations.
const std::vector<std::string> kStopKeepingSection = {
    "listRemoveEntry", "listGetSectionCount", "editAliasUnregister", "keyboardAliasUnregister",
    "messageBroadcastDisable"};
// Order of stop when the host counts no entries: a second listRemoveEntry for the section itself
// comes before the unregistrations.
const std::vector<std::string> kStopRemovingSection = {
    "listRemoveEntry",     "listGetSectionCount",     "listRemoveEntry",
    "editAliasUnregister", "keyboardAliasUnregister", "messageBroadcastDisable"};

// strnlen caps the read at room bytes, so a field without a terminator ends at the next field's
// offset. offset + room must lie inside the record.
std::string fieldText(const std::vector<unsigned char>& record, std::size_t offset,
                      std::size_t room) {
    const char* start = reinterpret_cast<const char*>(record.data()) + offset;
    return std::string(start, strnlen(start, room));
}

using PluginLifecycleTest = PluginTest;

TEST_F(PluginLifecycleTest, VersionIsOneBeforeAndAfterLoad) {
    host::StandInHost& h = newHost();
    EXPECT_EQ(h.pluginVersion(), 1);
    h.load(folder().c_str());
    EXPECT_EQ(h.pluginVersion(), 1);
}

// Load must make no request. It may write only the five identity strings, each given the room up
// to the next offset.
TEST_F(PluginLifecycleTest, LoadWritesTheFiveIdentityFieldsAndNothingElse) {
    host::StandInHost& h = newHost();
    const std::size_t before = mark(h);
    EXPECT_EQ(h.load(folder().c_str()), 0);
    EXPECT_TRUE(h.requests(before).empty()) << "no request may be made during load";

    const std::vector<unsigned char>& info = h.pluginInfo();
    struct Field {
        std::size_t offset;
        std::size_t room;
        std::string text;
    };
    const Field fields[] = {
        {pi::kGuid, pi::kName - pi::kGuid, kGuid},
        {pi::kName, pi::kCompany - pi::kName, "Parleymatic Plugin"},
        {pi::kCompany, pi::kVersion - pi::kCompany, "Tarvolen"},
        {pi::kVersion, pi::kDescription - pi::kVersion, "1.0"},
        {pi::kDescription, pi::kSize - pi::kDescription,
         "This is a plugin for autoresponding based on your pattern of speaking."},
    };
    // A field of n characters marks n + 1 bytes, its terminator included. Every unmarked byte from
    // kGuid to the end must still be zero.
    std::vector<bool> written(info.size(), false);
    for (const Field& f : fields) {
        EXPECT_EQ(fieldText(info, f.offset, f.room), f.text) << "field at offset " << f.offset;
        for (std::size_t i = 0; i <= f.text.size(); ++i) {
            written[f.offset + i] = true;
        }
    }
    // The host's own fields keep what the host put there.
    EXPECT_EQ(host::u32At(info.data(), 0), pi::kSize);
    EXPECT_EQ(host::ptrAt(info.data(), pi::kHostSend),
              reinterpret_cast<void*>(host::StandInHost::hostSendEntry()));
    for (std::size_t i = pi::kGuid; i < info.size(); ++i) {
        if (!written[i]) {
            ASSERT_EQ(info[i], 0) << "byte at offset " << i
                                  << " written outside the identity fields";
        }
    }
}

// Event names are compared without regard to case but at full length: "loadx", "loa" and "" must
// not load. Success is judged by whether the name field was written.
TEST_F(PluginLifecycleTest, EventNamesIgnoreCaseButNotExtraLetters) {
    struct Case {
        const char* event;
        bool loads;
    };
    const Case cases[] = {{"load", true},   {"LOAD", true}, {"Load", true},
                          {"loadx", false}, {"loa", false}, {"", false}};
    for (const Case& c : cases) {
        host::StandInHost& h = newHost();
        std::vector<unsigned char> info(pi::kSize, 0);
        host::putU32(info.data(), 0, pi::kSize);
        // The record keeps only dir's c_str pointer, so dir must outlive sendEvent.
        const std::string dir = folder();
        host::putPtr(info.data(), pi::kDirectory, dir.c_str());
        host::putPtr(info.data(), pi::kHostSend,
                     reinterpret_cast<void*>(host::StandInHost::hostSendEntry()));
        EXPECT_EQ(h.sendEvent(c.event, info.data()), 0) << "event '" << c.event << "'";
        EXPECT_EQ(fieldText(info, pi::kName, 64) == "Parleymatic Plugin", c.loads)
            << "event '" << c.event << "'";
        // Only hosts that loaded are unloaded.
        if (c.loads) {
            h.unload();
        }
    }
}

// These events take a null record and must still return 0 and send nothing.
TEST_F(PluginLifecycleTest, EventsWithoutWorkReturnZeroAndRequestNothing) {
    host::StandInHost& h = loadPlugin();
    for (const char* event : {"initialLoad", "finalUnload", "somethingElse"}) {
        const std::size_t before = mark(h);
        EXPECT_EQ(h.sendEvent(event, nullptr), 0) << event;
        EXPECT_TRUE(h.requests(before).empty()) << event;
    }
}

// Settings turn Use Logs on and set responses off, as the section check below expects. Every
// request must carry the plug-in's GUID.
TEST_F(PluginLifecycleTest, FirstStartSendsTheRegistrationsInOrderWithTheirRecords) {
    writeSettings({"[Tarvolen]", "Use Logs=1", "Use Set Responses=0"});
    host::StandInHost& h = loadPlugin();
    const std::size_t before = mark(h);
    EXPECT_EQ(h.start(), 0);
    EXPECT_EQ(h.requestNames(before), kFirstStart);
    const auto requests = h.requests(before);
    ASSERT_EQ(requests.size(), kFirstStart.size());
    for (const JournalEntry* r : requests) {
        EXPECT_EQ(r->guid.value_or(""), kGuid) << r->name;
    }

    // Each record starts with its size as a u32, then holds fields at fixed offsets. The
    // preferences record is 16 bytes with 1 at offset 4 and the page name at 8.
    const RecordCopy& prefs = requests[0]->record;
    EXPECT_EQ(prefs.u32(0), 16u);
    EXPECT_EQ(prefs.i32(4), 1);
    EXPECT_EQ(requests[0]->text(8).value_or(""), kPageName);
    EXPECT_EQ(prefs.u32(12), 0u);

    // The alias record is 20 bytes with 0 at offset 4, "/voq" at 8 and a non-null pointer at 12.
    const RecordCopy& alias = requests[1]->record;
    EXPECT_EQ(alias.u32(0), 20u);
    EXPECT_EQ(alias.i32(4), 0);
    EXPECT_EQ(requests[1]->text(8).value_or(""), "/voq");
    EXPECT_NE(alias.ptr(12), nullptr);
    EXPECT_EQ(alias.u32(16), 0u);

    expectSectionRequests(requests[2], requests[3], requests[4], requests[5], /*logBotOn=*/true,
                          /*setResponsesOn=*/false);

    // The enumeration asks for "all", with -1 at offset 8 and a non-null pointer at 12.
    const RecordCopy& enumerate = requests[6]->record;
    EXPECT_EQ(enumerate.u32(0), 20u);
    EXPECT_EQ(requests[6]->text(4).value_or(""), "all");
    EXPECT_EQ(enumerate.i32(8), -1);
    EXPECT_NE(enumerate.ptr(12), nullptr);
    EXPECT_EQ(enumerate.u32(16), 0u);

    const RecordCopy& broadcast = requests[7]->record;
    EXPECT_EQ(broadcast.u32(0), 16u);
    EXPECT_EQ(broadcast.i32(4), 0);
    EXPECT_NE(broadcast.ptr(8), nullptr);
    EXPECT_EQ(broadcast.u32(12), 0u);

    // One of each after a first start.
    EXPECT_EQ(h.editAliasCount(), 1);
    EXPECT_EQ(h.broadcastCount(), 1);
}

// startPlugin's default settings turn both switches off. Counts still at 1 show that the second
// start registered nothing twice.
TEST_F(PluginLifecycleTest, SecondStartAddsTheSectionAgainWithoutRegisteringTwice) {
    host::StandInHost& h = startPlugin();
    const std::size_t before = mark(h);
    h.start();
    EXPECT_EQ(h.requestNames(before), kSecondStart);
    const auto requests = h.requests(before);
    ASSERT_EQ(requests.size(), kSecondStart.size());
    expectSectionRequests(requests[1], requests[2], requests[3], requests[4], false, false);
    EXPECT_EQ(h.editAliasCount(), 1);
    EXPECT_EQ(h.broadcastCount(), 1);
}

// The identifiers "stop" hands back are the ones the host gave at "start".
struct StartIds {
    // Zero means no request of that kind was found.
    int alias = 0, broadcast = 0, section = 0, group = 0;
};

// Later requests overwrite earlier ones, so the ids come from the last start. Section and group
// are the first two of the last four listAddEntry results: results 5, 6, 7, 8 give section 5 and
// group 6. With fewer than four entries both stay 0.
StartIds startIds(const host::StandInHost& h) {
    StartIds ids;
    std::vector<int> entries;
    for (const JournalEntry* r : h.requests()) {
        if (r->name == "editAliasRegister") {
            ids.alias = r->result;
        }
        if (r->name == "messageBroadcastEnable") {
            ids.broadcast = r->result;
        }
        if (r->name == "listAddEntry") {
            entries.push_back(r->result);
        }
    }
    if (entries.size() >= 4) {
        ids.section = entries[entries.size() - 4];
        ids.group = entries[entries.size() - 3];
    }
    return ids;
}

TEST_F(PluginLifecycleTest, StopTakesTheRegistrationsBack) {
    struct Case {
        const char* what;
        std::optional<int> sectionCount;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"toggle entries left in the section", std::nullopt, kStopKeepingSection},
        {"section empty", 0, kStopRemovingSection},
    };
    for (const Case& c : cases) {
        host::HostOptions options;
        options.sectionCountAnswer = c.sectionCount;
        host::StandInHost& h = startPlugin(options);
        const StartIds ids = startIds(h);
        const std::size_t before = mark(h);
        EXPECT_EQ(h.stop(), 0) << c.what;
        ASSERT_EQ(h.requestNames(before), c.expected) << c.what;
        const auto requests = h.requests(before);

        const RecordCopy& remove = requests[0]->record;
        expectListRecordFrame(remove, std::string(c.what) + ": listRemoveEntry");
        // The removal names the group at offsets 88 and 96 and has -1 at 84 and 92. Every other
        // listed offset must be zero.
        EXPECT_EQ(remove.i32(84), -1) << c.what;
        EXPECT_EQ(remove.i32(88), ids.group) << c.what;
        EXPECT_EQ(remove.i32(92), -1) << c.what;
        EXPECT_EQ(remove.i32(96), ids.group) << c.what;
        EXPECT_EQ(remove.i32(108), 1) << c.what;
        EXPECT_EQ(remove.i32(120), 1) << c.what;
        for (std::size_t offset : {100, 104, 112, 156, 160, 168, 172, 176, 180}) {
            EXPECT_EQ(remove.u32(offset), 0u) << c.what << ": offset " << offset;
        }

        const RecordCopy& count = requests[1]->record;
        expectListRecordFrame(count, std::string(c.what) + ": listGetSectionCount");
        EXPECT_EQ(count.i32(84), ids.section) << c.what;
        EXPECT_EQ(count.i32(96), ids.group) << c.what;

        // next moves past the section's removal when it happens, so the three unregistration
        // records are found in both orders.
        std::size_t next = 2;
        if (!c.sectionCount) {
            EXPECT_EQ(h.sectionCount(ids.section), 2) << "the toggle entries stay";
        } else {
            const RecordCopy& section = requests[next++]->record;
            EXPECT_EQ(section.i32(84), ids.section) << c.what;
            EXPECT_EQ(section.i32(88), -1) << c.what;
            EXPECT_EQ(section.i32(92), -1) << c.what;
            EXPECT_EQ(section.i32(96), -1) << c.what;
            EXPECT_EQ(h.entries().count(ids.section), 0u) << "the section is removed";
        }
        const RecordCopy& alias = requests[next]->record;
        EXPECT_EQ(alias.u32(0), 20u);
        EXPECT_EQ(alias.i32(4), ids.alias) << c.what;
        for (std::size_t offset : {8, 12, 16}) {
            EXPECT_EQ(alias.u32(offset), 0u) << c.what;
        }
        const RecordCopy& keyboard = requests[next + 1]->record;
        // The keyboard unregistration is a 32-byte record carrying -1.
        EXPECT_EQ(keyboard.u32(0), 32u);
        EXPECT_EQ(keyboard.i32(4), -1) << c.what;
        const RecordCopy& broadcast = requests[next + 2]->record;
        EXPECT_EQ(broadcast.u32(0), 16u);
        EXPECT_EQ(broadcast.i32(4), ids.broadcast) << c.what;
        EXPECT_EQ(broadcast.u32(8), 0u) << c.what;
        EXPECT_EQ(h.editAliasCount(), 0) << c.what;
        EXPECT_EQ(h.broadcastCount(), 0) << c.what;

        // A second stop shows what stop left behind: identifiers back at -1,
        // and the section identifier kept only while the section is.
        const std::size_t again = mark(h);
        h.stop();
        const auto second = h.requests(again);
        ASSERT_GE(second.size(), 2u) << c.what;
        // The count request of the second stop shows the section id kept while the section exists,
        // and -1 once it was removed.
        EXPECT_EQ(second[1]->record.i32(84), c.sectionCount ? -1 : ids.section) << c.what;
        for (const JournalEntry* r : second) {
            if (r->name == "editAliasUnregister" || r->name == "keyboardAliasUnregister" ||
                r->name == "messageBroadcastDisable") {
                EXPECT_EQ(r->record.i32(4), -1) << c.what << ": " << r->name;
            }
        }
    }
}

// Registrations are answered with the refusal code. -1 counts as "none", so the next start
// registers again. 0 is kept as an id, so it does not. Either way, stop hands back exactly the
// value the host returned.
TEST_F(PluginLifecycleTest, RefusedRegistrationsKeepWhatTheHostReturned) {
    struct Case {
        int refusal;
        bool registersAgain;  // only -1 means "none"
    };
    for (const Case c : {Case{-1, true}, Case{0, false}}) {
        host::HostOptions options;
        options.refuseRegistrationsWith = c.refusal;
        host::StandInHost& h = startPlugin(options);
        const std::size_t before = mark(h);
        h.start();
        const auto names = h.requestNames(before);
        const bool aliasAgain =
            std::find(names.begin(), names.end(), "editAliasRegister") != names.end();
        const bool broadcastAgain =
            std::find(names.begin(), names.end(), "messageBroadcastEnable") != names.end();
        EXPECT_EQ(aliasAgain, c.registersAgain) << "refusal " << c.refusal;
        EXPECT_EQ(broadcastAgain, c.registersAgain) << "refusal " << c.refusal;
        const std::size_t stopped = mark(h);
        h.stop();
        for (const JournalEntry* r : h.requests(stopped)) {
            if (r->name == "editAliasUnregister" || r->name == "messageBroadcastDisable") {
                EXPECT_EQ(r->record.i32(4), c.refusal)
                    << "refusal " << c.refusal << ": " << r->name;
            }
        }
    }
}

// Stop sends nothing before load or after unload, though one between start and unload does.
TEST_F(PluginLifecycleTest, StopOutsideLoadAndUnloadSendsNothing) {
    host::StandInHost& h = newHost();
    h.stop();
    EXPECT_TRUE(h.requests().empty()) << "stop before load";
    h.load(folder().c_str());
    h.start();
    h.stop();
    h.unload();
    const std::size_t before = mark(h);
    h.stop();
    EXPECT_TRUE(h.requests(before).empty()) << "stop after unload";
}

// Unload alone leaves both registrations counted at the host.
TEST_F(PluginLifecycleTest, UnloadWithoutStopLeavesTheRegistrationsAndRequestsNothing) {
    host::StandInHost& h = startPlugin();
    const std::size_t before = mark(h);
    EXPECT_EQ(h.unload(), 0);
    EXPECT_TRUE(h.requests(before).empty());
    EXPECT_EQ(h.editAliasCount(), 1);
    EXPECT_EQ(h.broadcastCount(), 1);
}

// Answering the count with 0 makes stop also remove the section. Every request across two starts,
// stop and unload must then name a known kind, have a record, and start with that kind's size.
TEST_F(PluginLifecycleTest, EveryRequestIsOneTheInterfaceKnows) {
    host::HostOptions options;
    options.sectionCountAnswer = 0;
    host::StandInHost& h = startPlugin(options);
    h.start();
    h.stop();
    h.unload();
    for (const JournalEntry* r : h.requests()) {
        EXPECT_NE(host::requestRecordSize(r->name.c_str()), 0u) << r->name;
        EXPECT_FALSE(r->nullRecord) << r->name;
        EXPECT_EQ(r->record.u32(0), host::requestRecordSize(r->name.c_str())) << r->name;
    }
}

// A second "load" without "unload": the first Bot keeps nothing to itself (a
// switch changed since the first load reaches the file at unload) and no
// bitmap of either load outlives "unload".
TEST_F(PluginLifecycleTest, SecondLoadWithoutUnloadLosesNothingAndLeaksNothing) {
    // Set responses on, logs off. The click below turns Use Logs on in memory only before the
    // second load.
    writeSettings(settingsLines(1, {{"hello", "hi"}}, /*useLogs=*/false,
                                /*useSetResponses=*/true));
    host::StandInHost& h = startPlugin();
    const auto pagePicture = [&h] {
        // Hiding a page that does not exist only fills the record.
        const std::uint32_t handle = h.showPrefs(kPageName, 0, 0, 0).bitmap;
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(handle));
    };
    const HGDIOBJ firstPicture = pagePicture();
    ASSERT_EQ(GetObjectType(firstPicture), static_cast<DWORD>(OBJ_BITMAP));
    const host::ListEntryState* logBot = h.entryWithData("lb");
    ASSERT_NE(logBot, nullptr);
    h.clickEntry(logBot->id);  // "Log Bot" on, in the Bot only so far

    // A second load without unload, then stop and unload. GetObjectType returning 0 means the
    // bitmap was deleted. The file must hold both the clicked switch and the set response.
    EXPECT_EQ(h.load(folder().c_str()), 0);
    const HGDIOBJ secondPicture = pagePicture();
    EXPECT_EQ(GetObjectType(secondPicture), static_cast<DWORD>(OBJ_BITMAP));
    h.stop();
    h.unload();

    EXPECT_EQ(GetObjectType(firstPicture), 0u) << "the first load's page bitmap was leaked";
    EXPECT_EQ(GetObjectType(secondPicture), 0u) << "the second load's page bitmap was leaked";
    const std::string saved = readFileText(settingsPath());
    EXPECT_NE(saved.find("Use Logs=1\r\n"), std::string::npos)
        << "the switch changed before the second load was lost:\n"
        << saved;
    EXPECT_NE(saved.find("message0=hello\r\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace plugintest
