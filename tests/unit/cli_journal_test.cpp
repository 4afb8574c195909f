// "parley journal" over a table of journals: empty, one entry, a torn last
// entry, two files of the rotation, entries holding every byte; its filters
// and its answers to a missing journal and a bad --since.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/command_line.h"
#include "cli/json_text.h"
#include "engine/journal_entry.h"
#include "engine/journal_file.h"
#include "support/temp_folder.h"

namespace {

// Holds the exit code, standard output and standard error of one run; code is -1 until runParley
// sets it.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Prepends "parley" as argv[0], so callers pass only the command and its options. argv points into
// args, which outlives the call.
Outcome runParley(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"parley"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err, false);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// Builds one journal entry answered by a set rule, received at minute 2 of the given hour, with
// one sent line "ya, here". With dropped set, a second line is added as unsent with a default time
// and the entry is marked dropped. The text shows this as "dropped after 1 of 2 lines".
JournalEntry entry(const std::string& contact, const std::string& message, std::uint16_t hour,
                   bool dropped = false) {
    JournalEntry e;
    e.received = JournalTime{2026, 12, 13, hour, 2, 0, 0};
    e.contact = contact;
    e.network = "ICQ";
    e.message = message;
    e.source = "rule";
    e.rule = "are you there";
    e.mode = "all words";
    e.lines.push_back(JournalLine{"ya, here", true, JournalTime{2026, 12, 13, hour, 2, 1, 5}});
    if (dropped) {
        e.lines.push_back(JournalLine{"more", false, JournalTime{}});
        e.dropped = true;
    }
    return e;
}

// Concatenates the formatted entries into journal file contents in the format formatJournalEntry
// writes. Cutting this text short is how the tests make a torn last entry.
std::string lines(const std::vector<JournalEntry>& entries) {
    std::string text;
    for (const JournalEntry& e : entries) {
        text += formatJournalEntry(e);
    }
    return text;
}

// Gives all 256 byte values in order, NUL and the newline included. An entry made of them shows
// whether any byte can split an entry or its printed line.
std::string everyByte() {
    std::string text;
    for (int byte = 0; byte < 256; ++byte) {
        text += static_cast<char>(byte);
    }
    return text;
}

TEST(ParleyJournal, ReadsEachKindOfJournal) {
    const std::string bytes = everyByte();
    struct Case {
        const char* what;
        std::string older;                  // parleymatic-journal.1.log, "" for none
        std::string current;                // parleymatic-journal.log
        std::vector<std::string> messages;  // the entries' messages shown, in order
        // Counts the sent lines over all entries. An entry made with dropped adds one line that is
        // not counted.
        std::size_t linesSent;
        std::size_t dropped;
        bool torn;
    };
    const std::string one = lines({entry("Blue Fox", "are you there?", 14)});
    // In "torn last entry", the first 40 bytes of a second entry follow a whole one; the cut entry
    // is neither shown nor counted, only flagged. In "two files", the rotated file's entries come
    // first. Its dropped entry adds one to replies_dropped, while its unsent line leaves
    // lines_sent at 3.
    const std::vector<Case> cases = {
        {"empty", "", "", {}, 0, 0, false},
        {"one entry", "", one, {"are you there?"}, 1, 0, false},
        {"torn last entry",
         "",
         one + lines({entry("owl", "cut", 15)}).substr(0, 40),
         {"are you there?"},
         1,
         0,
         true},
        {"two files",
         lines({entry("a", "first", 9), entry("b", "second", 10, true)}),
         lines({entry("c", "third", 11)}),
         {"first", "second", "third"},
         3,
         1,
         false},
        {"every byte",
         "",
         lines({entry(bytes, bytes, 12), entry("x", bytes + bytes, 13)}),
         {bytes, bytes + bytes},
         2,
         0,
         false},
    };
    for (const Case& test : cases) {
        // Uses a fresh folder per case, so no rotated file from an earlier case is read.
        TempFolder folder;
        if (!test.older.empty()) {
            folder.writeFile(kOlderJournalFileName, test.older);
        }
        // The current journal is always written, even when empty, since a missing journal is an
        // error rather than an empty result.
        const std::string path = folder.writeFile(kJournalFileName, test.current);
        const Outcome json = runParley({"journal", "--file", path, "--json"});
        ASSERT_EQ(json.code, 0) << test.what << json.err;
        // Parses without exceptions: text that is not JSON becomes a discarded value, which fails
        // is_object with the raw output printed.
        const nlohmann::json read = nlohmann::json::parse(json.out, nullptr, false);
        ASSERT_TRUE(read.is_object()) << test.what << json.out;
        ASSERT_EQ(read["entries"].size(), test.messages.size()) << test.what;
        for (std::size_t i = 0; i < test.messages.size(); ++i) {
            // Compares through jsonText because the JSON carries each byte outside UTF-8 as a
            // character rather than as the raw byte. For UTF-8 messages, jsonText changes nothing.
            EXPECT_EQ(read["entries"][i]["message"], jsonText(test.messages[i]))
                << test.what << " entry " << i;
        }
        EXPECT_EQ(read["answered_messages"], test.messages.size()) << test.what;
        EXPECT_EQ(read["lines_sent"], test.linesSent) << test.what;
        EXPECT_EQ(read["replies_dropped"], test.dropped) << test.what;
        EXPECT_EQ(read["last_entry_torn"], test.torn) << test.what;

        const Outcome text = runParley({"journal", "--file", path});
        ASSERT_EQ(text.code, 0) << test.what;
        const std::string summary = text.out.substr(0, text.out.find('\n'));
        // The summary starts with the count of answered messages; for the empty journal, that is
        // "0 answered message...".
        EXPECT_EQ(summary.find(std::to_string(test.messages.size()) + " answered message"), 0u)
            << test.what << ": " << summary;
        EXPECT_NE(summary.find(std::to_string(test.linesSent) + " line"), std::string::npos)
            << test.what << ": " << summary;
        // The torn entry is reported on standard error, not in the output, and only in the torn
        // case.
        EXPECT_EQ(text.err.find("cut short") != std::string::npos, test.torn)
            << test.what << ": " << text.err;
        // One line a day and one a message after the summary: no text breaks a line.
        if (!test.messages.empty()) {
            // All entries fall on one day, so the text is the summary, one date line and one line
            // per message: 2 + n newlines. A byte such as '\n' in a contact or message, if printed
            // raw, would raise the count.
            EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'),
                      static_cast<long>(2 + test.messages.size()))
                << test.what << ":\n"
                << text.out;
        }
    }
}

TEST(ParleyJournal, SaysInPlainWordsWhoWasToldWhatAndWhy) {
    TempFolder folder;
    const std::string path = folder.writeFile(
        kJournalFileName,
        lines({entry("Blue Fox", "are you there?", 14), entry("owl", "hello", 15, true)}));
    const Outcome outcome = runParley({"journal", "--file", path});
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    // The summary counts 2 contacts and 2 lines sent, because owl's second line was never sent.
    // "since" gives the earliest received time with seconds. Each entry line shows the time to the
    // minute, the contact, the message, the replies joined by " / ", and the rule with its mode.
    EXPECT_EQ(outcome.out,
              "2 answered messages, 2 contacts, 2 lines sent, 1 reply dropped, since "
              "2026-12-13 14:02:00\n"
              "2026-12-13\n"
              "  14:02 to Blue Fox, who wrote \"are you there?\": \"ya, here\" \xE2\x80\x94 "
              "your rule \"are you there\" (all words)\n"
              "  15:02 to owl, who wrote \"hello\": \"ya, here\" / \"more\" \xE2\x80\x94 your "
              "rule \"are you there\" (all words); dropped after 1 of 2 lines\n");
}

TEST(ParleyJournal, FiltersByContactAndTime) {
    TempFolder folder;
    // Reply Journal=1 is set in a settings file with the journal in the same folder. Without
    // --file, the journal is found from --settings.
    folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nReply Journal=1\r\n");
    folder.writeFile(kJournalFileName, lines({entry("Blue Fox", "a", 9), entry("owl", "b", 10),
                                              entry("BlueFox", "c", 11)}));
    const std::string settings = folder.path() + "/tarvolenvoq.ini";
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> messages;
    };
    // "bluefox" matches both "Blue Fox" and "BlueFox", so the contact match ignores case and
    // blanks. --since keeps entries received at or after its time: 10:00 keeps the 10:02 and 11:02
    // entries, 10:02:01 leaves only 11:02, and a later day keeps none.
    const std::vector<Case> cases = {
        {{}, {"a", "b", "c"}},
        {{"--contact", "bluefox"}, {"a", "c"}},
        {{"--contact", "OWL"}, {"b"}},
        {{"--since", "2026-12-13 10:00"}, {"b", "c"}},
        {{"--since", "2026-12-13 10:02:01"}, {"c"}},
        {{"--since", "2026-12-14"}, {}},
        {{"--since", "2026-12-13", "--contact", "owl"}, {"b"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> args = {"journal", "--settings", settings, "--json"};
        args.insert(args.end(), test.args.begin(), test.args.end());
        const Outcome outcome = runParley(args);
        ASSERT_EQ(outcome.code, 0) << outcome.err;
        const nlohmann::json read = nlohmann::json::parse(outcome.out);
        std::vector<std::string> messages;
        for (const auto& item : read["entries"]) {
            messages.push_back(item["message"].get<std::string>());
        }
        EXPECT_EQ(messages, test.messages) << test.args.size();
    }
}

TEST(ParleyJournal, MissingJournalsBadTimesAndBadSizesAreSaid) {
    TempFolder folder;
    const Outcome missing =
        runParley({"journal", "--file", folder.path() + "/" + kJournalFileName});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no journal"), std::string::npos) << missing.err;

    const std::string path = folder.writeFile(kJournalFileName, "");
    // Words, a partial date, an hour with a letter in it, and a 'T' between date and time are each
    // refused with exit 2 and a message naming --since.
    for (const char* since : {"yesterday", "2026-13", "14h02", "2026-12-13T14:02"}) {
        const Outcome bad = runParley({"journal", "--file", path, "--since", since});
        EXPECT_EQ(bad.code, 2) << since;
        EXPECT_NE(bad.err.find("--since"), std::string::npos) << since << bad.err;
    }
    const std::string settings =
        folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nReply Journal=1\r\nJournal Size=0\r\n");
    // Journal Size=0 does not stop the journal command: it still exits 0 and warns on standard
    // error, quoting the value.
    const Outcome size = runParley({"journal", "--settings", settings});
    EXPECT_EQ(size.code, 0) << size.err;
    EXPECT_NE(size.err.find("Journal Size: \"0\""), std::string::npos) << size.err;
    // check reports the same value as a problem on standard output and exits 1.
    const Outcome check = runParley({"check", "--settings", settings});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("Journal Size: \"0\""), std::string::npos) << check.out;
}

TEST(ParleyJournal, CheckFindsAJournalThePlugInCannotWrite) {
    TempFolder folder;
    const std::string settings =
        folder.writeFile("tarvolenvoq.ini", "[Tarvolen]\r\nReply Journal=1\r\n");
    const Outcome fine = runParley({"check", "--settings", settings});
    EXPECT_EQ(fine.out.find("Reply Journal"), std::string::npos) << fine.out;
    // check only tests that the journal could be written; it must not create the file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/" + kJournalFileName))
        << "check writes no journal";
    // A folder under the journal's file name leaves no way to write it. check names this under the
    // Reply Journal key and exits 1.
    folder.makeFolder(kJournalFileName);  // a folder in its place
    const Outcome blocked = runParley({"check", "--settings", settings});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.out.find("Reply Journal: the journal"), std::string::npos) << blocked.out;
}

// Every bad input of "parley journal" gets its own message and exit code.
TEST(ParleyJournal, BadInputsAreAnsweredInPlainWords) {
    TempFolder folder;
    const std::string path = folder.writeFile(
        kJournalFileName, lines({entry("jos\xC3\xA9", "a", 9), entry("Blue Fox", "b", 10)}));
    // The shared tail of every --since refusal: the message quotes the value as given and lists
    // the four accepted forms.
    const std::string expects =
        "\" is no real date and time: give YYYY-MM-DD, YYYY-MM-DD HH:MM, YYYY-MM-DD HH:MM:SS or "
        "HH:MM (today)\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    // These --since values are refused for being impossible, not malformed: month 13 or 0, a day
    // past its month's end, a leap day in a year without one, hour 24, second 60, and the empty
    // string. An unknown --contact exits 1 and lists the journal's contacts in file order.
    const std::vector<Case> cases = {
        {{"--since", "2026-13-45"}, 2, "parley: --since \"2026-13-45" + expects},
        {{"--since", "25:99"}, 2, "parley: --since \"25:99" + expects},
        {{"--since", "2026-02-30"}, 2, "parley: --since \"2026-02-30" + expects},
        {{"--since", "2025-02-29 10:00"}, 2, "parley: --since \"2025-02-29 10:00" + expects},
        {{"--since", "2026-12-13 24:00"}, 2, "parley: --since \"2026-12-13 24:00" + expects},
        {{"--since", "2026-12-13 23:59:60"}, 2, "parley: --since \"2026-12-13 23:59:60" + expects},
        {{"--since", "2026-00-10"}, 2, "parley: --since \"2026-00-10" + expects},
        {{"--since", ""}, 2, "parley: --since \"" + expects},
        {{"--contact", "nobody"},
         1,
         "parley: no entry of the journal is to \"nobody\"; the contacts it holds are: "
         "jos\xC3\xA9, Blue Fox\n"},
        {{"--contact", "jose"},
         1,
         "parley: no entry of the journal is to \"jose\"; the contacts it holds are: "
         "jos\xC3\xA9, Blue Fox\n"},
        {{"--file", folder.path() + "/missing.log"},
         1,
         "parley: no journal at \"" + folder.path() +
             "/missing.log\" (the plug-in keeps one "
             "with Reply Journal=1)\n"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> args = {"journal"};
        // Every case reads the test journal except the one that names its own --file; that option
        // must then come first in args.
        if (test.args[0] != "--file") {
            args.insert(args.end(), {"--file", path});
        }
        args.insert(args.end(), test.args.begin(), test.args.end());
        const Outcome outcome = runParley(args);
        EXPECT_EQ(outcome.code, test.code) << test.args[1];
        EXPECT_EQ(outcome.err, test.err) << test.args[1];
        // A refused run writes nothing to standard output.
        if (test.code != 0) {
            EXPECT_EQ(outcome.out, "") << test.args[1];
        }
    }
    // Real dates and times read, a leap day among them.
    for (const char* since : {"2024-02-29", "2026-12-31 23:59:59", "00:00", "23:59"}) {
        const Outcome outcome = runParley({"journal", "--file", path, "--since", since});
        EXPECT_EQ(outcome.code, 0) << since << outcome.err;
    }
}

// --contact finds a contact whatever its capitals, accented ones too, in
// either encoding; --since keeps the entry at exactly that time.
TEST(ParleyJournal, ContactsMatchWithoutRegardToCaseAndSinceIncludesItsTime) {
    TempFolder folder;
    // Entries fall at minute 2 of hours 9, 10 and 11, so the --since cases below land just before,
    // on or after the 10:02 entry.
    const std::string path =
        folder.writeFile(kJournalFileName, lines({entry("jos\xC3\xA9", "utf8", 9),
                                                  entry("REN\xC9"
                                                        "E",
                                                        "ansi", 10),
                                                  entry("Blue Fox", "fox", 11)}));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> messages;
    };
    // 10:02 and 10:02:00 both keep the entry received at exactly 10:02:00, while 10:02:01 drops
    // it. "blue fox", with a blank, matches "Blue Fox".
    const std::vector<Case> cases = {
        {{"--contact", "JOS\xC3\x89"}, {"utf8"}},
        {{"--contact", "JOS\xC9"}, {"utf8"}},
        {{"--contact",
          "ren\xC3\xA9"
          "e"},
         {"ansi"}},
        {{"--contact",
          "ren\xE9"
          "e"},
         {"ansi"}},
        {{"--contact", "BLUEFOX"}, {"fox"}},
        {{"--since", "2026-12-13 10:02"}, {"ansi", "fox"}},
        {{"--since", "2026-12-13 10:02:00"}, {"ansi", "fox"}},
        {{"--since", "2026-12-13 10:02:01"}, {"fox"}},
        {{"--since", "2026-12-13 11:02", "--contact", "blue fox"}, {"fox"}},
        {{"--since", "2026-12-14", "--contact", "blue fox"}, {}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> args = {"journal", "--file", path, "--json"};
        args.insert(args.end(), test.args.begin(), test.args.end());
        const Outcome outcome = runParley(args);
        // Even the last case, whose filters leave no entry, must exit 0: its contact is in the
        // journal, unlike the unknown contacts refused with exit 1 above.
        ASSERT_EQ(outcome.code, 0) << test.args[1] << outcome.err;
        std::vector<std::string> messages;
        const nlohmann::json read = nlohmann::json::parse(outcome.out);
        for (const auto& item : read["entries"]) {
            messages.push_back(item["message"].get<std::string>());
        }
        EXPECT_EQ(messages, test.messages) << test.args[1];
    }
}

// What the text says of a learned entry's origin and of a torn journal.
TEST(ParleyJournal, SaysOnlyWhatIsKnown) {
    // A learned entry has no rule or mode, but has the log file and pair it came from, a score and
    // a shared-word count. Only fileLine changes from case to case.
    JournalEntry learned = entry("owl", "hi", 9);
    learned.rule.clear();
    learned.mode.clear();
    learned.source = "learned";
    learned.file = "C:\\logs\\owl.log";
    learned.pair = "hi there";
    learned.score = 20;
    learned.sharedWords = 1;
    struct Case {
        const char* what;
        std::optional<std::uint64_t> line;
        std::string cutAfter;  // appended: a torn last line
        std::string says;
        std::string err;
    };
    // The first 40 bytes of another formatted entry, appended after the learned one to make a torn
    // last entry.
    const std::string torn = lines({entry("owl", "cut", 10)}).substr(0, 40);
    // A line number of 0 and an absent one are both left out of the text. A torn entry after the
    // learned one changes nothing on standard output and adds one line to standard error. A
    // damaged line before it adds a second line, which counts it.
    const std::vector<Case> cases = {
        {"a known line", 12u, "", "learned from C:\\logs\\owl.log line 12, where", ""},
        {"an unknown line", 0u, "", "learned from C:\\logs\\owl.log, where", ""},
        {"no line field", std::nullopt, "", "learned from C:\\logs\\owl.log, where", ""},
        {"a torn last line", 12u, torn, "line 12, where",
         "parley: the journal's last entry is cut short (the messenger stopped while writing "
         "it); skipped\n"},
        {"a damaged line, then a torn one", 12u, "garbage\n" + torn, "line 12, where",
         "parley: the journal's last entry is cut short (the messenger stopped while writing "
         "it); skipped\nparley: 1 damaged line of the journal skipped (cut short or edited)\n"},
    };
    for (const Case& test : cases) {
        // The same learned entry is rewritten with each case's line number, and a fresh folder
        // keeps the cases' journals apart.
        learned.fileLine = test.line;
        TempFolder folder;
        const std::string path =
            folder.writeFile(kJournalFileName, lines({learned}) + test.cutAfter);
        const Outcome outcome = runParley({"journal", "--file", path});
        ASSERT_EQ(outcome.code, 0) << test.what;
        EXPECT_NE(outcome.out.find(test.says), std::string::npos) << test.what << outcome.out;
        EXPECT_EQ(outcome.out.find("line 0"), std::string::npos) << test.what << outcome.out;
        // Standard error must match exactly, so an unexpected message fails too.
        EXPECT_EQ(outcome.err, test.err) << test.what;
    }
}

}  // namespace
