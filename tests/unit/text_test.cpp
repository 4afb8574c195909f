#include "engine/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/visible.h"

namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(ToLowerAscii, LowersOnlyAsciiCapitals) {
    const std::vector<TextCase> cases = {
        {"ABC xyz 123", "abc xyz 123"},
        {"", ""},
        {"@[`{", "@[`{"},  // the neighbours of 'A'..'Z' and 'a'..'z'
        {"\xC0\xC9\xDE\xFF\x80", "\xC0\xC9\xDE\xFF\x80"},
        {"MiXeD\xC4Z", "mixed\xC4z"},
    };
    for (const TextCase& c : cases) {
        std::string text = c.input;
        toLowerAscii(text);
        EXPECT_EQ(text, c.expected) << "input " << visible(c.input);
    }
}

TEST(NormalizeName, LowersAndRemovesBlanksOnly) {
    const std::vector<TextCase> cases = {
        {"Blue Fox 7", "bluefox7"},
        {" Red  Hat ", "redhat"},
        {"North\tSea", "north\tsea"},
        {"", ""},
        {"     ", ""},
        {"A\nB\rC", "a\nb\rc"},
        {"\xC9l \xE8ve", "\xC9l\xE8ve"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(normalizeName(c.input), c.expected) << "input " << visible(c.input);
    }
}

TEST(NormalizeName, LongNameOfBlanksGivesEmptyText) {
    // A contact's name can be of any length.
    EXPECT_EQ(normalizeName(std::string(1 << 20, ' ')), "");
    EXPECT_EQ(normalizeName(std::string(1 << 20, ' ') + "X"), "x");
}

TEST(StripTags, DropsEverythingBetweenAngleBrackets) {
    const std::vector<TextCase> cases = {
        {"<b>good</b> morning", "good morning"},
        {"a > b", "a > b"},
        {"five <six", "five "},
        {"<<x>y>", "y>"},
        {"<>", ""},
        {">", ">"},
        {"a<b", "a"},
        {"", ""},
        {"<font color=\"red\">Hi</font><br>", "Hi"},
        {"no tags", "no tags"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(stripTags(c.input), c.expected) << "input " << visible(c.input);
    }
}

struct ReplaceCase {
    std::string text;
    std::string search;
    std::string replacement;
    std::string expected;
};

TEST(ReplaceAll, ReplacesEveryOccurrence) {
    const std::vector<ReplaceCase> cases = {
        {"hi %n, %n!", "%n", "Ann", "hi Ann, Ann!"},
        {"a b  c ", " ", "", "abc"},
        {"nothing here", "%n", "Ann", "nothing here"},
        {"", "%n", "Ann", ""},
        {"%n", "%n", "", ""},
        {"text", "", "x", "text"},
        {"line\r\nline", "\r\n", "\\n", "line\\nline"},
        // Text made by a replacement is searched again from the start.
        {"aab", "ab", "b", "b"},
        {"%%nn", "%n", "%", "%%"},
        {"%%n", "%n", "n", "n"},
        {"xaa", "xa", "ax", "aax"},
        // A replacement that holds the search text (a contact named with the
        // placeholder itself): the text is replaced left to right once.
        {"hi %n", "%n", "%n", "hi %n"},
        {"hi %n, %n!", "%n", "x%ny", "hi x%ny, x%ny!"},
        {"%n%n", "%n", "%n%n", "%n%n%n%n"},
        {"%%nn", "%n", "%%nn", "%%%nnn"},
        {"aaa", "a", "aa", "aaaaaa"},
        // A longer replacement that forms the search text anew with its
        // neighbours: searched again while the rule makes at most two
        // replacements per byte of the text, else replaced in one pass.
        {"%%n|%nn", "%n", "nat", "natat|natn"},
        {"aaab", "ab", "bba", "bbbbbbbbaaa"},
        {"aaaab", "ab", "bba", "aaabba"},
        {"%%n", "%n", "nn%%", "%nn%%"},
        {"%n%n", "%n", "nn%%", "nn%%nn%%"},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(replaceAll(c.text, c.search, c.replacement), c.expected)
            << "text " << visible(c.text) << ", search " << visible(c.search) << ", replacement "
            << visible(c.replacement);
    }
}

TEST(IsWordChar, AsciiLettersAndDigitsOnly) {
    for (char c : std::string("0959AZaz")) {
        EXPECT_TRUE(isWordChar(c)) << visible({c});
    }
    for (char c : std::string("_- \t/:@[`{")) {
        EXPECT_FALSE(isWordChar(c)) << visible({c});
    }
    EXPECT_FALSE(isWordChar('\0'));
    for (int byte = 128; byte < 256; ++byte) {
        EXPECT_FALSE(isWordChar(static_cast<char>(byte))) << "byte " << byte;
    }
}

struct WordsCase {
    std::string text;
    std::vector<std::string> words;
};

TEST(SplitWords, MaximalRunsOfNonWhiteSpace) {
    const std::vector<WordsCase> cases = {
        {" hi  there\tfriend\r\n", {"hi", "there", "friend"}},
        {"well, yes.", {"well,", "yes."}},
        {"", {}},
        {" \t\n\v\f\r ", {}},
        {"one", {"one"}},
        {"a\vb\fc", {"a", "b", "c"}},
        // Bytes 128-255 (0xA0 included) are not white space.
        {"caf\xE9\xA0ole", {"caf\xE9\xA0ole"}},
    };
    for (const WordsCase& c : cases) {
        EXPECT_EQ(splitWords(c.text), c.words) << "text " << visible(c.text);
    }
}

}  // namespace
