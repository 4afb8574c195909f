// The INI rules of the profile functions, pinned by tables that run unchanged
// against the build's implementation: natively the POSIX one, under Wine the
// real Win32 functions. The expected values are what Wine's functions give.
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile_text.h"
#include "support/temp_folder.h"

namespace {

// Three thousand bytes is more than a 2048-byte buffer can hold, so one row shows the value cut to
// 2047 bytes and another, with a 4096-byte buffer, reads it whole.
const std::string kLongValue(3000, 'a');

// One row of the read table. The same row is read from a file through readProfileString and from
// the bytes themselves through ProfileReader, so both readers are held to one expected value.
struct ReadCase {
    const char* what;
    // Kept as std::string rather than a C string so that the NUL rows can carry a zero byte inside
    // the file.
    std::string file;  // the file's bytes
    const char* section;
    const char* key;
    // Given back when the section or key is missing. It is cut to the buffer too and loses
    // trailing blanks: "def  " gives "def", but "   " gives one blank.
    const char* fallback;
    // Counts the terminating byte, so at most bufferSize - 1 bytes come back: 2048 gives 2047, 4
    // gives "val" from "value", and 1 gives an empty string.
    std::size_t bufferSize;
    std::string expected;
};

// Adding a row here tests both readers at once. The quoted rows show that the quotes use buffer
// room: "quoted" in quotes comes back whole only with a buffer of 8, and a buffer of 7 gives
// "quote". The NUL rows pass an explicit length of 12, because the literal constructor would stop
// at the first zero byte.
const ReadCase kReadCases[] = {
    // White space around keys and values, and in the names asked for.
    {"blanks around key and value", "[S]\r\n  key one  =  value one  \r\n", "S", "key one", "d",
     2048, "value one"},
    {"names asked for are trimmed", "[S]\r\nkey=v\r\n", " S ", "\tkey ", "d", 2048, "v"},
    {"tabs, VT, FF and CR are white space", "[S]\n\tc\t=\ttab\v\f\r\n", "S", "c", "d", 2048, "tab"},
    {"^Z is white space", "[S]\r\nb=\x1ay\x1a\r\n", "S", "b", "d", 2048, "y"},
    {"no-break space is not", "[S]\r\na=\xA0x\xA0\r\n\xA0k=1\r\n", "S", "a", "d", 2048,
     "\xA0x\xA0"},
    {"no-break space in a key stays", "[S]\r\n\xA0k=1\r\n", "S", "k", "d", 2048, "d"},
    {"blank lines and indented headers", "\r\n\r\n  [S]  \r\n\r\n   k=v\r\n", "S", "k", "d", 2048,
     "v"},
    {"blank inside a value stays", "[S]\r\nk=a  b\r\n", "S", "k", "d", 2048, "a  b"},
    // Quotes.
    {"double quotes stripped", "[S]\r\nq=\"quoted\"\r\n", "S", "q", "d", 2048, "quoted"},
    {"single quotes stripped", "[S]\r\nq='single'\r\n", "S", "q", "d", 2048, "single"},
    {"blanks inside quotes stay", "[S]\r\nq=\" in \"\r\n", "S", "q", "d", 2048, " in "},
    {"empty quotes give empty", "[S]\r\nq=\"\"\r\n", "S", "q", "d", 2048, ""},
    {"a lone quote stays", "[S]\r\nq=\"\r\n", "S", "q", "d", 2048, "\""},
    {"unbalanced quote stays", "[S]\r\nq=\"open\r\n", "S", "q", "d", 2048, "\"open"},
    {"mixed quotes stay", "[S]\r\nq=\"mixed'\r\n", "S", "q", "d", 2048, "\"mixed'"},
    {"quote only at the end stays", "[S]\r\nq=end\"\r\n", "S", "q", "d", 2048, "end\""},
    {"inner quotes stay", "[S]\r\nq=\"a\" \"b\"\r\n", "S", "q", "d", 2048, "a\" \"b"},
    {"quoted, cut short", "[S]\r\nq=\"quoted\"\r\n", "S", "q", "d", 5, "quot"},
    {"quoted, cut before the last letter", "[S]\r\nq=\"quoted\"\r\n", "S", "q", "d", 6, "quote"},
    {"quoted, buffer one short loses a letter", "[S]\r\nq=\"quoted\"\r\n", "S", "q", "d", 7,
     "quote"},
    {"quoted, buffer just fits", "[S]\r\nq=\"quoted\"\r\n", "S", "q", "d", 8, "quoted"},
    // Comments and lines without '='.
    {"a ';' line is no comment to its key", "[S]\r\n;c=comment\r\n", "S", "c", "d", 2048, "d"},
    {"a ';' line is a key of its own", "[S]\r\n;c=comment\r\n", "S", ";c", "d", 2048, "comment"},
    {"';' inside a value stays", "[S]\r\nk=x ;y\r\n", "S", "k", "d", 2048, "x ;y"},
    {"line without '=' reads as missing", "[S]\r\nnoeq\r\n", "S", "noeq", "d", 2048, "d"},
    {"line without '=' hides a later value", "[S]\r\nk\r\nk=v\r\n", "S", "k", "d", 2048, "d"},
    {"value split at the first '='", "[S]\r\nv= a=b \r\n", "S", "v", "d", 2048, "a=b"},
    {"key with an empty name", "[S]\r\n=nameless\r\n", "S", "", "d", 2048, "nameless"},
    // Twice, and letter case.
    {"key given twice: first wins", "[S]\r\nk=first\r\nK=second\r\n", "S", "k", "d", 2048, "first"},
    {"section given twice: first wins", "[S]\nk=v\n[s]\nk=second\n", "S", "k", "d", 2048, "v"},
    {"section given twice: second unseen", "[S]\nk=v\n[s]\nj=second\n", "S", "j", "d", 2048, "d"},
    {"section and key case ignored", "[Sect]\r\nKey=v\r\n", "sECT", "kEY", "d", 2048, "v"},
    {"only ASCII letters fold", "[\xC9t\xE9]\r\n\xC0=v\r\n", "\xE9T\xC9", "\xE0", "d", 2048, "d"},
    {"accented letters match themselves", "[\xC9t\xE9]\r\n\xC0=v\r\n", "\xC9T\xE9", "\xC0", "d",
     2048, "v"},
    // Section headers.
    {"blanks inside brackets trimmed", "[ T ]\r\na=1\r\n", "T", "a", "d", 2048, "1"},
    {"text after ']' ignored", "[X] junk\r\nx=1\r\n", "X", "x", "d", 2048, "1"},
    {"name runs to the last ']'", "[a]b]\r\nx=1\r\n", "a]b", "x", "d", 2048, "1"},
    {"header without ']' is a plain line", "[X]\r\n[Y\r\ny=2\r\n", "X", "y", "d", 2048, "2"},
    {"header without ']' opens nothing", "[X]\r\n[Y\r\ny=2\r\n", "Y", "y", "d", 2048, "d"},
    {"keys before any section", "top=before\r\n[S]\r\nk=v\r\n", "", "top", "d", 2048, "before"},
    {"keys before any section stay there", "top=before\r\n[S]\r\nk=v\r\n", "S", "top", "d", 2048,
     "d"},
    // Line ends.
    {"LF lines", "[S]\nk=v\nj=w\n", "S", "j", "d", 2048, "w"},
    {"CR lines", "[S]\rk=v\rj=w\r", "S", "j", "d", 2048, "w"},
    {"no final line break", "[S]\r\nlast=nofinal", "S", "last", "d", 2048, "nofinal"},
    {"UTF-8 mark skipped", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "S", "k", "d", 2048, "v"},
    {"NUL ends a value", std::string("[S]\r\nk=a\0b\r\n", 12), "S", "k", "d", 2048, "a"},
    {"NUL ends a key's name", std::string("[S]\r\nk\0x=v\r\n", 12), "S", "k", "d", 2048, "v"},
    {"ANSI bytes kept", "[S]\r\nhi=\x80\x81\x9D\xE9\xFF\r\n", "S", "hi", "d", 2048,
     "\x80\x81\x9D\xE9\xFF"},
    // Lengths.
    {"3000 bytes cut to 2047", "[S]\r\nlong=" + kLongValue + "\r\n", "S", "long", "d", 2048,
     kLongValue.substr(0, 2047)},
    {"3000 bytes read whole", "[S]\r\nlong=" + kLongValue + "\r\n", "S", "long", "d", 4096,
     kLongValue},
    {"value cut to the buffer", "[S]\r\nk=value\r\n", "S", "k", "d", 4, "val"},
    {"buffer of one byte", "[S]\r\nk=value\r\n", "S", "k", "d", 1, ""},
    // Empty and missing.
    {"empty value is no fallback", "[S]\r\nk=\r\n", "S", "k", "d", 2048, ""},
    {"missing key", "[S]\r\nk=v\r\n", "S", "other", "fallback", 2048, "fallback"},
    {"missing section", "[S]\r\nk=v\r\n", "T", "k", "fallback", 2048, "fallback"},
    {"empty file", "", "S", "k", "fallback", 2048, "fallback"},
    {"fallback cut to the buffer", "", "S", "k", "fallback", 4, "fal"},
    {"fallback loses trailing blanks", "", "S", "k", "def  ", 2048, "def"},
    {"fallback keeps leading blanks", "", "S", "k", "  def", 2048, "  def"},
    {"fallback keeps other trailing white space", "", "S", "k", "def\t", 2048, "def\t"},
    {"fallback of blanks keeps one", "", "S", "k", "   ", 2048, " "},
};

TEST(Profile, ReadsAsTheWin32FunctionsDo) {
    TempFolder folder;
    // Numbers the rows so that each one gets a file name of its own.
    int row = 0;
    for (const ReadCase& c : kReadCases) {
        // One file per row: the profile functions cache files by name and time.
        const std::string path = folder.writeFile("read" + std::to_string(row++) + ".ini", c.file);
        // The failure message prints every input of the row, so a failing row can be found by its
        // contents and not only by its description.
        EXPECT_EQ(platform::readProfileString(path, c.section, c.key, c.fallback, c.bufferSize),
                  c.expected)
            << c.what << ": file [" << c.file << "] section [" << c.section << "] key [" << c.key
            << "] fallback [" << c.fallback << "] buffer " << c.bufferSize;
    }
}

// The settings file's one-pass reader parses a file's text once and must give
// every value the profile functions give, by the same table.
TEST(Profile, OnePassReaderReadsAsTheWin32FunctionsDo) {
    // No temporary folder is needed here, since the reader works on the text in memory and no file
    // cache is involved.
    for (const ReadCase& c : kReadCases) {
        // Built once per row from the raw bytes, mark included, just as the file-based test writes
        // them.
        const platform::ProfileReader reader(c.file);
        // Takes the same section, key, fallback and buffer as the file function, minus the path,
        // so one table drives both.
        EXPECT_EQ(reader.read(c.section, c.key, c.fallback, c.bufferSize), c.expected)
            << c.what << ": file [" << c.file << "] section [" << c.section << "] key [" << c.key
            << "] fallback [" << c.fallback << "] buffer " << c.bufferSize;
    }
}

// UTF-16 text (each character given as its code unit), with its mark.
std::string utf16(const std::u16string& text, bool bigEndian) {
    // Starts with the byte-order mark for the chosen order: FE FF for big-endian, FF FE for
    // little-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Each char16_t is written as one code unit; the test texts stay in the Basic Multilingual
    // Plane, so no surrogate pairs arise.
    for (char16_t unit : text) {
        // The casts keep the low eight bits of each half. For example, u'k' (0x006B) gives high
        // 0x00 and low 0x6B.
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        // Little-endian puts the low byte first, so "k" becomes "k\0"; big-endian gives "\0k".
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// Each row is read for key k in section [S] with fallback "d", so a decoding failure shows up as
// "d" or as a wrong value.
struct DecodedCase {
    const char* what;
    std::string file;
    std::string expected;  // the value of k in [S]
};

// A file that opens with a byte-order mark is decoded, and its values come in
// the ANSI code page (Windows-1252), '?' for a character it lacks.
TEST(Profile, FilesWithAByteOrderMarkAreDecoded) {
    // The literals are split after a hex escape because an escape swallows every hex digit that
    // follows: "\xAC5" would be one escape, not an escape and then '5'. The euro sign maps to 0x80
    // in Windows-1252, and U+4E2D has no byte there, so it becomes '?'.
    const std::vector<DecodedCase> cases = {
        {"UTF-8 ASCII", "\xEF\xBB\xBF[S]\r\nk=v\r\n", "v"},
        {"UTF-8 Latin-1 letter", "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9\r\n", "caf\xE9"},
        {"UTF-8 euro sign",
         "\xEF\xBB\xBF[S]\r\nk=\xE2\x82\xAC"
         "5\r\n",
         "\x80"
         "5"},
        {"UTF-8 character outside the code page",
         "\xEF\xBB\xBF[S]\r\nk=a\xE4\xB8\xAD"
         "b\r\n",
         "a?b"},
        {"UTF-16 LE ASCII", utf16(u"[S]\r\nk=v\r\n", false), "v"},
        {"UTF-16 BE ASCII", utf16(u"[S]\r\nk=v\r\n", true), "v"},
        {"UTF-16 LE Latin-1 letter", utf16(u"[S]\r\nk=caf\u00E9\r\n", false), "caf\xE9"},
        {"UTF-16 LE euro sign", utf16(u"[S]\r\nk=\u20AC5\r\n", false),
         "\x80"
         "5"},
        {"UTF-16 LE character outside the code page", utf16(u"[S]\r\nk=a\u4E2Db\r\n", false),
         "a?b"},
        {"UTF-16 names", utf16(u"[S]\r\n  k  =  spaced  \r\n", false), "spaced"},
    };
    TempFolder folder;
    int row = 0;
    for (const DecodedCase& c : cases) {
        const std::string path =
            folder.writeFile("decoded" + std::to_string(row++) + ".ini", c.file);
        // Each row gets its own file, for the same cache reason as the read table.
        EXPECT_EQ(platform::readProfileString(path, "S", "k", "d"), c.expected) << c.what;
    }
}

// A missing file, and a file in a missing folder, both read as the fallback and not as an error.
TEST(Profile, MissingFileGivesTheFallback) {
    TempFolder folder;
    // The paths are joined with a backslash in both builds, as the platform functions are given
    // them throughout these tests.
    EXPECT_EQ(platform::readProfileString(folder.path() + "\\none.ini", "S", "k", "fb"), "fb");
    EXPECT_EQ(platform::readProfileString(folder.path() + "\\no\\none.ini", "S", "k", "fb"), "fb");
}

// One call to writeProfileString, applied in table order.
struct Write {
    const char* section;
    const char* key;
    const char* value;
};

// One row of the write table. When existing is false, no file is made first, so the first write
// creates it.
struct WriteCase {
    const char* what;
    bool existing;  // a file with `before` exists
    std::string before;
    std::vector<Write> writes;
    // Compared byte for byte, CR LF included, with what is on disk after every write of the row.
    std::string expected;  // the file's bytes afterwards
};

// Any change rewrites the whole file: lines end in CR LF, blank lines go, names and values are
// trimmed, and headers are rebuilt from their names. The last row shows that writing a value equal
// to the one read leaves the bytes untouched. New names and values lose leading blanks only, so "
// S " is written as "[S ]".
const WriteCase kWriteCases[] = {
    {"new file", false, "", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
    {"new key at the end of its section, new section at the end",
     false,
     "",
     {{"S", "k", "v"}, {"T", "a", "b"}, {"S", "k2", "v2"}},
     "[S]\r\nk=v\r\nk2=v2\r\n[T]\r\na=b\r\n"},
    {"existing key replaced in place, its case kept",
     true,
     "[S]\r\nKey=v\r\nk2=v2\r\n",
     {{"s", "kEY", "replaced"}},
     "[S]\r\nKey=replaced\r\nk2=v2\r\n"},
    {"new names and values lose leading blanks only",
     false,
     "",
     {{" S ", " sp ", "  val with sp  "}},
     "[S ]\r\nsp =val with sp  \r\n"},
    {"names asked for are trimmed to find what is there",
     true,
     "[S]\r\nsp=1\r\n",
     {{" S ", " sp ", "2"}},
     "[S]\r\nsp=2\r\n"},
    {"a value with trailing blanks differs from the trimmed one read",
     true,
     "[S]\r\nk=v\r\n",
     {{"S", "k", "v "}},
     "[S]\r\nk=v \r\n"},
    {"empty value", false, "", {{"S", "k", ""}}, "[S]\r\nk=\r\n"},
    {"quotes and line breaks written as given",
     false,
     "",
     {{"S", "q", "\"a\r\nb\""}},
     "[S]\r\nq=\"a\r\nb\"\r\n"},
    {"rewritten: CR LF, no blank lines, names and values trimmed",
     true,
     "; head comment\n\n[S]\nk = old \n\n  other = 1\n[T]\nx=1",
     {{"S", "k", "new"}, {"S", "added", "1"}, {"U", "u", "1"}},
     "; head comment\r\n[S]\r\nk=new\r\nother=1\r\nadded=1\r\n[T]\r\nx=1\r\n[U]\r\nu=1\r\n"},
    {"headers rewritten from their names",
     true,
     "[ T ]\nk=1\n[X] junk\n[Y\n",
     {{"T", "k", "2"}},
     "[T]\r\nk=2\r\n[X]\r\n[Y\r\n"},
    {"first of two equal keys replaced",
     true,
     "[S]\nk=1\nk=2\n",
     {{"S", "k", "3"}},
     "[S]\r\nk=3\r\nk=2\r\n"},
    {"line without '=' gets the value", true, "[S]\nk\n", {{"S", "k", "v"}}, "[S]\r\nk=v\r\n"},
    {"keys before the first section kept",
     true,
     "top=1\n[S]\nk=1",
     {{"S", "k", "2"}},
     "top=1\r\n[S]\r\nk=2\r\n"},
    {"an equal value leaves the file alone", true, "[S]\nk = v", {{"S", "k", "v"}}, "[S]\nk = v"},
};

// Rows with an existing file start from its bytes; the others pass a path that nothing has created
// yet.
TEST(Profile, WritesAsTheWin32FunctionsDo) {
    TempFolder folder;
    int row = 0;
    for (const WriteCase& c : kWriteCases) {
        const std::string name = "write" + std::to_string(row++) + ".ini";
        const std::string path =
            c.existing ? folder.writeFile(name, c.before) : folder.path() + "\\" + name;
        for (const Write& w : c.writes) {
            // Every write of the row must succeed before the file is read back.
            EXPECT_TRUE(platform::writeProfileString(path, w.section, w.key, w.value))
                << c.what << ": [" << w.section << "] " << w.key << "=" << w.value;
        }
        std::string after;
        // Reads the raw bytes, not through the profile functions, so the exact layout is what gets
        // compared.
        EXPECT_TRUE(platform::readFile(path, after)) << c.what;
        EXPECT_EQ(after, c.expected) << c.what << ": before [" << c.before << "]";
    }
}

// The write fails instead of creating the folder, and nothing is left that a read could find, so
// the read gives the fallback.
TEST(Profile, WriteIntoMissingFolderFails) {
    TempFolder folder;
    const std::string path = folder.path() + "\\missing\\s.ini";
    EXPECT_FALSE(platform::writeProfileString(path, "S", "k", "v"));
    EXPECT_EQ(platform::readProfileString(path, "S", "k", "fb"), "fb");
}

TEST(Profile, ReadSeesAFileReplacedUnderItsName) {
    // The profile functions cache parsed files; a file moved into place must
    // still be read afresh, and the old temporary name must start empty again.
    TempFolder folder;
    // The target and the temporary name share a folder, so that replaceFile moves the file within
    // it.
    const std::string target = folder.path() + "\\s.ini";
    const std::string temporary = target + ".new";
    // The target first holds only "old", so the test can see whether a read still returns the
    // cached older file.
    ASSERT_TRUE(platform::writeProfileString(target, "S", "old", "1"));
    EXPECT_EQ(platform::readProfileString(target, "S", "old", "fb"), "1");
    // Runs twice. The second pass checks that, after the first move, writing to the temporary name
    // starts a fresh file instead of reusing what was cached for that name.
    for (const char* key : {"first", "second"}) {
        ASSERT_TRUE(platform::writeProfileString(temporary, "S", key, "2")) << key;
        ASSERT_TRUE(platform::replaceFile(temporary, target)) << key;
        // After the move the target holds only the key just written; "old" must be gone.
        EXPECT_EQ(platform::readProfileString(target, "S", key, "fb"), "2") << key;
        EXPECT_EQ(platform::readProfileString(target, "S", "old", "fb"), "fb") << key;
    }
    // "first" was written only in the first pass's temporary file, so once the second file
    // replaced the target it must be gone too.
    EXPECT_EQ(platform::readProfileString(target, "S", "first", "fb"), "fb");
    std::string contents;
    // readFile fails once the temporary name no longer exists, because the move took it away.
    EXPECT_FALSE(platform::readFile(temporary, contents)) << "temporary name left behind";
}

// The one-pass writer gives the text that the profile functions leave after
// the same writes, one by one, into a file that did not exist: rows of the
// write table that start without a file, and more orders of writes.
TEST(Profile, OnePassWriterWritesAsTheWin32FunctionsDo) {
    // ProfileWriter starts from no text, so only the rows that begin without a file compare like
    // for like.
    std::vector<WriteCase> cases;
    for (const WriteCase& c : kWriteCases) {
        if (!c.existing) {
            cases.push_back(c);
        }
    }
    // The expected text stays empty in the added rows; this test compares with the file that the
    // profile functions leave, not with the table.
    cases.push_back({"sections interleaved",
                     false,
                     "",
                     {{"A", "k", "1"}, {"B", "k", "2"}, {"a", "j", "3"}, {"b", "K", "4"}},
                     ""});
    // Rewrites a key, writes an equal value, and then writes a key that differs only in case, with
    // a quoted value.
    cases.push_back({"value replaced, then the same again",
                     false,
                     "",
                     {{"S", "k", "1"}, {"S", "k", "2"}, {"S", "k", "2"}, {"S", "K", "\"3 \""}},
                     ""});
    // Mixes leading blanks and a tab in the names, plus a key that contains '='.
    cases.push_back({"leading blanks of names and values",
                     false,
                     "",
                     {{" S", " k", "  v"}, {"S", "k", " w"}, {"\tS", "j=", "x"}},
                     ""});
    // Covers an empty value, empty quotes, bytes above 0x7F, and an empty key name in a new
    // section.
    cases.push_back({"empty values and quotes",
                     false,
                     "",
                     {{"S", "e", ""}, {"S", "q", "\"\""}, {"S", "a", "\x80\xff"}, {"T", "", "n"}},
                     ""});
    TempFolder folder;
    int row = 0;
    for (const WriteCase& c : cases) {
        const std::string path = folder.path() + "\\onepass" + std::to_string(row++) + ".ini";
        platform::ProfileWriter writer;
        for (const Write& w : c.writes) {
            // Each write goes to the file and to the writer in the same order, so both see the
            // same sequence.
            ASSERT_TRUE(platform::writeProfileString(path, w.section, w.key, w.value)) << c.what;
            writer.write(w.section, w.key, w.value);
        }
        std::string keyByKey;
        EXPECT_TRUE(platform::readFile(path, keyByKey)) << c.what;
        // The writer's text must equal the file byte for byte.
        EXPECT_EQ(writer.text(), keyByKey) << c.what;
    }
}

}  // namespace
