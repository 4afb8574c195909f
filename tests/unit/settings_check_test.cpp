// "parley check" as the safety net before the messenger rewrites the settings
// file: each mistake a user makes gives its finding, of its kind (a problem
// exits 1, a note on a deliberate choice exits 0), at the boundary where it
// starts; the package's sample settings give notes only; and a settings file
// saved with a byte-order mark or in UTF-16 is read, by any name, as the
// plug-in reads it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/files.h"
#include "support/scoped_current_path.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What one command-line run returned and wrote to its output and error streams.
struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the command line in the test process with "parley" as the program name, an empty input
// stream and captured output; argv holds pointers into args, which stays alive for the whole call.
Outcome run(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"parley"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::istringstream in;
    std::ostringstream out, err;
    Outcome outcome;
    outcome.code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

// std::getline drops each '\n', and a final newline adds no empty line, so "a\nb\n" gives two
// lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

// The wording shared by the findings about a line or key the plug-in never reads.
const std::string kDropped = "the plug-in ignores it and drops it at its next save";

// One settings file for "parley check" and what it must print.
struct CheckCase {
    const char* name;
    std::string contents;
    std::vector<std::string> findings;  // each printed line begins with one, in order
    int code;
};

// Writes each case's contents to `file` and checks it: the exit code, and the
// findings in order, or "no findings".
void expectCheckFindings(const std::string& file, const std::vector<CheckCase>& cases) {
    // The same file is rewritten for each case, so no case sees another's contents.
    for (const CheckCase& c : cases) {
        platform::writeFile(file, c.contents);
        const Outcome outcome = run({"check", "--settings", file});
        EXPECT_EQ(outcome.code, c.code) << c.name << ":\n" << outcome.out;
        if (c.findings.empty()) {
            // With no findings expected, the whole output must be the single "no findings" line,
            // so a stray note fails the case too.
            EXPECT_EQ(outcome.out, file + ": no findings\n") << c.name;
            continue;
        }
        const std::vector<std::string> found = lines(outcome.out);
        // An ASSERT in this helper returns from it, so a count mismatch also skips the remaining
        // cases.
        ASSERT_EQ(found.size(), c.findings.size()) << c.name << ":\n" << outcome.out;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // rfind(prefix, 0) is 0 only when the line starts with the prefix, so a finding may
            // say more than the case lists.
            EXPECT_EQ(found[i].rfind(c.findings[i], 0), 0u) << c.name << ": " << found[i];
        }
    }
}

// Each case adds one mistake to a clean base, the main section with rules on and Delay=20 plus one
// contains-phrase rule (exact0=1), and expects exactly the listed findings: exit 1 when any is a
// problem, 0 for notes or none. Section and key names match in any case, lines starting with ';'
// or '#' are skipped, and an unread key gets a real key suggested where a misspelling is close.
TEST(SettingsCheck, EachMistakeGivesItsFindingOfItsKind) {
    TempFolder folder;
    folder.writeFile("logs/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
    const std::string logs = (fs::path(folder.path()) / "logs").string();
    // Clean apart from what each case adds: rules on, a quick Delay, a log folder.
    const std::string main = "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=20\r\n";
    const std::string rule = "[Set Responses]\r\nmessage0=bread\r\nresponse0=yum\r\nexact0=1\r\n";
    // Builds a single rule with exact0=0, the exact-phrase mode; phrases ending in '!', '?' or '.'
    // get no note.
    auto exactRule = [](const std::string& phrase) {
        return "[Set Responses]\r\nmessage0=" + phrase + "\r\nresponse0=yum\r\nexact0=0\r\n";
    };
    // Each range is tried at an end and one past it, and the finding gives the value used instead:
    // 0 for Selection and Min Shared Words, 1 for Learn Across Contacts, 10 for Reply Window. The
    // Delay finding is about a 40-byte reply: 1500 ms a byte gives 60000 ms, one minute, and a
    // finding, while 1499 gives 59960 ms and none. Folder entries are split at ';' and not
    // trimmed, so "; " makes the second entry begin with a blank and that folder cannot be read.
    const std::vector<CheckCase> cases = {
        {"clean", main + rule, {}, 0},
        // Rules and keys the plug-in never reads, and drops at its next save.
        {"rules under [Tarvolen]",
         main + "message0=bread\r\nresponse0=yum\r\nexact0=1\r\n",
         {"message0: a rule under [Tarvolen]: it is read only under [Set Responses], so " +
              kDropped,
          "response0: a rule under [Tarvolen]", "exact0: a rule under [Tarvolen]"},
         1},
        {"misspelled Ignore Contacts",
         main + "Ignore Contact=bob\r\n" + rule,
         {"Ignore Contact: not a setting; did you mean Ignore Contacts? The plug-in ignores it "
          "and drops it at its next save"},
         1},
        {"misspelled Max Replies Per Contact",
         main + "Max Replies Per Contacts=3\r\n" + rule,
         {"Max Replies Per Contacts: not a setting; did you mean Max Replies Per Contact?"},
         1},
        {"key like none",
         main + "Colour=blue\r\n" + rule,
         {"Colour: not a setting: " + kDropped},
         1},
        {"misspelled rule key",
         main + rule + "mesage1=rye\r\n",
         {"mesage1: not a setting; did you mean message1?"},
         1},
        {"setting under [Set Responses]",
         main + rule + "Reply Window=5\r\n",
         {"Reply Window: a setting under [Set Responses]: it is read only under [Tarvolen], so " +
          kDropped},
         1},
        {"section the plug-in does not read",
         main + rule + "[Tarvolen2]\r\nDelay=3\r\nfoo=1\r\n",
         {"Delay: under [Tarvolen2], a section the plug-in does not read (it belongs under "
          "[Tarvolen]): " +
              kDropped,
          "foo: under [Tarvolen2], a section the plug-in does not read: " + kDropped},
         1},
        {"key before any section",
         "Use Logs=1\r\n" + main + rule,
         {"Use Logs: before any section header (it belongs under [Tarvolen]): " + kDropped},
         1},
        {"second [Tarvolen]",
         main + rule + "[tarvolen]\r\nDelay=3\r\n",
         {"Delay: under [tarvolen], a second section of that name (it belongs under [Tarvolen])"},
         1},
        {"repeated key",
         main + "Delay=30\r\n" + rule,
         {"Delay: repeats an earlier Delay line: the plug-in reads only the first"},
         1},
        {"line without '='",
         main + "Use Logs 1\r\n" + rule,
         {"Use Logs 1: no '=' in the line, so " + kDropped},
         1},
        {"comment lines", "; mine\r\n" + main + "# also mine\r\n" + rule, {}, 0},
        {"key names in any case",
         "[TARVOLEN]\r\nuse set responses=1\r\ndelay=20\r\n" + rule,
         {},
         0},
        // Values the plug-in reads otherwise than they seem, with each range's ends.
        {"Selection=yes",
         main + "Selection=yes\r\n" + rule,
         {"Selection: \"yes\" is not a whole number from 0 to 2; using 0"},
         1},
        {"Selection at its largest", main + "Selection=2\r\n" + rule, {}, 0},
        {"Selection past its largest",
         main + "Selection=3\r\n" + rule,
         {"Selection: \"3\" is not a whole number from 0 to 2; using 0"},
         1},
        {"Min Shared Words=-1",
         main + "Min Shared Words=-1\r\n" + rule,
         {"Min Shared Words: \"-1\" is not a whole number from 0 to 1000; using 0"},
         1},
        {"Min Shared Words at its largest", main + "Min Shared Words=1000\r\n" + rule, {}, 0},
        {"Min Shared Words past its largest",
         main + "Min Shared Words=1001\r\n" + rule,
         {"Min Shared Words: \"1001\" is not a whole number from 0 to 1000"},
         1},
        {"Learn Across Contacts at its ends", main + "Learn Across Contacts=0\r\n" + rule, {}, 0},
        {"Learn Across Contacts past its largest",
         main + "Learn Across Contacts=2\r\n" + rule,
         {"Learn Across Contacts: \"2\" is not a whole number from 0 to 1; using 1"},
         1},
        {"Max Replies Per Contact at its largest",
         main + "Max Replies Per Contact=1000000\r\n" + rule,
         {},
         0},
        {"Max Replies Per Contact past its largest",
         main + "Max Replies Per Contact=1000001\r\n" + rule,
         {"Max Replies Per Contact: \"1000001\" is not a whole number from 0 to 1000000"},
         1},
        {"Reply Window=abc",
         main + "Reply Window=abc\r\n" + rule,
         {"Reply Window: \"abc\" is not a whole number from 0 to 525600; using 10"},
         1},
        {"Reply Window at its largest", main + "Reply Window=525600\r\n" + rule, {}, 0},
        {"Reply Window at its smallest", main + "Reply Window=0\r\n" + rule, {}, 0},
        {"Reply Window past its largest",
         main + "Reply Window=525601\r\n" + rule,
         {"Reply Window: \"525601\" is not a whole number from 0 to 525600; using 10"},
         1},
        // The Delay finding starts where a 40-byte reply waits one minute.
        {"Delay of exactly a minute",
         "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=1500\r\n" + rule,
         {"Delay: 1500 ms a byte makes a 40-byte reply wait 1 min"},
         1},
        {"Delay just under a minute",
         "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=1499\r\n" + rule,
         {},
         0},
        // An exact phrase answers only the whole message: a note, not a problem.
        {"exact phrase",
         main + exactRule("brb"),
         {"exact0: note: 0 (exact phrase): \"brb\" answers only a message that is exactly that "
          "once tags are removed and capitals lowered: any character more defeats it, so "
          "\"brb?\", \"brb!\", \"brb.\" or \"brb \" gets no answer; 1 (contains phrase) answers "
          "them"},
         0},
        {"exact phrase ending in '!'", main + exactRule("wow!"), {}, 0},
        {"exact phrase ending in '?'", main + exactRule("really?"), {}, 0},
        {"exact phrase ending in '.'", main + exactRule("ok."), {}, 0},
        {"exact phrase with a problem",
         main + exactRule("brb") + "message1=Bread\r\nresponse1=a\r\nexact1=1\r\n",
         {"exact0: note: 0 (exact phrase)", "message1: \"Bread\" has capitals"},
         1},
        {"suffix quoted with a blank",
         main + "Append Text=\" ~j\"\r\n" + rule,
         {"Append Text: note: \" ~j\" begins with a blank"},
         0},
        // A blank at either end of a folder entry is part of the folder's name.
        {"folder entry with a leading blank",
         main + "Use Logs=1\r\nLoad On Start=1\r\nFolder=" + logs + "; " + logs + "\r\n" + rule,
         {"Folder: \" " + logs +
              "\" begins with a blank: the plug-in searches the folder with "
              "the blank as part of its name",
          "Folder: cannot read the log folder \" " + logs + "\""},
         1},
        {"folder entry with a trailing blank",
         main + "Use Logs=1\r\nLoad On Start=1\r\nFolder=" + logs + " ;" + logs + "\r\n" + rule,
         {"Folder: \"" + logs + " \" ends with a blank", "Folder: cannot read the log folder"},
         1},
        {"folder list without blanks",
         main + "Use Logs=1\r\nLoad On Start=1\r\nFolder=" + logs + ";" + logs + "\r\n" + rule,
         {},
         0},
    };
    // Findings print in the order listed, so the exact-phrase note for exact0 comes before the
    // capitals problem for message1, and that one problem makes the run exit 1 where the note
    // alone exits 0.
    expectCheckFindings((fs::path(folder.path()) / "check.ini").string(), cases);
}

// What the exact-phrase note says is what the plug-in does.
TEST(SettingsCheck, ExactPhraseNoteSaysWhatTheRuleAnswers) {
    TempFolder folder;
    // Both rules are exact phrases (exact0=0, exact1=0), one of them ending in '!'.
    const std::string file =
        folder.writeFile("exact.ini",
                         "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=20\r\n[Set Responses]\r\n"
                         "message0=brb\r\nresponse0=ok\r\nexact0=0\r\nmessage1=wow!\r\nresponse1="
                         "yes\r\nexact1=0\r\n");
    struct Case {
        const char* message;
        const char* out;
    };
    // reply lowers capitals and removes tags before comparing, so "BRB" and "brb<b></b>" answer
    // while any other extra character defeats the rule; "wow!" answers only with its '!'.
    const std::vector<Case> cases = {
        {"brb", "ok\n"}, {"BRB", "ok\n"}, {"brb<b></b>", "ok\n"}, {"brb?", ""}, {"brb!", ""},
        {"brb.", ""},    {"brb ", ""},    {"wow!", "yes\n"},      {"wow", ""},
    };
    for (const Case& c : cases) {
        // A message with no answer prints nothing, not even a newline.
        EXPECT_EQ(run({"reply", "--settings", file, "--", c.message}).out, c.out) << c.message;
    }
}

// The settings of the package (as scripts/dist packs them, lines ending CR LF)
// hold deliberate choices only: notes, exit 0. Its log folder is an example
// the user replaces; here it is made to exist, as it does once set.
TEST(SettingsCheck, PackageSampleGivesNotesOnly) {
    std::string sample;
    // PARLEY_SOURCE_DIR names the source tree, so the sample is read as it is kept there.
    ASSERT_TRUE(platform::readFile(std::string(PARLEY_SOURCE_DIR) + "/docs/sample-tarvolenvoq.ini",
                                   sample));
    std::string packed;
    // Each LF becomes CR LF, as the packing does.
    for (char c : sample) {
        packed += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    TempFolder folder;
    const std::string file = folder.writeFile("tarvolenvoq.ini", packed);
#ifdef _WIN32
    const fs::path logs = "C:\\Chat\\Logs";
    const bool made = !fs::exists(logs.parent_path());  // removed again only then
#else
    // Elsewhere the folder named in the sample is made under the temporary folder, where the check
    // runs, and made is true so it is always removed.
    const fs::path logs = fs::path(folder.path()) / "C:" / "Chat" / "Logs";
    const bool made = true;
#endif
    fs::create_directories(logs);
    // One .log file gives the folder something to learn, so it draws no folder finding.
    platform::writeFile((logs / "sample-check-fox.log").string(),
                        "sample-check-fox: hello\r\nMe: hi there\r\nsample-check-fox: bye\r\n");
    Outcome outcome;
    {
        // With no --settings the check looks for tarvolenvoq.ini in the current folder; the scope
        // ends before cleanup, restoring the current folder.
        ScopedCurrentPath inFolder(folder.path());
        outcome = run({"check"});
    }
    // Cleanup comes before the expectations, so a failed assertion leaves no folder behind; the
    // parent goes only when this test made it.
    platform::deleteFile((logs / "sample-check-fox.log").string());
    if (made) {
        std::error_code ignored;
        fs::remove_all(fs::path(logs).parent_path(), ignored);
    }
    EXPECT_EQ(outcome.code, 0) << outcome.out;
    const std::vector<std::string> found = lines(outcome.out);
    ASSERT_FALSE(found.empty());
    // The first line must be the exact-phrase note on exact1 for "brb", and no line may be
    // anything but a note.
    EXPECT_EQ(found[0].rfind("exact1: note: 0 (exact phrase): \"brb\"", 0), 0u) << outcome.out;
    for (const std::string& line : found) {
        EXPECT_NE(line.find(": note: "), std::string::npos) << line;
    }
}

// With no file in the current folder, check exits 1, naming the default file, the absolute folder
// it looked in and the --settings option.
TEST(SettingsCheck, WithoutAFileSaysWhereItLookedAndHowToNameOne) {
    TempFolder folder;
    ScopedCurrentPath inFolder(folder.path());
    const Outcome outcome = run({"check"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(outcome.out, "tarvolenvoq.ini: no settings file in the current folder (" +
                               fs::current_path().string() + "); name one with --settings FILE\n");
}

// Writes the byte-order mark for the chosen byte order, then each byte as a 16-bit unit of the
// same value with a zero high byte, which is how Latin-1 bytes map to the first 256 code points.
std::string utf16(const std::string& latin1, bool bigEndian) {
    std::string text = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : latin1) {
        const char high = '\0';
        text += bigEndian ? std::string{high, c} : std::string{c, high};
    }
    return text;
}

// A settings file saved with a byte-order mark or in UTF-16 is read as the
// plug-in reads it (characters in the Windows code page), whether it is named
// bare, with ".\" or by its full path; check says how it is saved.
TEST(SettingsCheck, EveryEncodingIsReadByEveryName) {
    const std::string settings =
        "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=7\r\n[Set Responses]\r\nmessage0=brb\r\n"
        "response0=back soon\r\nexact0=1\r\nmessage1=caf\xE9\r\nresponse1=ol\xE9\r\nexact1=1\r\n";
    // Builds the UTF-8 form: the mark, then each byte below 0x80 unchanged and each other byte as
    // two bytes, 110 with its top two bits, then 10 with its low six; the byte 0xE9 becomes C3 A9.
    std::string utf8 = "\xEF\xBB\xBF";
    for (char c : settings) {
        const unsigned char byte = static_cast<unsigned char>(c);
        utf8 += byte < 0x80 ? std::string(1, c)
                            : std::string{static_cast<char>(0xC0 | (byte >> 6)),
                                          static_cast<char>(0x80 | (byte & 0x3F))};
    }
    struct Encoding {
        const char* name;
        std::string bytes;
        const char* note;  // the check's note, "" for none
    };
    // The file's own bytes, with no mark, give no note.
    const std::vector<Encoding> encodings = {
        {"ANSI", settings, ""},
        {"UTF-8 with a mark", utf8,
         "note: saved as UTF-8 with a byte-order mark: the plug-in "
         "reads it, and its next save writes it afresh"},
        {"UTF-16 LE", utf16(settings, false),
         "note: saved as UTF-16 (\"Unicode\"): the plug-in "
         "reads it, and its next save writes it afresh"},
        {"UTF-16 BE", utf16(settings, true), "note: saved as UTF-16"},
    };
    TempFolder folder;
    const std::string full = (fs::path(folder.path()) / "b8.ini").string();
    ScopedCurrentPath inFolder(folder.path());
    for (const Encoding& encoding : encodings) {
        platform::writeFile(full, encoding.bytes);
        // The current folder is the temporary folder, so the bare name, the ".\" name and the full
        // path all reach the same file; the findings line starts with the name as given.
        for (const std::string& name : {std::string("b8.ini"), std::string(".\\b8.ini"), full}) {
            const std::string what = std::string(encoding.name) + " as " + name;
            // "brb" checks ASCII text, and the second reply checks that a byte over 127 reads back
            // as the same single byte in every encoding.
            const Outcome brb = run({"reply", "--settings", name, "brb"});
            EXPECT_EQ(brb.out, "back soon\n") << what;
            EXPECT_EQ(brb.err, "") << what;
            EXPECT_EQ(run({"reply", "--settings", name, "caf\xE9"}).out, "ol\xE9\n") << what;
            const Outcome check = run({"check", "--settings", name});
            EXPECT_EQ(check.code, 0) << what << ":\n" << check.out;
            // An empty note means the output is only the no-findings line; otherwise it must be
            // one line that starts with the file name and the note.
            if (*encoding.note == '\0') {
                EXPECT_EQ(check.out, name + ": no findings\n") << what;
            } else {
                EXPECT_EQ(check.out.rfind(name + ": " + encoding.note, 0), 0u) << what << ":\n"
                                                                               << check.out;
                EXPECT_EQ(lines(check.out).size(), 1u) << what << ":\n" << check.out;
            }
        }
    }
}

// What the plug-in would lose or never do, one row each, over settings and log
// folders: long folder lists (their unreadable folders summed up, never one
// line each), texts whose end blanks the read drops (with the line to write
// instead), reply lines the messenger can never take, rule keys the plug-in
// never reads, the reply settings each finding is about, and a settings "file"
// that is a folder.
TEST(SettingsCheck, EachLossOrDeadSettingIsFoundOncePerRow) {
    TempFolder folder;
    folder.writeFile("logs/fox.log", "Fox: hello\r\nMe: hi there\r\nFox: bye\r\n");
    // logs is the one readable folder; the too-long case appends 260 bytes to its name, which with
    // "\*.log" added passes the 259 bytes searched, so that folder is reported once and never
    // counted unreadable.
    const std::string logs = (fs::path(folder.path()) / "logs").string();
    const std::string main = "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=20\r\n";
    const std::string rule = "[Set Responses]\r\nmessage0=bread\r\nresponse0=yum\r\nexact0=1\r\n";
    // A numbered folder that is never created, so each finding can be told apart.
    auto missing = [&](std::size_t i) {
        return (fs::path(folder.path()) / ("gone" + std::to_string(i))).string();
    };
    std::string seventyOne;
    for (std::size_t i = 0; i < 70; ++i) {
        // Every entry ends in ';', so the real folder comes after the 70 missing ones.
        seventyOne += missing(i) + ";";
    }
    seventyOne += logs;
    std::string fourMissing;
    for (std::size_t i = 0; i < 4; ++i) {
        fourMissing += missing(i) + ";";
    }
    const std::string withLogs = main + "Use Logs=1\r\nLoad On Start=1\r\n";
    const std::string longLine(1000, 'r');
    // With 70 missing folders, the first three get a line each and the other 67 share one summary
    // line that starts by naming the next ones; four missing folders get four lines. Blanks at
    // either end of a text are dropped on read unless quoted, and the finding gives the quoted
    // line to write. A rule key with a leading zero is never read and is matched to the key
    // without it. Min Score draws a finding only under Selection=0.
    const std::vector<CheckCase> cases = {
        {"71 folders, the logs last",
         withLogs + "Folder=" + seventyOne + "\r\n" + rule,
         {"Folder: cannot read the log folder \"" + missing(0) + "\"",
          "Folder: cannot read the log folder \"" + missing(1) + "\"",
          "Folder: cannot read the log folder \"" + missing(2) + "\"",
          "Folder: 67 more folders add nothing (missing, unreadable or without a .log file), so "
          "the plug-in learns nothing from them: \"" +
              missing(3) + "\", \"" + missing(4) + "\""},
         1},
        {"four folders that add nothing are each named",
         withLogs + "Folder=" + fourMissing + logs + "\r\n" + rule,
         {"Folder: cannot read the log folder \"" + missing(0) + "\"",
          "Folder: cannot read the log folder \"" + missing(1) + "\"",
          "Folder: cannot read the log folder \"" + missing(2) + "\"",
          "Folder: cannot read the log folder \"" + missing(3) + "\""},
         1},
        {"folder name too long to search",
         withLogs + "Folder=" + logs + ";" + logs + std::string(260, 'x') + "\r\n" + rule,
         {"Folder: \"" + logs + std::string(260, 'x') + "\" is " +
          std::to_string(logs.size() + 260) +
          " bytes long: Windows searches a folder whose name, with \"\\*.log\", has at most 259 "
          "bytes, so the plug-in never searches it"},
         1},
        {"suffix with a blank the read drops",
         main + "Append Text= ~me\r\n" + rule,
         {"Append Text: \" ~me\" begins with a blank the plug-in drops when it reads the file (it "
          "uses \"~me\"); to keep it, write the line as Append Text=\" ~me\""},
         1},
        {"prefix with blanks at both ends",
         main + "Prepend Text= me: \t\r\n" + rule,
         {
             "Prepend Text: \" me: \t\" begins and ends with a blank the plug-in drops",
         },
         1},
        {"response with a trailing blank",
         main + "[Set Responses]\r\nmessage0=bread\r\nresponse0=yum \r\nexact0=1\r\n",
         {"response0: \"yum \" ends with a blank the plug-in drops when it reads the file (it "
          "uses \"yum\"); to keep it, write the line as response0=\"yum \""},
         1},
        {"suffix quoted keeps its blank",
         main + "Append Text=\" ~me\"\r\n" + rule,
         {"Append Text: note: \" ~me\" begins with a blank: the quotes keep it"},
         0},
        {"reply line too long with the prefix and suffix",
         main + "Prepend Text=[bot]\r\nAppend Text=" + std::string(19, 's') +
             "\r\n[Set Responses]\r\nmessage0=bread\r\nresponse0=ok\\r\\n" + longLine +
             "\r\nexact0=1\r\n",
         {"response0: its reply line 2 (1024 bytes), with the prefix and suffix, is too long: "
          "the messenger takes a line of at most 1023 bytes, so the plug-in never sends it"},
         1},
        {"reply line that fits only without the suffix",
         main + "Append Text=" + std::string(24, 's') +
             "\r\n[Set Responses]\r\nmessage0=bread\r\nresponse0=" + longLine + "\r\nexact0=1\r\n",
         {"response0: its reply line 1 (1024 bytes)"},
         1},
        {"reply line at the limit with the suffix",
         main + "Append Text=" + std::string(23, 's') +
             "\r\n[Set Responses]\r\nmessage0=bread\r\nresponse0=" + longLine + "\r\nexact0=1\r\n",
         {},
         0},
        {"a host command line is sent without the prefix and suffix",
         main + "Append Text=" + std::string(24, 's') +
             "\r\n[Set Responses]\r\nmessage0=bread\r\nresponse0=/me " + longLine.substr(4) +
             "\r\nexact0=1\r\n",
         {},
         0},
        {"prefix and suffix leave no room for a line",
         main + "Prepend Text=" + std::string(600, 'p') +
             "\r\nAppend Text=" + std::string(600, 's') + "\r\n" + rule,
         {"Prepend Text: with Append Text, it makes every reply line 1201 bytes or more: the "
          "messenger takes a line of at most 1023 bytes, so no reply is ever sent"},
         1},
        {"rule key with a leading zero",
         main + rule + "message01=rye\r\n",
         {"message01: not a setting; did you mean message1? The plug-in ignores it"},
         1},
        {"rule key of zeros",
         main + rule + "exact00=1\r\n",
         {"exact00: not a setting; did you mean exact0? The plug-in ignores it"},
         1},
        {"Min Score under Selection=0",
         main + "Selection=0\r\nMin Score=20\r\n" + rule,
         {"Min Score: 20 is ignored under Selection=0"},
         1},
        {"Min Score under Selection=1", main + "Selection=1\r\nMin Score=20\r\n" + rule, {}, 0},
        {"Min Score under Selection=2", main + "Selection=2\r\nMin Score=20\r\n" + rule, {}, 0},
        {"journal that cannot be written, journal on",
         main + "Reply Journal=1\r\n" + rule,
         {"Reply Journal: the journal \"" +
          (fs::path(folder.path()) / "parleymatic-journal.log").string() + "\" cannot be written"},
         1},
        {"journal that cannot be written, journal off", main + "Reply Journal=0\r\n" + rule, {}, 0},
    };
    // A folder under the journal's name: no journal can be written there.
    fs::create_directories(fs::path(folder.path()) / "parleymatic-journal.log");
    // The journal is expected beside this file, so the folder made above under the journal's name
    // makes it unwritable whenever Reply Journal is on.
    const std::string file = (fs::path(folder.path()) / "check.ini").string();
    expectCheckFindings(file, cases);
    // A folder named as the settings file is named as a folder, as every
    // command names it.
    const Outcome isFolder = run({"check", "--settings", logs});
    // Naming a folder as the settings file exits 1 and reports it on the error stream.
    EXPECT_EQ(isFolder.code, 1);
    EXPECT_NE(isFolder.err.find("\"" + logs + "\": it is a folder"), std::string::npos)
        << isFolder.err;
}

// check --json: one object whose findings carry their kind, key, file and line
// (the line the key stands on; null where no line holds it).
TEST(SettingsCheck, JsonGivesEachFindingsKindKeyFileAndLine) {
    TempFolder folder;
    const std::string file = folder.writeFile(
        "check.ini",
        "[Tarvolen]\r\nUse Set Responses=1\r\nDelay=1500\r\n\r\n[Set Responses]\r\n"
        "message0=brb\r\nresponse0=ok\r\nexact0=0\r\nmessage2=lost\r\n");
    const Outcome outcome = run({"check", "--json", "--settings", file});
    EXPECT_EQ(outcome.code, 1);
    // parse throws unless the whole output is one JSON document, which fails the test.
    const nlohmann::json document = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(document["settings_file"], file);
    EXPECT_EQ(document["problems"], true);
    struct Expected {
        const char* kind;
        const char* key;
        nlohmann::json line;
        const char* textStart;
    };
    // The findings must come in this order, the problem without a line first; problems is true, as
    // two findings are problems.
    const std::vector<Expected> expected = {
        {"problem", "message1", nullptr, "is missing, so the rules stop there"},
        {"note", "exact0", 8, "0 (exact phrase)"},
        {"problem", "Delay", 3, "1500 ms a byte"},
    };
    const nlohmann::json& findings = document["findings"];
    ASSERT_EQ(findings.size(), expected.size()) << outcome.out;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const nlohmann::json& finding = findings[i];
        EXPECT_EQ(finding["kind"], expected[i].kind) << i;
        EXPECT_EQ(finding["key"], expected[i].key) << i;
        EXPECT_EQ(finding["file"], file) << i;
        // A json null compares equal to nullptr and a number to an int, so one field covers both
        // kinds of line.
        EXPECT_EQ(finding["line"], expected[i].line) << i << ": " << finding.dump();
        EXPECT_EQ(finding["text"].get<std::string>().rfind(expected[i].textStart, 0), 0u)
            << finding.dump();
    }
}

}  // namespace
