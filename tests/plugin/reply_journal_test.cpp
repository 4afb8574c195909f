// The reply journal through the real DLL: with "Reply Journal=1" each
// answered message is journalled once, after its lines went out, with the
// source the companion's `explain` names for it; replies dropped at unload are
// journalled as dropped; no message can forge an entry; the file stays within
// two generations of its bound; a journal locked by another program changes
// no reply; and with the journal off no file appears.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "engine/journal_file.h"
#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 20000;
// Only waited out when no reply is expected; a reply later than this would not be caught by
// deliver.
constexpr int kQuietMs = 300;
const char kTrigger[] = "tarvolen";

class ReplyJournalTest : public PluginTest {
  protected:
    // The rotation test expects exactly this file and kOlderJournalFileName, both in the test
    // folder.
    std::string journalPath() const { return folder() + "\\" + kJournalFileName; }

    // Settings with these rules and `extra` main-section keys, learning from
    // the log folder "logs" when it holds a file.
    void writeJournalSettings(int delayMs, const std::vector<Rule>& rules,
                              const std::vector<std::string>& extra, bool useLogs = false) {
        std::vector<std::string> lines = settingsLines(delayMs, rules, useLogs);
        std::vector<std::string> keys = extra;
        if (useLogs) {
            keys.push_back("Load On Start=1");
            keys.push_back("Folder=" + folder() + "\\logs");
        }
        // The keys go right after the first line of settingsLines' output, so they land in the
        // section that line opens; with useLogs the two log keys follow `extra`.
        lines.insert(lines.begin() + 1, keys.begin(), keys.end());
        writeSettings(lines);
    }

    // Delivers `text` from `contact` and waits for `replies` more lines.
    void deliver(host::StandInHost& h, const std::string& contact, const std::string& text,
                 std::size_t replies) {
        // Counted first because waitForSent takes a running total: with 3 lines already sent and
        // replies 2, it waits until 5 exist.
        const std::size_t before = h.sent().size();
        h.deliverIncoming(kNetwork, kConnection, contact.c_str(), text.c_str());
        if (replies > 0) {
            ASSERT_TRUE(h.waitForSent(before + replies, kWaitMs)) << text;
        }
        // After the expected lines arrive only a short pump follows; with none expected, kQuietMs
        // is the whole wait.
        host::pumpFor(replies > 0 ? 50 : kQuietMs);
    }

    // What `parley explain --json` names as the source for `text` from
    // `contact`, with this test's settings.
    std::string explainedSource(const std::string& contact, const std::string& text) {
        const std::vector<std::string> args = {"parley",     "explain",      "--json",
                                               "--settings", settingsPath(), "--contact",
                                               contact,      "--",           text};
        const CompanionRun run = runCompanion(args);
        // Parsing without exceptions turns bad output into a non-object, so the fallback string
        // carries the companion's stdout and stderr into the failing EXPECT.
        const nlohmann::json json = nlohmann::json::parse(run.out, nullptr, false);
        return json.is_object() && json.contains("source") && json["source"].is_string()
                   ? json["source"].get<std::string>()
                   : "(explain gave " + run.out + run.err + ")";
    }
};

TEST_F(ReplyJournalTest, EachAnsweredMessageIsJournalledOnceWithItsSource) {
    // The result is ignored; this folder holds owl.log, which useLogs points the plugin at.
    CreateDirectoryA((folder() + "\\logs").c_str(), nullptr);
    writeFileText(folder() + "\\logs\\owl.log",
                  "[09:00] Owl: how is the weather\r\n[09:01] Me: sunny all day\r\n"
                  "[09:02] Owl: bye\r\n");
    // The settings text holds a literal backslash-r-backslash-n, and the last check expects it to
    // become two reply lines, "one" and "two".
    writeJournalSettings(1, {{"are you there", "ya, here", 2}, {"two", "one\\r\\ntwo", 1}},
                         {"Reply Journal=1"}, true);
    host::StandInHost& h = startPlugin();
    struct Case {
        const char* contact;
        const char* text;
        std::size_t replies;
    };
    // Entries are compared to this list by index, so the unanswered last message must leave no
    // entry: five messages, four entries.
    const std::vector<Case> conversation = {
        {"Blue Fox", "are you there?", 1},
        {"owl", "how is the weather today", 1},
        {"owl", kTrigger, 1},
        {"pal", "say two things", 2},
        {"pal", "zzz qqq", 0},  // nothing answers
    };
    for (const Case& message : conversation) {
        deliver(h, message.contact, message.text, message.replies);
    }
    // Ending the plugin before reading lets every entry's sent lines be recorded first.
    endPlugin();

    const JournalReading reading = readJournal(journalPath());
    EXPECT_EQ(reading.damagedLines, 0u);
    ASSERT_EQ(reading.entries.size(), 4u) << readFileText(journalPath());
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        const JournalEntry& entry = reading.entries[i];
        const Case& message = conversation[i];
        EXPECT_EQ(entry.message, message.text) << i;
        EXPECT_EQ(entry.network, kNetwork) << i;
        EXPECT_EQ(entry.lines.size(), message.replies) << i;
        EXPECT_EQ(entry.sentCount(), message.replies) << i;
        EXPECT_FALSE(entry.dropped) << i;
        // The expected source comes from the companion's explain, so the journal and explain must
        // agree for every answered message.
        EXPECT_EQ(entry.source, explainedSource(message.contact, message.text)) << message.text;
    }
    // Delivered as "Blue Fox" but journalled as "bluefox", so entries hold the contact in that
    // form.
    EXPECT_EQ(reading.entries[0].contact, "bluefox");
    EXPECT_EQ(reading.entries[0].rule, "are you there");
    EXPECT_EQ(reading.entries[0].mode, "all words");
    EXPECT_EQ(reading.entries[0].lines[0].text, "ya, here");
    // Owl's logged line is the first line of owl.log, which gives fileLine 1.
    EXPECT_EQ(reading.entries[1].pair, "how is the weather");
    EXPECT_EQ(reading.entries[1].fileLine, 1u);
    EXPECT_NE(reading.entries[1].file.find("owl.log"), std::string::npos);
    EXPECT_EQ(reading.entries[2].trigger, kTrigger);
    EXPECT_EQ(reading.entries[3].lines[1].text, "two");
}

TEST_F(ReplyJournalTest, RepliesDroppedAtUnloadAreJournalledAsDropped) {
    // A long wait per byte: nothing goes out before "stop" and "unload".
    writeJournalSettings(10000, {{"hello", "hi\\r\\nthere", 1}}, {"Reply Journal=1"});
    host::StandInHost& h = startPlugin();
    deliver(h, "pal", "hello", 0);
    deliver(h, "kit", "hello", 0);
    // Stop and unload with both replies unsent; each entry keeps its two planned lines, none sent,
    // in delivery order.
    h.stop();
    h.unload();
    EXPECT_TRUE(h.sent().empty());
    endPlugin();
    const JournalReading reading = readJournal(journalPath());
    ASSERT_EQ(reading.entries.size(), 2u) << readFileText(journalPath());
    for (const JournalEntry& entry : reading.entries) {
        EXPECT_TRUE(entry.dropped);
        EXPECT_EQ(entry.sentCount(), 0u);
        EXPECT_EQ(entry.lines.size(), 2u);
    }
    EXPECT_EQ(reading.entries[0].contact, "pal");
    EXPECT_EQ(reading.entries[1].contact, "kit");
}

TEST_F(ReplyJournalTest, NoMessageOrNameCanForgeAnEntry) {
    writeJournalSettings(1, {{"hello", "hi", 1}}, {"Reply Journal=1"});
    host::StandInHost& h = startPlugin();
    // Both message and contact carry newlines, tabs and text shaped like entry fields; stored raw,
    // they would split into extra lines.
    const std::string forged =
        "hello\n2026-01-01 00:00:00\tto=mallory\tmessage=x\tsource=rule\tend=sent 0/0\n\r\t\\x41";
    std::string bytes;
    // Every byte value except zero, which must come back unchanged in the entry.
    for (int byte = 1; byte < 256; ++byte) {
        bytes += static_cast<char>(byte);
    }
    deliver(h, "pal\tend=sent 0/0\nx", forged, 1);
    deliver(h, "bytes", "hello " + bytes, 1);
    endPlugin();
    const std::string text = readFileText(journalPath());
    const JournalReading reading = readJournal(journalPath());
    ASSERT_EQ(reading.entries.size(), 2u) << text;
    EXPECT_EQ(reading.damagedLines, 0u);
    EXPECT_EQ(reading.entries[0].message, forged);
    EXPECT_EQ(reading.entries[1].message, "hello " + bytes);
    // Exactly two newlines, one per entry, shows the embedded newlines were not written raw.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST_F(ReplyJournalTest, AtASmallBoundTheNewestEntriesStayInTwoFiles) {
    writeJournalSettings(1, {{"hello", "hi", 1}}, {"Reply Journal=1", "Journal Size=4096"});
    host::StandInHost& h = startPlugin();
    constexpr int kMessages = 100;  // each entry about 130 bytes: three rotations
    for (int i = 0; i < kMessages; ++i) {
        deliver(h, "pal", "hello " + std::to_string(i), 1);
    }
    endPlugin();
    const JournalReading reading = readJournal(journalPath());
    EXPECT_EQ(reading.damagedLines, 0u);
    ASSERT_FALSE(reading.entries.empty());
    EXPECT_EQ(reading.entries.back().message, "hello " + std::to_string(kMessages - 1));
    // Entries lost to rotation: if 40 remain, first is 60 and they must read "hello 60" through
    // "hello 99" with no gap.
    const std::size_t first = kMessages - reading.entries.size();
    EXPECT_GT(first, 0u) << "the oldest entries went with the rotation";
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        EXPECT_EQ(reading.entries[i].message, "hello " + std::to_string(first + i));
    }
    std::vector<std::string> journals;
    for (const std::string& name : folderEntries(folder())) {
        if (name.find("journal") != std::string::npos) {
            journals.push_back(name);
        }
    }
    // Exactly two journal files remain; no third generation is kept.
    EXPECT_EQ(journals, (std::vector<std::string>{kOlderJournalFileName, kJournalFileName}));
}

TEST_F(ReplyJournalTest, ALockedJournalChangesNoReply) {
    writeJournalSettings(1, {{"hello", "hi", 1}}, {"Reply Journal=1"});
    // An empty file must exist for OPEN_EXISTING, and share mode 0 then denies the plugin any
    // access while the handle stays open.
    writeFileText(journalPath(), "");
    // Opened by another program that shares it with no one.
    const HANDLE lock = CreateFileA(journalPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    host::StandInHost& h = startPlugin();
    deliver(h, "pal", "hello", 1);
    deliver(h, "pal", "hello again", 1);
    EXPECT_EQ(h.sent().size(), 2u);
    EXPECT_EQ(h.sent().back().text.value_or(""), "hi");
    endPlugin();
    CloseHandle(lock);
    // Replies went out unchanged, yet after the lock is released the file is still empty, so
    // nothing was written around the lock.
    EXPECT_EQ(readFileText(journalPath()), "");
}

TEST_F(ReplyJournalTest, WithTheJournalOffNoFileIsCreated) {
    writeJournalSettings(1, {{"hello", "hi", 1}}, {});
    host::StandInHost& h = startPlugin();
    deliver(h, "pal", "hello", 1);
    endPlugin();
    for (const std::string& name : folderEntries(folder())) {
        // Any file name containing "journal" fails the test.
        EXPECT_EQ(name.find("journal"), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace plugintest
