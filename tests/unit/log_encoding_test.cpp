// Log files learn the same pairs whatever encoding names them: a contact's
// name with an accent, given by the file name in Windows-1252 or in UTF-8,
// matches the lines that spell it in either encoding (with or without a
// UTF-8 byte-order mark), while a file whose name and lines share one
// encoding learns as before. Also the conversions and the caseless form of a
// name these rest on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/code_page.h"
#include "support/reference_responder.h"
#include "support/temp_folder.h"

namespace {

using reference::Pair;

constexpr char kMark[] = "\xEF\xBB\xBF";
// "Renée" and "Zoë" in each encoding.
constexpr char kReneeAnsi[] =
    "Ren\xE9"
    "e";
constexpr char kReneeUtf8[] =
    "Ren\xC3\xA9"
    "e";
constexpr char kZoeAnsi[] = "Zo\xEB";
constexpr char kZoeUtf8[] = "Zo\xC3\xAB";

// An exchange with `contact` as its lines spell the name, answered by "Me".
std::string exchangeBy(const std::string& contact) {
    return contact + ": hello there\r\nMe: hi you\r\n" + contact + ": bye\r\n";
}

const std::vector<Pair> kLearned = {{"hello there", "hi you\r\n"}};

std::vector<Pair> ingest(const std::string& contents, const std::string& contact) {
    TempFolder folder;
    Bot bot;
    bot.learned().ingestLogFile(folder.writeFile("log.log", contents), contact);
    return reference::copiesOf(bot.learned().pairs());
}

TEST(LogEncoding, TheFourCombinationsOfNameAndLinesLearnTheSamePairs) {
    const struct {
        const char* what;
        std::string contact;  // the file name without ".log"
        std::string contents;
        std::vector<Pair> pairs;
    } cases[] = {
        {"ANSI name, ANSI lines", kReneeAnsi, exchangeBy(kReneeAnsi), kLearned},
        {"ANSI name, UTF-8 lines", kReneeAnsi, exchangeBy(kReneeUtf8), kLearned},
        {"ANSI name, UTF-8 lines with a mark", kReneeAnsi, kMark + exchangeBy(kReneeUtf8),
         kLearned},
        {"UTF-8 name, UTF-8 lines", kReneeUtf8, exchangeBy(kReneeUtf8), kLearned},
        {"UTF-8 name, UTF-8 lines with a mark", kReneeUtf8, kMark + exchangeBy(kReneeUtf8),
         kLearned},
        {"UTF-8 name, ANSI lines", kReneeUtf8, exchangeBy(kReneeAnsi), kLearned},
        {"ASCII capitals still fold, converted",
         "ren\xE9"
         "e",
         exchangeBy("REN\xC3\xA9"
                    "E"),
         kLearned},
        {"another accented name", kZoeUtf8, exchangeBy(kZoeAnsi), kLearned},
        // The converted name must still be the whole speaker.
        {"a different name in the other encoding", kReneeAnsi, exchangeBy(kZoeUtf8), {}},
        {"a longer name in the other encoding",
         kReneeAnsi,
         exchangeBy(std::string(kReneeUtf8) + "x"),
         {}},
        // No form in the other encoding: the name as it is still matches.
        {"a UTF-8 name Windows-1252 cannot spell", "\xC5\x81ukasz", exchangeBy("\xC5\x81ukasz"),
         kLearned},
        {"an ANSI name holding an undefined byte", "a\x81", exchangeBy("a\x81"), kLearned},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ingest(c.contents, c.contact), c.pairs) << c.what;
    }
}

// In a file whose name and lines share an encoding, a line in the other
// encoding is the contact too (as a person reads it); the one-encoding lines
// learn exactly as before.
TEST(LogEncoding, MixedLinesReadAsAPersonWould) {
    const std::string contents = exchangeBy(kZoeUtf8) + kZoeAnsi +
                                 std::string(": again\r\nMe: yes\r\n") + kZoeUtf8 + ": end\r\n";
    EXPECT_EQ(ingest(contents, kZoeUtf8),
              (std::vector<Pair>{{"hello there", "hi you\r\n"}, {"again", "yes\r\n"}}));
}

#ifndef _WIN32
// On a POSIX system a file name is bytes: either encoding can name the file.
TEST(LogEncoding, FileNamesInEitherEncodingNameTheContact) {
    const struct {
        const char* what;
        std::string name;
        std::string contents;
    } cases[] = {
        {"ANSI name, UTF-8 lines with a mark", std::string(kReneeAnsi) + ".log",
         kMark + exchangeBy(kReneeUtf8)},
        {"UTF-8 name, ANSI lines", std::string(kReneeUtf8) + ".log", exchangeBy(kReneeAnsi)},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.writeFile("logs/" + c.name, c.contents);
        Bot bot;
        bot.learned().loadLogs(folder.path() + "/logs");
        EXPECT_EQ(reference::copiesOf(bot.learned().pairs()), kLearned) << c.what;
    }
}
#endif

TEST(CodePage, ConvertsBetweenWindows1252AndUtf8) {
    const struct {
        std::string ansi;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {kReneeAnsi, kReneeUtf8},
        {"\x80", "\xE2\x82\xAC"},  // the euro sign
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\xFF", "\xC3\xBF"},      // y with diaeresis
        {std::string(1, '\0'), std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        std::string converted;
        EXPECT_TRUE(windows1252ToUtf8(c.ansi, converted)) << c.utf8;
        EXPECT_EQ(converted, c.utf8);
        EXPECT_TRUE(utf8ToWindows1252(c.utf8, converted)) << c.utf8;
        EXPECT_EQ(converted, c.ansi);
        EXPECT_TRUE(isUtf8(c.utf8)) << c.utf8;
    }
    std::string converted;
    for (const char* undefined : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) {
        EXPECT_FALSE(windows1252ToUtf8(undefined, converted)) << undefined;
    }
    const char* const notConvertible[] = {
        "\xC5\x81",          // a letter Windows-1252 has not
        "\xE6\x97\xA5",      // a character it has not
        "\xE9",              // not UTF-8: a lead byte alone
        "\xC0\xAF",          // an over-long '/'
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xC3",              // cut short
    };
    for (const char* text : notConvertible) {
        EXPECT_FALSE(utf8ToWindows1252(text, converted)) << text;
    }
}

TEST(CodePage, CaselessNamesCompareAsAPersonReadsThem) {
    const struct {
        const char* what;
        std::string a;
        std::string b;
        bool same;
    } cases[] = {
        {"ASCII", "JOSE", "jose", true},
        {"UTF-8 capital, UTF-8 small", "JOS\xC3\x89", "jos\xC3\xA9", true},
        {"UTF-8 capital, ANSI small", "JOS\xC3\x89", "jos\xE9", true},
        {"ANSI capital, UTF-8 small", "JOS\xC9", "jos\xC3\xA9", true},
        {"ANSI capital, ANSI small", "JOS\xC9", "jos\xE9", true},
        {"OE ligature, ANSI", "\x8C", "\x9C", true},
        {"Y with diaeresis, both", "\x9F", "\xC3\xBF", true},
        {"L with stroke, UTF-8", "\xC5\x81", "\xC5\x82", true},
        {"Z with caron, UTF-8 and ANSI", "\xC5\xBD", "\x9E", true},
        {"the multiplication sign is no capital", "\xC3\x97", "\xC3\xB7", false},
        {"different letters", "jos\xC3\xA9", "jose", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(caselessName(c.a) == caselessName(c.b), c.same) << c.what;
    }
}

}  // namespace
