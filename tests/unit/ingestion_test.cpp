#include <gtest/gtest.h>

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

std::vector<Pair> pairsOf(const Bot& bot) {
    return reference::copiesOf(bot.learned());
}

// The pairs of one file ingested on its own.
std::vector<Pair> ingestOne(const std::string& path, const std::string& contact) {
    Bot bot;
    bot.ingestLogFile(path, contact);
    return pairsOf(bot);
}

struct LineCase {
    std::string line;
    std::string speaker;
    std::string text;
};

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

struct FolderListCase {
    std::string list;
    std::vector<std::string> folders;
};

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
    bot.ingestLogFile(path, "fox");
    EXPECT_EQ(pairsOf(bot), (std::vector<Pair>{{"hello?", "yes\r\nwhat is up\r\n"}}));
    EXPECT_EQ(bot.ingestStats().filesRead, 1u);
    EXPECT_EQ(bot.ingestStats().linesRead, 7u);
    EXPECT_EQ(bot.ingestStats().linesSkipped, 0u);
}

struct FileCase {
    const char* what;
    std::string fileName;
    std::string contents;
    std::vector<Pair> pairs;
};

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
        const std::string contact = c.fileName.substr(0, c.fileName.size() - 4);
        EXPECT_EQ(ingestOne(path, contact), c.pairs) << c.what;
    }
}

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
    const std::string head = "Owl: ";
    return head + std::string(length - head.size(), 'x');
}

TEST(IngestLogFile, LineOverTheLimitEndsTheFile) {
    const auto contents = [](std::size_t longLine) {
        return logText(
            {"Fox: p", "Owl: a", "Fox: q", userLineOf(longLine), "Fox: r", "Owl: b", "Fox: end"});
    };
    TempFolder folder;
    const std::string atLimit = folder.writeFile("a/fox.log", contents(2047));
    const std::vector<Pair> full = ingestOne(atLimit, "fox");
    ASSERT_EQ(full.size(), 3u) << "a line of 2047 bytes is read";
    EXPECT_EQ(full[1].response, userLineOf(2047).substr(5) + kCrLf);

    Bot bot;
    bot.ingestLogFile(folder.writeFile("b/fox.log", contents(2048)), "fox");
    EXPECT_EQ(pairsOf(bot), (std::vector<Pair>{{"p", "a\r\n"}})) << "a line of 2048 bytes";
    EXPECT_EQ(bot.ingestStats().filesCut, 1u);
}

TEST(IngestLogFile, OverLongContactLineDropsThePendingPair) {
    // The contact's next line would have stored ('p', 'a'); it is never used,
    // so that pair is still pending when the reading ends, and is dropped.
    TempFolder folder;
    const std::string longContactLine = "Fox: " + std::string(2043, 'x');
    const std::string path = folder.writeFile(
        "fox.log", logText({"Fox: p", "Owl: a", longContactLine, "Owl: b", "Fox: end"}));
    EXPECT_EQ(ingestOne(path, "fox"), std::vector<Pair>{});
}

TEST(IngestLogFile, MissingFileAddsNothing) {
    TempFolder folder;
    Bot bot;
    bot.addLearned("kept", "yes\r\n");
    bot.ingestLogFile(folder.path() + "\\absent.log", "absent");
    bot.ingestLogFile(folder.makeFolder("sub.log"), "sub");
    EXPECT_EQ(bot.learnedCount(), 1u);
}

// Three folders of one file each; the pairs say where they came from.
class LoadLogs : public ::testing::Test {
  protected:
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

    std::vector<std::string> messagesAfterLoading(const std::string& folders,
                                                  std::uint32_t capacity = 30000) {
        Bot bot(Bot::CapacityForTests{capacity});
        bot.setLogFolders(folders);
        bot.loadLogs();
        stats_ = bot.ingestStats();
        std::vector<std::string> messages;
        for (const LearnedPair& pair : bot.learned()) {
            messages.emplace_back(pair.message);
        }
        return messages;
    }

    TempFolder folder_;
    std::string a_, b_, c_;
    IngestStats stats_;
};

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

TEST_F(LoadLogs, EmptyListEmptiesTheDatabase) {
    Bot bot;
    bot.setLogFolders(a_);
    bot.loadLogs();
    ASSERT_EQ(bot.learnedCount(), 2u);
    bot.setLogFolders("");
    bot.loadLogs();
    EXPECT_EQ(bot.learnedCount(), 0u);
    EXPECT_EQ(bot.ingestStats().foldersSearched, 0u);
}

TEST_F(LoadLogs, ReloadingRebuildsFromScratch) {
    Bot bot;
    bot.setLogFolders(a_);
    bot.loadLogs();
    bot.loadLogs();
    EXPECT_EQ(bot.learnedCount(), 2u);
}

TEST_F(LoadLogs, MissingFoldersAndOtherFilesAddNothing) {
    folder_.writeFile("A/notes.txt", logText({"notes: a", "Me: x", "notes: b"}));
    folder_.makeFolder("A/folder.log");
    folder_.writeFile("A/folder.log/inner.log", logText({"Inner: a", "Me: x", "Inner: b"}));
    EXPECT_EQ(messagesAfterLoading(folder_.path() + "\\missing;" + a_),
              (std::vector<std::string>{"a1", "a2"}));
}

TEST_F(LoadLogs, StopsAfterTheFileThatFillsTheDatabase) {
    const std::string list = a_ + ";" + b_ + ";" + c_;
    EXPECT_EQ(messagesAfterLoading(list, 2), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(stats_.filesRead, 1u);
    // The file that crosses the limit is kept whole.
    EXPECT_EQ(messagesAfterLoading(list, 3), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    EXPECT_EQ(stats_.filesRead, 2u);
    EXPECT_EQ(stats_.foldersSearched, 2u);
    EXPECT_EQ(messagesAfterLoading(list, 5).size(), 5u);
}

TEST_F(LoadLogs, ACutFileDoesNotStopTheNextOne) {
    folder_.writeFile("A/fox.log",
                      logText({"Fox: a1", "Me: x", "Fox: a2", userLineOf(3000), "Fox: end"}));
    EXPECT_EQ(messagesAfterLoading(a_ + ";" + c_), (std::vector<std::string>{"a1", "c1"}));
    EXPECT_EQ(stats_.filesCut, 1u);
}

// ---- The real chat logs --------------------------------------------------------

std::string dataFolder(const std::string& name) {
    return (std::filesystem::path(testDataDir()) / name).string();
}

// The log files of `folder` in the order the directory search gives them.
std::vector<std::string> logFilesOf(const std::string& folder) {
    std::vector<std::string> names;
    platform::DirectorySearch search(folder + "\\*.log");
    std::string name;
    while (search.next(name)) {
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    return names;
}

void expectWellFormed(const Bot& bot, const std::string& folders) {
    for (std::size_t i = 0; i < bot.learned().size(); ++i) {
        const LearnedPair& pair = bot.learned()[i];
        EXPECT_FALSE(pair.message.empty()) << folders << " pair " << i;
        ASSERT_GE(pair.response.size(), 3u) << folders << " pair " << i;
        EXPECT_EQ(pair.response.substr(pair.response.size() - 2), kCrLf)
            << folders << " pair " << i;
    }
}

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
        bot.setLogFolders(dataFolder(std::string("irc-ubuntu/") + folder.user));
        bot.loadLogs();
        EXPECT_EQ(bot.learnedCount(), folder.pairs) << folder.user;
        EXPECT_EQ(bot.ingestStats().filesCut, 0u) << folder.user;
        expectWellFormed(bot, folder.user);
    }
}

TEST(RealLogs, EnglishCorpusIsWellFormed) {
    Bot bot;
    bot.setLogFolders(dataFolder("corpus-english"));
    bot.loadLogs();
    EXPECT_GT(bot.learnedCount(), 2000u);
    EXPECT_LT(bot.learnedCount(), 2300u);
    expectWellFormed(bot, "corpus-english");
}

TEST(RealLogs, NothingIsReadPastTheFileThatFillsTheDatabase) {
    const std::string first = dataFolder("irc-ubuntu/ActionParsnip");
    const std::string list = first + ";" + dataFolder("irc-ubuntu/Seveas");
    Bot everything;
    everything.setLogFolders(list);
    everything.loadLogs();
    const std::vector<Pair> all = pairsOf(everything);

    for (const std::uint32_t capacity : {1u, 50u, 200u}) {
        // Where the limit falls: the first file after which the running total
        // of pairs reaches it.
        std::size_t expected = 0;
        std::uint32_t filesRead = 0;
        for (const std::string& name : logFilesOf(first)) {
            expected += ingestOne(first + "\\" + name, name.substr(0, name.size() - 4)).size();
            ++filesRead;
            if (expected >= capacity) {
                break;
            }
        }
        ASSERT_GE(expected, capacity) << "the first folder alone fills " << capacity;

        Bot bot(Bot::CapacityForTests{capacity});
        bot.setLogFolders(list);
        bot.loadLogs();
        const std::vector<Pair> loaded = pairsOf(bot);
        ASSERT_EQ(loaded.size(), expected) << "capacity " << capacity;
        EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), all.begin()))
            << "capacity " << capacity << ": not the first pairs of a full load";
        EXPECT_EQ(bot.ingestStats().filesRead, filesRead) << "capacity " << capacity;
        EXPECT_EQ(bot.ingestStats().foldersSearched, 1u) << "capacity " << capacity;
    }
}

}  // namespace
