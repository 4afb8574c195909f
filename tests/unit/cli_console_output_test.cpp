// The companion's output on a console told UTF-8: valid UTF-8 as it is, the
// bytes of the ANSI code page decoded, and a sequence cut by a flush kept
// whole. Natively the code page is a small table of Windows-1252; under Wine
// the real one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/console_output.h"
#include "cli/utf8_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A part of Windows-1252: the bytes the cases use, each to its character in
// UTF-8; any other byte to '?'.
std::string windows1252(std::string_view run) {
    std::string text;
    for (const char c : run) {
        switch (static_cast<unsigned char>(c)) {
            case 0xE9:
                text += "\xC3\xA9";  // é
                break;
            case 0xEB:
                text += "\xC3\xAB";  // ë
                break;
            case 0x96:
                text += "\xE2\x80\x93";  // en dash
                break;
            case 0x80:
                text += "\xE2\x82\xAC";  // euro sign
                break;
            default:
                text += '?';
        }
    }
    return text;
}

TEST(Utf8Text, KeepsUtf8AndDecodesTheRestByTheCodePage) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    const std::vector<Case> cases = {
        {"ASCII", "hello, world\n", "hello, world\n"},
        {"UTF-8 name", "jos\xC3\xA9", "jos\xC3\xA9"},
        {"code-page name", "jos\xE9", "jos\xC3\xA9"},
        {"code-page name beside a UTF-8 dash", "jos\xE9 \xE2\x80\x94 zo\xEB",
         "jos\xC3\xA9 \xE2\x80\x94 zo\xC3\xAB"},
        {"a run of code-page bytes", "\x80\x96\xE9", "\xE2\x82\xAC\xE2\x80\x93\xC3\xA9"},
        {"a UTF-8 sequence cut short at the end", "x\xE2\x80", "x?\xE2\x82\xAC"},
        {"an overlong form is not UTF-8", "\xC0\xAF", "??"},
        {"a surrogate is not UTF-8", "\xED\xA0\x80", "??\xE2\x82\xAC"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Text(c.bytes, windows1252), c.utf8) << c.name;
    }
}

// What the console receives for text written in parts, "|" marking a flush
// between them.
TEST(Utf8ConsoleBuffer, PassesLinesAndFlushesOnAndKeepsACutSequenceWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> parts;  // "|" alone: a flush
        std::string beforeEnd;           // what the console has before the buffer ends
        std::string atEnd;               // and after
    };
    const std::vector<Case> cases = {
        {"one line", {"jos\xE9\n"}, "jos\xC3\xA9\n", "jos\xC3\xA9\n"},
        {"a UTF-8 dash cut by a flush",
         {"a \xE2\x80", "|", "\x94 b", "|"},
         "a \xE2\x80\x94 b",
         "a \xE2\x80\x94 b"},
        {"a code-page byte before a flush waits for what follows",
         {"caf\xE9", "|", " ok\n"},
         "caf\xC3\xA9 ok\n",
         "caf\xC3\xA9 ok\n"},
        {"a code-page byte at the very end", {"caf\xE9", "|"}, "caf", "caf\xC3\xA9"},
        {"text without a line end or flush waits", {"ab"}, "", "ab"},
    };
    for (const Case& c : cases) {
        std::ostringstream console;
        std::string before;
        {
            Utf8ConsoleBuffer buffer(*console.rdbuf(), windows1252);
            std::ostream stream(&buffer);
            for (const std::string& part : c.parts) {
                if (part == "|") {
                    stream.flush();
                } else {
                    stream << part;
                }
            }
            before = console.str();
        }
        EXPECT_EQ(before, c.beforeEnd) << c.name;
        EXPECT_EQ(console.str(), c.atEnd) << c.name;
    }
}

#ifdef _WIN32
// The real ANSI code page of the system Wine gives the tests.
TEST(AnsiCodePageText, DecodesTheSystemsCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the cases are of code page 1252; this system's is " << GetACP();
    }
    EXPECT_EQ(ansiCodePageText("jos\xE9"), "jos\xC3\xA9");
    EXPECT_EQ(ansiCodePageText("\x80\x96"), "\xE2\x82\xAC\xE2\x80\x93");
    EXPECT_EQ(utf8Text("jos\xE9 \xE2\x80\x94 ok", ansiCodePageText), "jos\xC3\xA9 \xE2\x80\x94 ok");
}
#else
// Natively nothing is converted: the output keeps its bytes.
TEST(ConsoleOutput, ChangesNoByteOnOtherSystems) {
    std::ostringstream out, err;
    {
        const ConsoleOutput console(out, err);
        out << "jos\xE9 \xE2\x80\x94 ok\n";
        err << "parley: zo\xEB\n";
    }
    EXPECT_EQ(out.str(), "jos\xE9 \xE2\x80\x94 ok\n");
    EXPECT_EQ(err.str(), "parley: zo\xEB\n");
}

// Natively the code page is not decoded: the bytes stay as they are.
TEST(AnsiCodePageText, ChangesNoByteOnOtherSystems) {
    for (const std::string bytes : {"jos\xE9", "\x80\x96", "caf\xC3\xA9"}) {
        EXPECT_EQ(ansiCodePageText(bytes), bytes);
    }
}
#endif

}  // namespace
