// The reply journal: each entry one line that reads back exactly (any bytes in
// any text), damaged and torn lines skipped while the rest read on, the file
// bounded by one older generation, the source details taken from the
// decision, and the two settings keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/decision.h"
#include "engine/journal_entry.h"
#include "engine/journal_file.h"
#include "platform/files.h"
#include "settings/settings_file.h"
#include "support/temp_folder.h"

namespace {

// All 256 byte values in order, NUL included, so a text made of them tests the escaping of every
// byte.
std::string everyByte() {
    std::string text;
    for (int byte = 0; byte < 256; ++byte) {
        text += static_cast<char>(byte);
    }
    return text;
}

// A JournalTime on one fixed day at the given time; only the time of day differs between entries.
JournalTime at(std::uint16_t hour, std::uint16_t minute, std::uint16_t second = 0,
               std::uint16_t millisecond = 0) {
    JournalTime time;
    time.year = 2026;
    time.month = 12;
    time.day = 13;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

// An entry for a set rule, received at 14:02:05, with one line sent two seconds later, so its end
// field reads "sent 1/1".
JournalEntry ruleEntry(const std::string& contact, const std::string& message) {
    JournalEntry entry;
    entry.received = at(14, 2, 5);
    entry.contact = contact;
    entry.network = "ICQ";
    entry.message = message;
    entry.source = "rule";
    entry.rule = "are you there";
    entry.mode = "all words";
    entry.lines.push_back(JournalLine{"ya, here", true, at(14, 2, 7, 120)});
    return entry;
}

// Built on a rule entry with rule and mode cleared, so only the learned fields are written. Its
// second line is unsent with an empty time and the entry is dropped, so the end field reads
// "dropped 1/2".
JournalEntry learnedEntry() {
    JournalEntry entry = ruleEntry("owl", "hello there");
    entry.rule.clear();
    entry.mode.clear();
    entry.source = "learned";
    entry.score = -3;
    entry.sharedWords = 2;
    entry.file = "C:\\logs\\owl.log";
    entry.fileLine = 12;
    entry.pair = "hello there friend";
    entry.lines.push_back(JournalLine{"second line", false, JournalTime{}});
    entry.dropped = true;
    return entry;
}

// A rule entry turned into a trigger entry whose trigger is the message itself.
JournalEntry triggerEntry() {
    JournalEntry entry = ruleEntry("fox", "voqversion");
    entry.rule.clear();
    entry.mode.clear();
    entry.source = "trigger";
    entry.trigger = "voqversion";
    return entry;
}

// Two entries compare through every field the format keeps.
void expectSame(const JournalEntry& read, const JournalEntry& written, const std::string& what) {
    // The formatted lines cover every field the format writes; the field checks after them show
    // which field differs.
    EXPECT_EQ(formatJournalEntry(read), formatJournalEntry(written)) << what;
    EXPECT_EQ(read.contact, written.contact) << what;
    EXPECT_EQ(read.network, written.network) << what;
    EXPECT_EQ(read.message, written.message) << what;
    EXPECT_EQ(read.source, written.source) << what;
    EXPECT_EQ(read.dropped, written.dropped) << what;
    ASSERT_EQ(read.lines.size(), written.lines.size()) << what;
    for (std::size_t i = 0; i < read.lines.size(); ++i) {
        EXPECT_EQ(read.lines[i].text, written.lines[i].text) << what << " line " << i;
        EXPECT_EQ(read.lines[i].sent, written.lines[i].sent) << what << " line " << i;
    }
}

// Each entry must format as one line ended by LF, with no other LF and no CR, and must parse back
// to the same fields. The cases use every byte in every text field, texts that imitate a date, a
// field and an end field, and a megabyte of line breaks; the escaping must keep all of them inside
// their own field.
TEST(JournalEntry, EveryEntryIsOneLineThatReadsBackExactly) {
    const std::string bytes = everyByte();
    JournalEntry anyBytes = ruleEntry(bytes, bytes + bytes);
    anyBytes.network = bytes;
    anyBytes.rule = bytes;
    anyBytes.lines.push_back(JournalLine{bytes, true, at(23, 59, 59, 999)});
    JournalEntry forging = ruleEntry("fox\tend=sent 1/1\n2026-12-13 14:02:05\tto=owl",
                                     "hi\n2026-12-13 14:02:05\tto=x\tend=sent 0/0\r\n\\t\\n");
    // Backslashes next to tabs and a literal "\x41" must come back as written, so a backslash in
    // the text has to be escaped itself.
    forging.lines[0].text = "a\\\tb\\x41\\";
    JournalEntry huge = ruleEntry("bob", std::string(1 << 20, '\n'));
    const std::vector<std::pair<const char*, JournalEntry>> cases = {
        {"rule", ruleEntry("Blue Fox", "are you there?")},
        {"learned, dropped", learnedEntry()},
        {"trigger", triggerEntry()},
        {"every byte", anyBytes},
        {"entry-like text", forging},
        {"a megabyte of line breaks", huge},
        {"empty texts", ruleEntry("", "")},
    };
    for (const auto& [what, entry] : cases) {
        const std::string line = formatJournalEntry(entry);
        ASSERT_FALSE(line.empty()) << what;
        EXPECT_EQ(line.back(), '\n') << what;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << what << ": a line break inside";
        EXPECT_EQ(line.find('\r'), std::string::npos) << what;
        const std::optional<JournalEntry> read =
            parseJournalEntry(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(read.has_value()) << what << ": " << line.substr(0, 200);
        expectSame(*read, entry, what);
    }
}

// Fields are separated by tabs: the receipt time comes first, then key=value pairs in a fixed
// order. A sent line carries its time to the millisecond, an unsent line only its text, and the
// end field gives sent or dropped with lines sent over lines written. Tab, LF, CR and backslash
// get a letter escape or a doubled backslash, the bytes 0x01 and 0x7f become \x with two hex
// digits, and 0xe9 is written as it is.
TEST(JournalEntry, TheFormatIsTheDocumentedOne) {
    EXPECT_EQ(formatJournalEntry(ruleEntry("Blue Fox", "are you there?")),
              "2026-12-13 14:02:05\tto=Blue Fox\tnetwork=ICQ\tmessage=are you there?\t"
              "source=rule\trule=are you there\tmode=all words\t"
              "sent=14:02:07.120 ya, here\tend=sent 1/1\n");
    EXPECT_EQ(formatJournalEntry(learnedEntry()),
              "2026-12-13 14:02:05\tto=owl\tnetwork=ICQ\tmessage=hello there\tsource=learned\t"
              "score=-3\tshared=2\tfile=C:\\\\logs\\\\owl.log\tline=12\tpair=hello there friend\t"
              "sent=14:02:07.120 ya, here\tunsent=second line\tend=dropped 1/2\n");
    EXPECT_EQ(escapeJournalText(std::string("a\tb\nc\rd\\e\x01\x7f\xe9", 12)),
              "a\\tb\\nc\\rd\\\\e\\x01\\x7f\xe9");
}

// Each listed line fails on one rule: the date or time is incomplete or not digits, the end field
// is missing or followed by a field, a field lacks '=', an escape is unknown, short or cut by the
// field's end, the end counts do not match the lines, a line lacks its full time, or a number
// field holds no number.
TEST(JournalEntry, DamagedLinesReadAsNone) {
    const std::string good = formatJournalEntry(ruleEntry("fox", "hi"));
    const std::string body = good.substr(0, good.size() - 1);
    const std::vector<std::string> damaged = {
        "",
        "hello",
        "2026-12-13 14:02:05",
        "2026-12-13 14:02:05\tto=fox",                            // no end
        "2026-12-13 14:02\tto=fox\tend=sent 0/0",                 // short date
        "2026-1x-13 14:02:05\tto=fox\tend=sent 0/0",              // no date
        "2026-12-13 14:02:05\tto=fox\tend=sent 0/0\tto=x",        // a field after the end
        "2026-12-13 14:02:05\tto\tend=sent 0/0",                  // a field without '='
        "2026-12-13 14:02:05\tto=a\\qb\tend=sent 0/0",            // an unknown escape
        "2026-12-13 14:02:05\tto=a\\x4\tend=sent 0/0",            // a short \x escape
        "2026-12-13 14:02:05\tto=a\\\tend=sent 0/0",              // a '\' at a field's end
        "2026-12-13 14:02:05\tto=a\tend=sent 2/2",                // counts not the lines'
        "2026-12-13 14:02:05\tto=a\tsent=14:02 x\tend=sent 1/1",  // a line without its time
        "2026-12-13 14:02:05\tto=a\tscore=ten\tend=sent 0/0",
    };
    for (const std::string& line : damaged) {
        EXPECT_FALSE(parseJournalEntry(line).has_value()) << line;
    }
    // Cut at every byte short of the whole line: never an entry.
    for (std::size_t cut = 0; cut < body.size(); ++cut) {
        EXPECT_FALSE(parseJournalEntry(body.substr(0, cut)).has_value()) << cut;
    }
    // An editor's CR LF and a key of a later version read on.
    EXPECT_TRUE(parseJournalEntry(body + "\r").has_value());
    std::string later = body;
    later.insert(later.find("\tend="), "\tmood=cheerful");
    EXPECT_TRUE(parseJournalEntry(later).has_value());
}

// The file is cut at each byte, from empty to whole. An entry counts only if its LF lies within
// the cut, and any bytes after the last complete entry form one torn, damaged last line. For
// example, a cut exactly at the first entry's end reads one entry with nothing torn, while one
// byte later reads one entry, one damaged line and a torn end.
TEST(JournalFile, ALogCutAtAnyByteKeepsEveryCompleteEntry) {
    TempFolder folder;
    const std::string path = folder.path() + "/" + kJournalFileName;
    const std::vector<JournalEntry> entries = {ruleEntry("fox", "one"), learnedEntry(),
                                               triggerEntry()};
    std::string text;
    std::vector<std::size_t> ends;  // where each entry's line ends
    for (const JournalEntry& entry : entries) {
        text += formatJournalEntry(entry);
        ends.push_back(text.size());
    }
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        folder.writeFile(kJournalFileName, text.substr(0, cut));
        const JournalReading reading = readJournal(path);
        std::size_t complete = 0;
        while (complete < ends.size() && ends[complete] <= cut) {
            ++complete;
        }
        ASSERT_EQ(reading.entries.size(), complete) << "cut at " << cut;
        for (std::size_t i = 0; i < complete; ++i) {
            expectSame(reading.entries[i], entries[i], "cut at " + std::to_string(cut));
        }
        // Torn when something was written and the cut does not fall exactly at an entry's end.
        const bool torn = cut > 0 && (complete == 0 || ends[complete - 1] != cut);
        EXPECT_EQ(reading.lastLineTorn, torn) << "cut at " << cut;
        EXPECT_EQ(reading.damagedLines, torn ? 1u : 0u) << "cut at " << cut;
    }
}

// The append must begin on a new line, or the trigger entry would join the unfinished text and be
// lost with it. The unfinished text then stays as a damaged line in the middle, so the file's last
// line is whole.
TEST(JournalFile, AnEntryAfterATornOneStartsALineOfItsOwn) {
    TempFolder folder;
    const std::string path = folder.path() + "/" + kJournalFileName;
    const std::string first = formatJournalEntry(ruleEntry("fox", "one"));
    folder.writeFile(kJournalFileName, first + "2026-12-13 14:03:00\tto=ow");
    ASSERT_TRUE(appendJournalLine(path, ReplyOptions::kDefaultJournalSize,
                                  formatJournalEntry(triggerEntry())));
    const JournalReading reading = readJournal(path);
    ASSERT_EQ(reading.entries.size(), 2u);
    EXPECT_EQ(reading.entries[0].message, "one");
    EXPECT_EQ(reading.entries[1].source, "trigger");
    EXPECT_EQ(reading.damagedLines, 1u);
    EXPECT_FALSE(reading.lastLineTorn);
}

// With a 4096-byte bound, 200 entries force several rotations. After each append the file stays
// within the bound, the older file does too, and only the two files exist. Reading both gives
// consecutive messages ending at "message 199"; if N entries are read, the first is message 200 -
// N.
TEST(JournalFile, AtItsBoundTheFileStartsAfreshKeepingOneOlderFile) {
    TempFolder folder;
    const std::string path = folder.path() + "/" + kJournalFileName;
    constexpr std::uint64_t kBound = 4096;
    constexpr int kEntries = 200;
    for (int i = 0; i < kEntries; ++i) {
        ASSERT_TRUE(appendJournalLine(
            path, kBound, formatJournalEntry(ruleEntry("fox", "message " + std::to_string(i)))))
            << i;
        std::uint64_t size = 0;
        ASSERT_TRUE(platform::fileSize(path, size));
        EXPECT_LE(size, kBound) << i;
    }
    std::uint64_t older = 0;
    ASSERT_TRUE(platform::fileSize(olderJournalPath(path), older));
    EXPECT_LE(older, kBound);
    const JournalReading reading = readJournal(path);
    EXPECT_EQ(reading.filesRead.size(), 2u);
    EXPECT_EQ(reading.damagedLines, 0u);
    // The newest entries, in order, ending with the last one written.
    ASSERT_GT(reading.entries.size(), 2u);
    const std::size_t first = kEntries - reading.entries.size();
    for (std::size_t i = 0; i < reading.entries.size(); ++i) {
        EXPECT_EQ(reading.entries[i].message, "message " + std::to_string(first + i));
    }
    // Only the two files are there.
    std::size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder.path())) {
        ++files;
        const std::string name = item.path().filename().string();
        EXPECT_TRUE(name == kJournalFileName || name == kOlderJournalFileName) << name;
    }
    EXPECT_EQ(files, 2u);
}

// A write that cannot happen returns false. Both a folder standing in the file's place and a
// missing parent folder fail, and reading afterwards finds no file.
TEST(JournalFile, AJournalThatCannotBeWrittenCostsOnlyTheEntry) {
    TempFolder folder;
    folder.makeFolder(kJournalFileName);  // a folder in its place
    const std::string path = folder.path() + "/" + kJournalFileName;
    EXPECT_FALSE(appendJournalLine(path, 4096, formatJournalEntry(triggerEntry())));
    EXPECT_FALSE(appendJournalLine(folder.path() + "/missing/" + kJournalFileName, 4096,
                                   formatJournalEntry(triggerEntry())));
    EXPECT_TRUE(readJournal(path).filesRead.empty());
}

// The journal's name replaces the settings file's name after the last separator of either kind, or
// stands alone when there is no separator; the older file puts ".1" before ".log".
TEST(JournalFile, ItsPathIsBesideTheSettingsFile) {
    EXPECT_EQ(journalPathBeside("C:\\Program Files\\host\\tarvolenvoq.ini"),
              "C:\\Program Files\\host\\parleymatic-journal.log");
    EXPECT_EQ(journalPathBeside("/tmp/x/tarvolenvoq.ini"), "/tmp/x/parleymatic-journal.log");
    EXPECT_EQ(journalPathBeside("tarvolenvoq.ini"), "parleymatic-journal.log");
    EXPECT_EQ(olderJournalPath("C:\\a\\parleymatic-journal.log"),
              "C:\\a\\parleymatic-journal.1.log");
}

// The source details come from the decision the Bot made.
TEST(JournalEntry, TakesTheSourceFromTheDecision) {
    TempFolder folder;
    folder.writeFile("logs/owl.log",
                     "[09:00] Me: first\r\n[09:01] Owl: hello there\r\n[09:02] Me: hi owl\r\n"
                     "[09:03] Owl: bye\r\n");
    Bot bot;
    bot.settings().logFolders = folder.path() + "/logs";
    bot.settings().useLogs = true;
    bot.learned().loadLogs(bot.settings().logFolders);
    ASSERT_EQ(bot.learned().count(), 1u);
    bot.settings().useSetResponses = true;
    bot.rules().store("bread", "bread talk", ContainsPhrase);

    // The message differs in case from the stored one and still finds it. The entry keeps the text
    // as received, the stored message as its pair and the reply line unsent, since nothing has
    // been sent when the entry is made.
    const Decision learned = bot.decide("owl", "Hello there");
    JournalEntry entry = journalEntryFor(learned, "ICQ", "Hello there", at(9, 5));
    EXPECT_EQ(entry.source, "learned");
    // The folder setting as written and the file name are joined with a backslash.
    EXPECT_EQ(entry.file, folder.path() + "/logs\\owl.log");
    EXPECT_EQ(entry.fileLine, 2u);
    EXPECT_EQ(entry.pair, "hello there");
    EXPECT_EQ(entry.score, 20);
    EXPECT_EQ(entry.message, "Hello there");
    ASSERT_EQ(entry.lines.size(), 1u);
    EXPECT_EQ(entry.lines[0].text, "hi owl");
    EXPECT_FALSE(entry.lines[0].sent);

    // A message holding the rule's phrase gives the rule source, with the rule's key and its mode
    // written out.
    entry = journalEntryFor(bot.decide("owl", "some bread?"), "ICQ", "some bread?", at(9, 6));
    EXPECT_EQ(entry.source, "rule");
    EXPECT_EQ(entry.rule, "bread");
    EXPECT_EQ(entry.mode, "contains phrase");

    // This message is taken as a trigger, and the entry names that trigger.
    entry = journalEntryFor(bot.decide("owl", "tarvolen"), "ICQ", "tarvolen", at(9, 7));
    EXPECT_EQ(entry.source, "trigger");
    EXPECT_EQ(entry.trigger, "tarvolen");
}

// Each field is read into its own place: the fixture's numbers all differ.
TEST(JournalEntry, EachNumberIsReadIntoItsOwnField) {
    const std::string line =
        "2026-12-13 14:02:05\tto=owl\tnetwork=ICQ\tmessage=hi\tsource=learned\tscore=-3\t"
        "shared=5\tfile=C:\\\\logs\\\\owl.log\tline=12\tpair=hi there\t"
        "sent=14:02:07.120 yo\tend=sent 1/1";
    const std::optional<JournalEntry> entry = parseJournalEntry(line);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->score, -3);
    EXPECT_EQ(entry->sharedWords, 5u);
    EXPECT_EQ(entry->fileLine, 12u);
    EXPECT_EQ(entry->file, "C:\\logs\\owl.log");
    EXPECT_EQ(entry->pair, "hi there");
}

// A line whose numbers or counts do not hold is damaged, never read whole
// with a wrong value.
TEST(JournalEntry, ALineWhoseCountsOrNumbersDoNotHoldIsDamaged) {
    // "sent" claims every line went out, so one unsent line makes it false, while "dropped" allows
    // it. A total above the lines written is false as well. Counts and line numbers take digits
    // only, with no sign, and a 19-digit line number is refused; only the score may be negative.
    const std::string head = "2026-12-13 14:02:05\tto=owl\tsource=learned\t";
    const std::string twoLines = "sent=14:02:07.120 one\tunsent=two\t";
    const struct {
        const char* what;
        std::string line;
        bool read;
    } cases[] = {
        {"every line sent, said so", head + "sent=14:02:07.120 one\tend=sent 1/1", true},
        {"a line unsent, said sent", head + twoLines + "end=sent 1/2", false},
        {"a line unsent, said dropped", head + twoLines + "end=dropped 1/2", true},
        {"more lines said than written", head + twoLines + "end=dropped 1/3", false},
        {"a negative word count", head + "shared=-1\tend=sent 0/0", false},
        {"a negative line", head + "line=-1\tend=sent 0/0", false},
        {"a negative score", head + "score=-1\tend=sent 0/0", true},
        {"a count with a sign", head + "shared=+1\tend=sent 0/0", false},
        {"a count of 19 digits", head + "line=1000000000000000000\tend=sent 0/0", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseJournalEntry(c.line).has_value(), c.read) << c.what;
    }
    // A dropped entry keeps its flag and counts only its sent line.
    const std::optional<JournalEntry> dropped =
        parseJournalEntry(head + twoLines + "end=dropped 1/2");
    ASSERT_TRUE(dropped.has_value());
    EXPECT_TRUE(dropped->dropped);
    EXPECT_EQ(dropped->sentCount(), 1u);
}

// A line too long to send never goes out, so the entry holds only the lines
// that do; sent, the entry reads back whole.
TEST(JournalEntry, HoldsOnlyTheLinesThatCanBeSent) {
    Bot bot;
    bot.settings().useSetResponses = true;
    const std::string tooLong(2000, 'x');
    // The rule's response is three lines split at CR LF; the middle one, 2000 bytes long, is too
    // long to send.
    bot.rules().store("bread", "fresh bread\r\n" + tooLong + "\r\nand butter", ContainsPhrase);
    const Decision decision = bot.decide("owl", "some bread?");
    ASSERT_EQ(decision.lines.size(), 3u);
    // journalEntryFor leaves out the line that cannot be sent and keeps the other two in order.
    JournalEntry entry = journalEntryFor(decision, "ICQ", "some bread?", at(9, 6));
    ASSERT_EQ(entry.lines.size(), 2u);
    EXPECT_EQ(entry.lines[0].text, "fresh bread");
    EXPECT_EQ(entry.lines[1].text, "and butter");
    // Once marked sent, the two lines make "end=sent 2/2" valid, and the long line appears nowhere
    // in the output.
    for (JournalLine& line : entry.lines) {
        line.sent = true;
        line.sentAt = at(9, 7);
    }
    const std::string line = formatJournalEntry(entry);
    EXPECT_EQ(line.find(tooLong), std::string::npos);
    const std::optional<JournalEntry> read =
        parseJournalEntry(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(read.has_value()) << line;
    expectSame(*read, entry, "sent");
}

// How the two files read: damaged lines counted, the torn last entry only
// where the newest file ends, blank lines passed over.
TEST(JournalFile, EachFileEndsAndBlankLinesReadAsTheyAre) {
    // cut is the first 30 bytes of an entry, so it forms a torn line; crLf is a whole entry ended
    // by CR LF instead of LF.
    const std::string one = formatJournalEntry(ruleEntry("fox", "one"));
    const std::string two = formatJournalEntry(ruleEntry("owl", "two"));
    const std::string cut = two.substr(0, 30);
    const std::string crLf = one.substr(0, one.size() - 1) + "\r\n";
    const struct {
        const char* what;
        const char* older;  // null: no older file
        std::string older_text;
        const char* current;
        std::string current_text;
        std::size_t entries;
        std::size_t damaged;
        bool torn;
    } cases[] = {
        {"a torn older file, a whole newer one", "", one + cut, "", two, 2, 1, false},
        {"a torn older file alone", "", one + cut, nullptr, "", 1, 1, false},
        {"a torn newer file", "", one, "", two + cut, 2, 1, true},
        {"blank CR LF and LF lines", nullptr, "", "", one + "\r\n\n" + crLf + "\r\n", 2, 0, false},
    };
    // An older file with a torn end counts one damaged line but never a torn last line, even when
    // read alone; only a torn end of the newest file sets lastLineTorn. Blank lines, CR LF or LF,
    // are passed over and not counted as damaged. An empty string still writes the file, while
    // null writes none.
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.path() + "/" + kJournalFileName;
        if (c.older != nullptr) {
            folder.writeFile(kOlderJournalFileName, c.older_text);
        }
        if (c.current != nullptr) {
            folder.writeFile(kJournalFileName, c.current_text);
        }
        const JournalReading reading = readJournal(path);
        EXPECT_EQ(reading.entries.size(), c.entries) << c.what;
        EXPECT_EQ(reading.damagedLines, c.damaged) << c.what;
        EXPECT_EQ(reading.lastLineTorn, c.torn) << c.what;
    }
}

// The rotation at the bound: an entry that brings the file exactly to it
// stays in the file, one byte more starts a new file, and a file holding
// nothing is never moved over the older one.
TEST(JournalFile, TheRotationKeepsEveryEntryItShould) {
    const std::string older = formatJournalEntry(ruleEntry("fox", "older"));
    const std::string current = formatJournalEntry(ruleEntry("fox", "current"));
    const std::string next = formatJournalEntry(ruleEntry("fox", "next"));
    const struct {
        const char* what;
        const char* current;  // null: no file
        std::uint64_t bound;
        std::vector<std::string> messages;  // read back, older file first
        std::size_t files;
    } cases[] = {
        {"exactly at the bound",
         current.c_str(),
         current.size() + next.size(),
         {"older", "current", "next"},
         2},
        {"one byte past it",
         current.c_str(),
         current.size() + next.size() - 1,
         {"current", "next"},
         2},
        {"an empty file, the entry alone past it", "", next.size() - 1, {"older", "next"}, 2},
        {"no file, the entry alone past it", nullptr, next.size() - 1, {"older", "next"}, 2},
    };
    // When the current file plus the new entry comes exactly to the bound, the entry is appended
    // and all three messages read back. With one byte less, the current file becomes the older
    // one, replacing "older", and the entry starts a new file. An empty or absent current file
    // holds nothing, so the older file stays, and the entry is written even though it alone is
    // over the bound.
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder.path() + "/" + kJournalFileName;
        folder.writeFile(kOlderJournalFileName, older);
        if (c.current != nullptr) {
            folder.writeFile(kJournalFileName, c.current);
        }
        ASSERT_TRUE(appendJournalLine(path, c.bound, next)) << c.what;
        const JournalReading reading = readJournal(path);
        std::vector<std::string> messages;
        for (const JournalEntry& entry : reading.entries) {
            messages.push_back(entry.message);
        }
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(reading.filesRead.size(), c.files) << c.what;
        EXPECT_EQ(reading.damagedLines, 0u) << c.what;
    }
}

// Reply Journal takes only 1 or 0; anything else warns and leaves it off. Journal Size takes whole
// numbers from 4096 to 1073741824 inclusive. Zero, values outside that range, a number too large
// to read and text with a unit all warn and keep the default. A section without either key keeps
// the defaults with no warning.
TEST(JournalSettings, TheTwoKeysReadAsDocumentedAndDefaultsWriteNothing) {
    struct Case {
        const char* lines;
        bool journal;
        std::uint32_t size;
        bool warns;
    };
    const std::uint32_t kDefault = ReplyOptions::kDefaultJournalSize;
    const std::vector<Case> cases = {
        {"", false, kDefault, false},
        {"Reply Journal=1\r\n", true, kDefault, false},
        {"Reply Journal=0\r\n", false, kDefault, false},
        {"Reply Journal=yes\r\n", false, kDefault, true},
        {"Journal Size=4096\r\n", false, 4096, false},
        {"Journal Size=1073741824\r\n", false, 1073741824, false},
        {"Journal Size=0\r\n", false, kDefault, true},
        {"Journal Size=4095\r\n", false, kDefault, true},
        {"Journal Size=1073741825\r\n", false, kDefault, true},
        {"Journal Size=99999999999999999999\r\n", false, kDefault, true},
        {"Journal Size=1 MB\r\n", false, kDefault, true},
    };
    for (const Case& test : cases) {
        TempFolder folder;
        // Each case is a settings file with one section holding only the case's lines, loaded into
        // a new Bot.
        folder.writeFile("tarvolenvoq.ini", std::string("[Tarvolen]\r\n") + test.lines);
        Bot bot;
        loadSettings(bot, folder.path());
        EXPECT_EQ(bot.settings().replyOptions.journal, test.journal) << test.lines;
        EXPECT_EQ(bot.settings().replyOptions.journalSize, test.size) << test.lines;
        EXPECT_EQ(!bot.settings().replyOptions.warnings.empty(), test.warns) << test.lines;
    }

    TempFolder folder;
    Bot bot;
    loadSettings(bot, folder.path());
    // Saving the default options writes no Journal key at all.
    saveSettings(bot);
    std::string saved;
    ASSERT_TRUE(platform::readFile(folder.path() + "/tarvolenvoq.ini", saved));
    EXPECT_EQ(saved.find("Journal"), std::string::npos) << saved;
    ReplyOptions options;
    options.journal = true;
    options.journalSize = 8192;
    bot.settings().replyOptions = options;
    // Changed options are written, and a new Bot loading the same folder reads both back.
    saveSettings(bot);
    Bot again;
    loadSettings(again, folder.path());
    EXPECT_TRUE(again.settings().replyOptions.journal);
    EXPECT_EQ(again.settings().replyOptions.journalSize, 8192u);
}

}  // namespace
