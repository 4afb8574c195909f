/*
 * Checks how chat log files become learned message and response pairs. splitLogLine cuts one line
 * into speaker and text, splitFolderList cuts the folder setting at semicolons, ingestLogFile
 * reads one file for one contact, and loadLogs rebuilds the database from a whole folder list.
 * Most tests write small log files into a TempFolder, ingest them through a fresh Bot, and compare
 * the pairs, the IngestStats counters and the per-file LogFileRecord list with expected values.
 * Limits on pair count and on text bytes are set through LearnedDatabase::CapacityForTests. The
 * last group reads the real logs in the test data folder and pins their counts and form.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/ingestion.h"
#include "platform/files.h"
#include "support/reference_responder.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

// The line end that logText puts after each line and that also ends every line of a learned
// response, so some expected responses are built with it.
const std::string kCrLf = "\r\n";

// A log file's contents: each line followed by CR LF, as the host writes them.
std::string logText(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + kCrLf;
    }
    return text;
}

using reference::Pair;

// Copies the database's pairs into reference::Pair values through reference::copiesOf, so tests
// can compare them with vectors written as brace lists.
std::vector<Pair> pairsOf(const Bot& bot) {
    return reference::copiesOf(bot.learned().pairs());
}

// The pairs of one file ingested on its own.
std::vector<Pair> ingestOne(const std::string& path, const std::string& contact) {
    // A new Bot for each call, so the result holds only this file's pairs, read under the default
    // capacity.
    Bot bot;
    bot.learned().ingestLogFile(path, contact);
    return pairsOf(bot);
}

// One splitLogLine input with the speaker and text it must yield; both are empty where the line is
// of no known form.
struct LineCase {
    std::string line;
    std::string speaker;
    std::string text;
};

// The split falls at the first ':' after an optional '[...]' time stamp, and one byte after the
// ':' is dropped: "Fox:hi" gives the text "i", while "Blue Fox: a: b" keeps "a: b". A name holding
// '(' or '*', or a line with no ':', gives nothing. In "[1] :x" the byte skipped after ']' is the
// blank, which leaves ":x"; its speaker is empty and the byte after ':' is the 'x', so the text is
// empty too.
TEST(SplitLogLine, SpeakerAndText) {
    const std::vector<LineCase> cases = {
        {"[10:42] Fox: good morning", "Fox", "good morning"},
        {"Fox: good morning", "Fox", "good morning"},
        {"[10:00] Fox: meet at 5:30", "Fox", "meet at 5:30"},
        {"Fox:hi", "Fox", "i"},
        {": hi", "", "hi"},
        {"Fox: ", "Fox", ""},
        {"Fox:", "Fox", ""},
        {"Fox: x", "Fox", "x"},
        {"Fox (away): back", "", ""},
        {"* Fox waves: hello", "", ""},
        {"Note (Fox): begins", "", ""},
        {"(10:42) Fox: hi", "", ""},
        {"no colon at all", "", ""},
        {"", "", ""},
        // The byte after ']' is skipped whatever it is.
        {"[10:42]Fox: hi", "ox", "hi"},
        // A ']' at or near the end leaves nothing to read.
        {"[x]", "", ""},
        {"[]:", "", ""},
        {"[1] :x", "", ""},
        {"Blue Fox: a: b", "Blue Fox", "a: b"},
    };
    // Both outputs start as "stale", so each case also proves that splitLogLine overwrites them
    // and clears them for a rejected line instead of leaving what was there.
    for (const LineCase& c : cases) {
        std::string speaker = "stale";
        std::string text = "stale";
        splitLogLine(c.line, speaker, text);
        EXPECT_EQ(speaker, c.speaker) << "line '" << c.line << "'";
        EXPECT_EQ(text, c.text) << "line '" << c.line << "'";
    }
}

TEST(SplitLogLine, OpenBracketWithoutCloseIsSkipped) {
    // A '[' that is never closed is no time stamp: such a line is of no known
    // form and gives neither speaker nor text, whatever follows.
    for (const std::string line : {"[", "[10:42 Fox: hi", "[: x", "[Fox: hello there"}) {
        std::string speaker = "stale";
        std::string text = "stale";
        splitLogLine(line, speaker, text);
        EXPECT_EQ(speaker, "") << "line '" << line << "'";
        EXPECT_EQ(text, "") << "line '" << line << "'";
    }
}

// A folder list setting and the entries splitFolderList must give, in order.
struct FolderListCase {
    std::string list;
    std::vector<std::string> folders;
};

// Entries are kept byte for byte, blanks included, in list order. Empty entries before, between or
// after semicolons are dropped, so ";;A;;B;" gives just A and B, and ";" or an empty list gives no
// entry at all.
TEST(SplitFolderList, EntriesBetweenSemicolons) {
    const std::vector<FolderListCase> cases = {
        {"C:\\logs\\a;D:\\more logs;", {"C:\\logs\\a", "D:\\more logs"}},
        {"C:\\logs\\a;", {"C:\\logs\\a"}},
        {" spaced ;", {" spaced "}},
        // Empty entries would search the root of the current drive.
        {";;A;;B;", {"A", "B"}},
        {";", {}},
        {"", {}},
    };
    for (const FolderListCase& c : cases) {
        EXPECT_EQ(splitFolderList(c.list), c.folders) << "list '" << c.list << "'";
    }
}

// Pairing trace: Owl's "anyone?" comes before any Fox line and is ignored. Of Fox's two lines in a
// row, only the last, "hello?", becomes the message. Owl's two answers join, each ended by CR LF.
// "Fox: not much" and "Owl: fine" would make a second pair, but no later Fox line closes it, so it
// is dropped.
TEST(IngestLogFile, PairsTheContactsLastLineWithTheUsersAnswer) {
    TempFolder folder;
    const std::string path = folder.writeFile("fox.log", logText({
                                                             "[09:00] Owl: anyone?",
                                                             "[09:01] Fox: are you there",
                                                             "[09:01] Fox: hello?",
                                                             "[09:02] Owl: yes",
                                                             "[09:02] Owl: what is up",
                                                             "[09:03] Fox: not much",
                                                             "[09:04] Owl: fine",
                                                         }));
    Bot bot;
    bot.learned().ingestLogFile(path, "fox");
    EXPECT_EQ(pairsOf(bot), (std::vector<Pair>{{"hello?", "yes\r\nwhat is up\r\n"}}));
    // All seven lines count as read and none as skipped, since each has a speaker and a text;
    // lines whose pair is never closed still count as read.
    EXPECT_EQ(bot.learned().ingestStats().filesRead, 1u);
    EXPECT_EQ(bot.learned().ingestStats().linesRead, 7u);
    EXPECT_EQ(bot.learned().ingestStats().linesSkipped, 0u);
}

// One file's name and contents with the pairs it must give; the name without its last four bytes,
// ".log", is the contact.
struct FileCase {
    const char* what;
    std::string fileName;
    std::string contents;
    std::vector<Pair> pairs;
};

// A pair needs a contact line, then at least one user line, then another contact line to close it.
// In the case of lines without speaker or text, the bare "Fox:" has empty text, so it is skipped
// and does not close the pair; "Fox: end" closes it. In the blanks case "BlueFox" is not "Blue
// Fox", so that line is a user line. A lone CR is kept, so "Owl: a\r" gives the response
// "a\r\r\n".
TEST(IngestLogFile, Cases) {
    const std::vector<FileCase> cases = {
        {"the contact never speaks", "fox.log", logText({"Owl: a", "Owl: b", "Owl: c"}), {}},
        {"only the contact speaks", "fox.log", logText({"Fox: a", "Fox: b", "Fox: c"}), {}},
        {"three user lines make one response",
         "fox.log",
         logText({"Fox: q", "Owl: a", "Owl: b", "Owl: c", "Fox: next"}),
         {{"q", "a\r\nb\r\nc\r\n"}}},
        {"every other speaker counts as the user",
         "fox.log",
         logText({"Fox: q", "Hare: a", "Owl: b", "Fox: r", "Owl: c", "Fox: end"}),
         {{"q", "a\r\nb\r\n"}, {"r", "c\r\n"}}},
        {"the contact's speaker name is matched without case",
         "Fox.log",
         logText({"FOX: q", "Owl: a", "fOx: end"}),
         {{"q", "a\r\n"}}},
        {"blanks of the contact name count",
         "Blue Fox.log",
         logText({"Blue Fox: q", "BlueFox: a", "BLUE FOX: end"}),
         {{"q", "a\r\n"}}},
        {"lines with '(' or '*' in the name are skipped",
         "fox.log",
         logText({"Fox: q", "Owl: a", "Fox (away): back", "* Fox waves: hi", "Owl: b", "Fox: end"}),
         {{"q", "a\r\nb\r\n"}}},
        {"lines without speaker or text are skipped",
         "fox.log",
         logText({"Fox: q", "", "Owl: ", ": x", "no colon", "Owl: a", "Fox:", "Fox: end"}),
         {{"q", "a\r\n"}}},
        {"time stamps go, the text keeps its colons",
         "fox.log",
         logText({"[10:00] Fox: meet at 5:30", "[10:01] Owl: ok: 5:30", "[10:02] Fox: end"}),
         {{"meet at 5:30", "ok: 5:30\r\n"}}},
        {"LF line ends and a last line without one",
         "fox.log",
         "Fox: q\nOwl: a\nFox: r\r\nOwl: b\nFox: end",
         {{"q", "a\r\n"}, {"r", "b\r\n"}}},
        {"a lone CR stays in the line",
         "fox.log",
         "Fox: q\rx\r\nOwl: a\r\r\nFox: end\r\n",
         {{"q\rx", "a\r\r\n"}}},
        {"the message and response keep case and markup",
         "fox.log",
         logText({"Fox: <b>Hi</b> THERE", "Owl: Hello", "Fox: end"}),
         {{"<b>Hi</b> THERE", "Hello\r\n"}}},
    };
    for (const FileCase& c : cases) {
        TempFolder folder;
        const std::string path = folder.writeFile(c.fileName, c.contents);
        // Drops the four bytes of ".log": "Blue Fox.log" gives "Blue Fox". "Fox.log" gives "Fox"
        // while its lines say "FOX", which tests that the match ignores case.
        const std::string contact = c.fileName.substr(0, c.fileName.size() - 4);
        EXPECT_EQ(ingestOne(path, contact), c.pairs) << c.what;
    }
}

// Only the end of the response is pinned: whatever the two bracket lines give, the reading must go
// on past them to "Owl: b" and to "Fox: end", which closes exactly one pair.
TEST(IngestLogFile, UnclosedTimeStampReadsOnlyItsLine) {
    TempFolder folder;
    const std::string path = folder.writeFile(
        "fox.log", logText({"Fox: q", "[10:00 Owl: a", "[", "Owl: b", "Fox: end"}));
    const std::vector<Pair> pairs = ingestOne(path, "fox");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].message, "q");
    const std::string& response = pairs[0].response;
    EXPECT_EQ(response.substr(response.size() - 3), "b\r\n") << "'" << response << "'";
}

// A user line padded to exactly `length` bytes, line end not counted.
std::string userLineOf(std::size_t length) {
    // `length` must be at least the five bytes of the head, or the unsigned subtraction wraps. For
    // example, userLineOf(2047) is "Owl: " followed by 2042 'x'.
    const std::string head = "Owl: ";
    return head + std::string(length - head.size(), 'x');
}

// At 2047 bytes the long user line is read, and the file gives (p, a), (q, long text) and (r, b).
// At 2048 bytes the reading stops at that line: (p, a) was already stored when "Fox: q" closed it,
// the pair begun by q is dropped, nothing after it is read, and the file counts as cut.
TEST(IngestLogFile, LineOverTheLimitEndsTheFile) {
    const auto contents = [](std::size_t longLine) {
        return logText(
            {"Fox: p", "Owl: a", "Fox: q", userLineOf(longLine), "Fox: r", "Owl: b", "Fox: end"});
    };
    TempFolder folder;
    const std::string atLimit = folder.writeFile("a/fox.log", contents(2047));
    const std::vector<Pair> full = ingestOne(atLimit, "fox");
    ASSERT_EQ(full.size(), 3u) << "a line of 2047 bytes is read";
    // The response is the long line without its first five bytes, "Owl: ", plus CR LF.
    EXPECT_EQ(full[1].response, userLineOf(2047).substr(5) + kCrLf);

    Bot bot;
    bot.learned().ingestLogFile(folder.writeFile("b/fox.log", contents(2048)), "fox");
    EXPECT_EQ(pairsOf(bot), (std::vector<Pair>{{"p", "a\r\n"}})) << "a line of 2048 bytes";
    EXPECT_EQ(bot.learned().ingestStats().filesCut, 1u);
}

TEST(IngestLogFile, OverLongContactLineDropsThePendingPair) {
    // The contact's next line would have stored ('p', 'a'); it is never used,
    // so that pair is still pending when the reading ends, and is dropped.
    TempFolder folder;
    // 5 + 2043 = 2048 bytes, the first length that ends the reading.
    const std::string longContactLine = "Fox: " + std::string(2043, 'x');
    const std::string path = folder.writeFile(
        "fox.log", logText({"Fox: p", "Owl: a", longContactLine, "Owl: b", "Fox: end"}));
    EXPECT_EQ(ingestOne(path, "fox"), std::vector<Pair>{});
}

// Neither a missing path nor a folder named like a log file adds a pair, and ingesting them does
// not remove the pair stored before; the count stays at the one added by hand.
TEST(IngestLogFile, MissingFileAddsNothing) {
    TempFolder folder;
    Bot bot;
    bot.learned().add("kept", "yes\r\n");
    bot.learned().ingestLogFile(folder.path() + "\\absent.log", "absent");
    bot.learned().ingestLogFile(folder.makeFolder("sub.log"), "sub");
    EXPECT_EQ(bot.learned().count(), 1u);
}

// Three folders of one file each; the pairs say where they came from.
class LoadLogs : public ::testing::Test {
  protected:
    // Fox's file gives (a1, x) and (a2, y), Hare's gives (b1, x) and (b2, y), and Owl's gives only
    // (c1, x). That makes five pairs in all, and each message shows which folder it came from.
    void SetUp() override {
        a_ = folder_.makeFolder("A");
        b_ = folder_.makeFolder("B");
        c_ = folder_.makeFolder("C");
        folder_.writeFile("A/fox.log",
                          logText({"Fox: a1", "Me: x", "Fox: a2", "Me: y", "Fox: end"}));
        folder_.writeFile("B/hare.log",
                          logText({"Hare: b1", "Me: x", "Hare: b2", "Me: y", "Hare: end"}));
        folder_.writeFile("C/owl.log", logText({"Owl: c1", "Me: x", "Owl: end"}));
    }

    // Loads `folders` into a new Bot holding at most `capacity` pairs, keeps that load's
    // IngestStats in stats_ for the test to check, and returns the messages in database order. The
    // default capacity holds all five pairs.
    std::vector<std::string> messagesAfterLoading(const std::string& folders,
                                                  std::uint32_t capacity = 30000) {
        Bot bot(LearnedDatabase::CapacityForTests{capacity});
        bot.settings().logFolders = folders;
        bot.learned().loadLogs(bot.settings().logFolders);
        stats_ = bot.learned().ingestStats();
        std::vector<std::string> messages;
        for (const LearnedPair& pair : bot.learned().pairs()) {
            messages.emplace_back(pair.message);
        }
        return messages;
    }

    TempFolder folder_;
    std::string a_, b_, c_;
    IngestStats stats_;
};

// Folders are read in list order, not name order, so C before A gives c1 first. The stats checked
// belong to the last load only, which searched two folders and read one file in each.
TEST_F(LoadLogs, FoldersInListOrder) {
    const std::vector<std::string> all = {"a1", "a2", "b1", "b2", "c1"};
    EXPECT_EQ(messagesAfterLoading(a_ + ";" + b_ + ";" + c_ + ";"), all);
    EXPECT_EQ(messagesAfterLoading(a_ + ";" + b_ + ";" + c_), all) << "without the final ';'";
    EXPECT_EQ(messagesAfterLoading(";" + a_ + ";;" + b_ + ";;;" + c_ + ";;"), all)
        << "with empty entries";
    EXPECT_EQ(messagesAfterLoading(c_ + ";" + a_), (std::vector<std::string>{"c1", "a1", "a2"}));
    EXPECT_EQ(stats_.foldersSearched, 2u);
    EXPECT_EQ(stats_.filesRead, 2u);
}

// loadLogs rebuilds the database from the list, so an empty list leaves it empty and searches no
// folder.
TEST_F(LoadLogs, EmptyListEmptiesTheDatabase) {
    Bot bot;
    bot.settings().logFolders = a_;
    bot.learned().loadLogs(bot.settings().logFolders);
    ASSERT_EQ(bot.learned().count(), 2u);
    bot.settings().logFolders = "";
    bot.learned().loadLogs(bot.settings().logFolders);
    EXPECT_EQ(bot.learned().count(), 0u);
    EXPECT_EQ(bot.learned().ingestStats().foldersSearched, 0u);
}

// Two loads of the same list give the two pairs once, not four times.
TEST_F(LoadLogs, ReloadingRebuildsFromScratch) {
    Bot bot;
    bot.settings().logFolders = a_;
    bot.learned().loadLogs(bot.settings().logFolders);
    bot.learned().loadLogs(bot.settings().logFolders);
    EXPECT_EQ(bot.learned().count(), 2u);
}

// Only files matching *.log directly inside a listed folder are read. notes.txt is passed over,
// and folder.log is a folder whose inner.log is never reached. The missing folder before A neither
// adds anything nor stops the load.
TEST_F(LoadLogs, MissingFoldersAndOtherFilesAddNothing) {
    folder_.writeFile("A/notes.txt", logText({"notes: a", "Me: x", "notes: b"}));
    folder_.makeFolder("A/folder.log");
    folder_.writeFile("A/folder.log/inner.log", logText({"Inner: a", "Me: x", "Inner: b"}));
    EXPECT_EQ(messagesAfterLoading(folder_.path() + "\\missing;" + a_),
              (std::vector<std::string>{"a1", "a2"}));
}

// At capacity 2, fox.log fills the database exactly, so hare.log is never read. At capacity 3,
// hare.log adds b1 and stops there, and C is never searched. At capacity 5 all five pairs fit, yet
// the last pair filled the database, so it counts as full; at 6 one place stays free.
TEST_F(LoadLogs, StopsAfterTheFileThatFillsTheDatabase) {
    const std::string list = a_ + ";" + b_ + ";" + c_;
    EXPECT_EQ(messagesAfterLoading(list, 2), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(stats_.filesRead, 1u);
    // The file that reaches the limit is read up to it, and no further.
    EXPECT_EQ(messagesAfterLoading(list, 3), (std::vector<std::string>{"a1", "a2", "b1"}));
    EXPECT_EQ(stats_.filesRead, 2u);
    EXPECT_EQ(stats_.foldersSearched, 2u);
    EXPECT_TRUE(stats_.databaseFull);
    EXPECT_EQ(messagesAfterLoading(list, 5).size(), 5u);
    EXPECT_TRUE(stats_.databaseFull) << "the last pair filled it";
    EXPECT_EQ(messagesAfterLoading(list, 6).size(), 5u);
    EXPECT_FALSE(stats_.databaseFull);
}

// What each file of a load came to, as "outcome pairs name" for each record.
std::string recordsOf(const Bot& bot) {
    // Indexed by the outcome's integer value, so this order must follow the declaration order of
    // LogFileOutcome.
    static const char* const kOutcomes[] = {"whole", "cut-long", "cut-full", "not-read",
                                            "unreadable"};
    std::string text;
    for (const LogFileRecord& record : bot.learned().logFileRecords()) {
        // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the
        // whole path.
        const std::size_t slash = record.path.find_last_of("\\/");
        text += std::string(kOutcomes[static_cast<int>(record.outcome)]) + " " +
                std::to_string(record.pairs) + " " + record.path.substr(slash + 1) +
                (record.byteOrderMark ? " bom" : "") + (record.looksUtf16 ? " utf16" : "") +
                (record.noLogLine ? " no-log-line" : "") + ";";
    }
    return text;
}

// Every file of the list is recorded, even one that is never read. A file is whole when nothing of
// it was left unread: at capacity 2, fox.log's two pairs fill the database and it is still whole,
// while at capacity 1 its second pair is cut off. Files after the one that fills the database are
// not-read with 0 pairs.
TEST_F(LoadLogs, EachFileIsRecordedWithWhatBecameOfIt) {
    const std::string list = a_ + ";" + b_ + ";" + c_;
    const struct {
        std::uint32_t capacity;
        const char* records;
    } cases[] = {
        {30000, "whole 2 fox.log;whole 2 hare.log;whole 1 owl.log;"},
        {1, "cut-full 1 fox.log;not-read 0 hare.log;not-read 0 owl.log;"},
        {2, "whole 2 fox.log;not-read 0 hare.log;not-read 0 owl.log;"},
        {3, "whole 2 fox.log;cut-full 1 hare.log;not-read 0 owl.log;"},
        {5, "whole 2 fox.log;whole 2 hare.log;whole 1 owl.log;"},
    };
    for (const auto& c : cases) {
        Bot bot(LearnedDatabase::CapacityForTests{c.capacity});
        bot.settings().logFolders = list;
        bot.learned().loadLogs(bot.settings().logFolders);
        EXPECT_EQ(recordsOf(bot), c.records) << "capacity " << c.capacity;
    }
}

// The records here run in file-name order. cut.log holds a 3000-byte line, so its pending pair (a,
// x) is lost and it records cut-long with 0 pairs. empty, html and nick hold no "speaker: text"
// line and are flagged no-log-line. quiet.log has such lines, but its contact never speaks, so it
// gets 0 pairs without the flag. The folder named folder.log cannot be read.
TEST_F(LoadLogs, CutUnreadableAndUnlikelyFilesAreRecorded) {
    folder_.writeFile("A/cut.log", logText({"Cut: a", "Me: x", userLineOf(3000), "Cut: b"}));
    folder_.makeFolder("A/folder.log");
    folder_.writeFile("A/html.log", "<html><body>\n<p>Fox said hi</p>\n</body></html>\n");
    folder_.writeFile("A/nick.log", logText({"<fox> hi", "<me> hello", "<fox> bye"}));
    folder_.writeFile("A/quiet.log", logText({"Owl: talking to nobody", "Owl: still"}));
    folder_.writeFile("A/empty.log", "");
    Bot bot;
    bot.settings().logFolders = a_;
    bot.learned().loadLogs(bot.settings().logFolders);
    EXPECT_EQ(recordsOf(bot),
              "cut-long 0 cut.log;whole 0 empty.log no-log-line;unreadable 0 folder.log;"
              "whole 2 fox.log;whole 0 html.log no-log-line;whole 0 nick.log no-log-line;"
              "whole 0 quiet.log;");
    bot.settings().logFolders = "";
    bot.learned().loadLogs(bot.settings().logFolders);
    EXPECT_EQ(recordsOf(bot), "") << "a new load starts a new list";
}

TEST(IngestLogFile, CapacityHoldsInsideAFile) {
    // Five pairs, then the file's last line; each capacity keeps the first
    // pairs up to it and notes whether anything was left unread.
    TempFolder folder;
    const std::string path = folder.writeFile(
        "fox.log", logText({"Fox: p1", "Me: a1", "Fox: p2", "Me: a2", "Fox: p3", "Me: a3",
                            "Fox: p4", "Me: a4", "Fox: p5", "Me: a5", "Fox: end"}));
    const std::vector<Pair> all = ingestOne(path, "fox");
    ASSERT_EQ(all.size(), 5u);
    // Capacities 1 to 4 keep that many pairs and cut the file. At 5 the database keeps all five
    // and the file is whole, but the database is full; 6 leaves room. The second reading then adds
    // nothing for capacities 1 to 5 and one pair for 6, which gives min(capacity, 10).
    for (std::uint32_t capacity = 1; capacity <= 6; ++capacity) {
        Bot bot(LearnedDatabase::CapacityForTests{capacity});
        bot.learned().ingestLogFile(path, "fox");
        const std::size_t kept = std::min<std::size_t>(capacity, all.size());
        EXPECT_EQ(pairsOf(bot), std::vector<Pair>(all.begin(), all.begin() + kept))
            << "capacity " << capacity;
        EXPECT_EQ(recordsOf(bot), std::string(capacity < 5 ? "cut-full " : "whole ") +
                                      std::to_string(kept) + " fox.log;")
            << "capacity " << capacity;
        EXPECT_EQ(bot.learned().ingestStats().databaseFull, capacity <= 5)
            << "capacity " << capacity;
        // A full database reads no further file.
        bot.learned().ingestLogFile(path, "fox");
        EXPECT_EQ(bot.learned().count(), std::min<std::size_t>(capacity, 2 * all.size()))
            << "capacity " << capacity;
        // An emptied database has room again, and no record of what it held.
        bot.learned().clear();
        EXPECT_EQ(recordsOf(bot), "") << "capacity " << capacity;
        bot.learned().ingestLogFile(path, "fox");
        EXPECT_EQ(bot.learned().count(), kept) << "capacity " << capacity;
    }
}

TEST(IngestLogFile, TextCapacityEndsTheReadingBeforeAResponseWouldPassIt) {
    // Each pair takes 2 + 4 bytes ("p1" and "a1\r\n"); the third response
    // line of the third pair would take the texts to 12 + 2 + 8 + 4 bytes.
    TempFolder folder;
    const std::string path = folder.writeFile(
        "fox.log", logText({"Fox: p1", "Me: a1", "Fox: p2", "Me: a2", "Fox: p3", "Me: a3", "Me: b3",
                            "Me: c3", "Fox: p4", "Me: a4", "Fox: end"}));
    // Running text totals are 6 after pair 1, 12 after pair 2, 26 after pair 3 and 32 after pair
    // 4. At 25 the reading stops inside pair 3 and keeps two pairs. At 31 it stops before pair 4
    // and keeps three. At 32 it takes all four with nothing left unread, so the file is whole only
    // from 32 on.
    const struct {
        std::size_t textCapacity;
        std::size_t pairs;
        const char* outcome;
    } cases[] = {{5, 0, "cut-full"},  {6, 1, "cut-full"},  {12, 2, "cut-full"}, {25, 2, "cut-full"},
                 {26, 3, "cut-full"}, {31, 3, "cut-full"}, {32, 4, "whole"},    {1000, 4, "whole"}};
    const std::vector<Pair> all = ingestOne(path, "fox");
    ASSERT_EQ(all.size(), 4u);
    for (const auto& c : cases) {
        // The first value keeps the pair count out of the way, so only the second, the text
        // capacity, can stop the reading.
        Bot bot(LearnedDatabase::CapacityForTests{30000, c.textCapacity});
        bot.learned().ingestLogFile(path, "fox");
        EXPECT_EQ(pairsOf(bot), std::vector<Pair>(all.begin(), all.begin() + c.pairs))
            << "text capacity " << c.textCapacity;
        EXPECT_EQ(recordsOf(bot),
                  std::string(c.outcome) + " " + std::to_string(c.pairs) + " fox.log;")
            << "text capacity " << c.textCapacity;
    }
}

// Only one mark at the very start is dropped, and only then is the file flagged bom. A second
// mark, or a part of one, stays in front of "Fox: first", so that speaker is not the contact. The
// line then counts as a user line with no message before it, and only the second pair is made. A
// mark after the start stays inside its line as well: there "<mark>Fox: first" is a user line, so
// it and the repeated "Me: kept" join the first response.
TEST(IngestLogFile, Utf8ByteOrderMarkIsNotPartOfTheFirstLine) {
    const std::string kMark = "\xEF\xBB\xBF";
    const std::string body =
        logText({"Fox: first", "Me: kept", "Fox: second", "Me: too", "Fox: end"});
    const struct {
        const char* what;
        std::string contents;
        std::vector<Pair> pairs;
        const char* record;
    } cases[] = {
        {"with the mark",
         kMark + body,
         {{"first", "kept\r\n"}, {"second", "too\r\n"}},
         "whole 2 fox.log bom;"},
        {"without it", body, {{"first", "kept\r\n"}, {"second", "too\r\n"}}, "whole 2 fox.log;"},
        {"the mark twice: only the first goes",
         kMark + kMark + body,
         {{"second", "too\r\n"}},
         "whole 1 fox.log bom;"},
        {"the mark inside the file stays",
         logText({"Fox: first", "Me: kept"}) + kMark + body,
         {{"first", "kept\r\nfirst\r\nkept\r\n"}, {"second", "too\r\n"}},
         "whole 2 fox.log;"},
        {"the mark alone", kMark, {}, "whole 0 fox.log bom no-log-line;"},
        {"a part of the mark", "\xEF\xBB" + body, {{"second", "too\r\n"}}, "whole 1 fox.log;"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Bot bot;
        bot.learned().ingestLogFile(folder.writeFile("fox.log", c.contents), "fox");
        EXPECT_EQ(pairsOf(bot), c.pairs) << c.what;
        EXPECT_EQ(recordsOf(bot), c.record) << c.what;
    }
}

// `text` in UTF-16, little- or big-endian, each byte of it one unit.
std::string utf16(const std::string& text, bool littleEndian) {
    // Each byte becomes one two-byte unit, with the NUL after it for little-endian and before it
    // for big-endian; this matches UTF-16 only for single-byte text such as these lines.
    std::string units;
    for (char c : text) {
        units += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return units;
}

// All four encodings, with or without a mark, are flagged utf16 and give no pair. Neither a run of
// NUL bytes nor a single unit, "F" and one NUL, is flagged utf16; both are recorded only as having
// no log line.
TEST(IngestLogFile, Utf16FilesAreNotedAndGiveNothing) {
    const std::string body = logText({"Fox: first", "Me: kept", "Fox: end"});
    const struct {
        const char* what;
        std::string contents;
        const char* record;
    } cases[] = {
        {"little-endian with its mark", "\xFF\xFE" + utf16(body, true), "whole 0 fox.log utf16;"},
        {"big-endian with its mark", "\xFE\xFF" + utf16(body, false), "whole 0 fox.log utf16;"},
        {"little-endian without a mark", utf16(body, true), "whole 0 fox.log utf16;"},
        {"big-endian without a mark", utf16(body, false), "whole 0 fox.log utf16;"},
        {"NUL bytes only", std::string(64, '\0'), "whole 0 fox.log no-log-line;"},
        {"one unit", utf16("F", true), "whole 0 fox.log no-log-line;"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Bot bot;
        bot.learned().ingestLogFile(folder.writeFile("fox.log", c.contents), "fox");
        EXPECT_EQ(bot.learned().count(), 0u) << c.what;
        EXPECT_EQ(recordsOf(bot), c.record) << c.what;
    }
}

// fox.log is rewritten: (a1, x) is stored when "Fox: a2" closes it, then the 3000-byte line cuts
// the file and the pair begun by a2 is lost. The next folder is still read and adds c1, and one
// file counts as cut.
TEST_F(LoadLogs, ACutFileDoesNotStopTheNextOne) {
    folder_.writeFile("A/fox.log",
                      logText({"Fox: a1", "Me: x", "Fox: a2", userLineOf(3000), "Fox: end"}));
    EXPECT_EQ(messagesAfterLoading(a_ + ";" + c_), (std::vector<std::string>{"a1", "c1"}));
    EXPECT_EQ(stats_.filesCut, 1u);
}

// ---- The real chat logs --------------------------------------------------------

std::string dataFolder(const std::string& name) {
    // The named entry under the test data directory, joined by std::filesystem with the platform's
    // preferred separator.
    return (std::filesystem::path(testDataDir()) / name).string();
}

// The log files of `folder` in the order the directory search gives them.
std::vector<std::string> logFilesOf(const std::string& folder) {
    std::vector<std::string> names;
    // The search pattern joins the folder and "*.log" with a backslash; the "." and ".." entries
    // are passed over if the search returns them.
    platform::DirectorySearch search(folder + "\\*.log");
    std::string name;
    while (search.next(name)) {
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    return names;
}

// Each learned pair must have a message, and a response that ends in CR LF with at least one byte
// before it, hence the least size of three. The ASSERT returns only from this helper, so a
// too-short pair ends the check of this Bot.
void expectWellFormed(const Bot& bot, const std::string& folders) {
    for (std::size_t i = 0; i < bot.learned().pairs().size(); ++i) {
        const LearnedPair& pair = bot.learned().pairs()[i];
        EXPECT_FALSE(pair.message.empty()) << folders << " pair " << i;
        ASSERT_GE(pair.response.size(), 3u) << folders << " pair " << i;
        EXPECT_EQ(pair.response.substr(pair.response.size() - 2), kCrLf)
            << folders << " pair " << i;
    }
}

// Each folder of real logs must give exactly its known number of pairs, with no file cut by an
// over-long line.
TEST(RealLogs, EveryUserFolderGivesItsKnownCount) {
    const struct {
        const char* user;
        std::uint32_t pairs;
    } folders[] = {{"ActionParsnip", 353},
                   {"Dr_Willis", 146},
                   {"Seveas", 202},
                   // The data's README has these two counts the other way round;
                   // an independent count of the files gives these (ikonia's
                   // logs are about twice as long as bazhang's).
                   {"bazhang", 147},
                   {"ikonia", 297}};
    for (const auto& folder : folders) {
        Bot bot;
        bot.settings().logFolders = dataFolder(std::string("irc-ubuntu/") + folder.user);
        bot.learned().loadLogs(bot.settings().logFolders);
        EXPECT_EQ(bot.learned().count(), folder.pairs) << folder.user;
        EXPECT_EQ(bot.learned().ingestStats().filesCut, 0u) << folder.user;
        expectWellFormed(bot, folder.user);
    }
}

// The corpus count is pinned only to a range, while every pair is still checked for its form.
TEST(RealLogs, EnglishCorpusIsWellFormed) {
    Bot bot;
    bot.settings().logFolders = dataFolder("corpus-english");
    bot.learned().loadLogs(bot.settings().logFolders);
    EXPECT_GT(bot.learned().count(), 2000u);
    EXPECT_LT(bot.learned().count(), 2300u);
    expectWellFormed(bot, "corpus-english");
}

TEST(RealLogs, NothingIsReadPastTheFileThatFillsTheDatabase) {
    const std::string first = dataFolder("irc-ubuntu/ActionParsnip");
    const std::string list = first + ";" + dataFolder("irc-ubuntu/Seveas");
    Bot everything;
    everything.settings().logFolders = list;
    everything.learned().loadLogs(everything.settings().logFolders);
    // The full load of both folders gives the reference order; a load limited by capacity must be
    // a prefix of it.
    const std::vector<Pair> all = pairsOf(everything);

    for (const std::uint32_t capacity : {1u, 50u, 200u}) {
        // Where the limit falls: the first file after which the running total
        // of pairs reaches it.
        std::size_t pairs = 0;
        std::uint32_t filesRead = 0;
        for (const std::string& name : logFilesOf(first)) {
            // Counts each file's pairs on its own, in the directory search's order, with the file
            // name less ".log" as the contact.
            pairs += ingestOne(first + "\\" + name, name.substr(0, name.size() - 4)).size();
            ++filesRead;
            if (pairs >= capacity) {
                break;
            }
        }
        // Each capacity must fall inside the first folder, so that the second folder is never
        // searched.
        ASSERT_GE(pairs, capacity) << "the first folder alone fills " << capacity;

        Bot bot(LearnedDatabase::CapacityForTests{capacity});
        bot.settings().logFolders = list;
        bot.learned().loadLogs(bot.settings().logFolders);
        const std::vector<Pair> loaded = pairsOf(bot);
        // That file is read up to the limit.
        ASSERT_EQ(loaded.size(), capacity) << "capacity " << capacity;
        // The loaded pairs must be the first `capacity` pairs of the full load, in the same order.
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), all.begin()))
            << "capacity " << capacity << ": not the first pairs of a full load";
        EXPECT_EQ(bot.learned().ingestStats().filesRead, filesRead) << "capacity " << capacity;
        // Only the first folder was searched, since the limit fell inside it.
        EXPECT_EQ(bot.learned().ingestStats().foldersSearched, 1u) << "capacity " << capacity;
        // Every file of both folders is recorded; those after the limit unread.
        const std::size_t allFiles =
            logFilesOf(first).size() + logFilesOf(dataFolder("irc-ubuntu/Seveas")).size();
        ASSERT_EQ(bot.learned().logFileRecords().size(), allFiles) << "capacity " << capacity;
        // Records from index filesRead on, which cover the rest of the first folder and all of the
        // second, must be not-read-full.
        for (std::size_t i = filesRead; i < allFiles; ++i) {
            EXPECT_EQ(bot.learned().logFileRecords()[i].outcome, LogFileOutcome::NotReadFull)
                << "capacity " << capacity << " file " << i;
        }
    }
}

}  // namespace
