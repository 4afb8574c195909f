// The directory search, whole-file reads and the one-step replacement, on real
// folders: natively the POSIX side, under Wine the Win32 calls.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

// Calls next until it returns false and keeps every name in the order the search gave them.
std::vector<std::string> searchAll(const std::string& pattern) {
    std::vector<std::string> names;
    platform::DirectorySearch search(pattern);
    std::string name;
    while (search.next(name)) {
        names.push_back(name);
    }
    return names;
}

// Brackets show the boundaries between names, so an empty or space-bearing name stays visible in a
// failure message.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += "<" + name + ">";
    }
    return text;
}

class DirectorySearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The names probe the edges of "*.log": a case variant, a name that is only the extension,
        // ".log" followed by ".bak", a shorter "e.lo", and an unrelated ".txt".
        for (const char* name :
             {"b.log", "a.LOG", "Zed.log", "_u.log", ".log", "d.log.bak", "e.lo", "f.txt"}) {
            folder.writeFile(name, "x");
        }
        // A folder whose name ends in ".log" is matched like a file, as the expected lists below
        // show.
        folder.makeFolder("sub.log");
    }
    TempFolder folder;
};

TEST_F(DirectorySearchTest, MatchesTheExtensionWithoutRegardToCase) {
    struct Case {
        const char* mask;
        std::vector<std::string> expected;  // the names, whatever their order
    };
    const Case cases[] = {
        {"*.log", {".log", "_u.log", "a.LOG", "b.log", "sub.log", "Zed.log"}},
        {"*.LOG", {".log", "_u.log", "a.LOG", "b.log", "sub.log", "Zed.log"}},
        {"*.lo", {"e.lo"}},
        {"*.txt", {"f.txt"}},
        {"*.xyz", {}},
    };
    for (const Case& c : cases) {
        // Both lists are sorted, since the order of the names differs between platforms. The same
        // backslash-separated pattern is used on both.
        std::vector<std::string> names = searchAll(folder.path() + "\\" + c.mask);
        std::vector<std::string> expected = c.expected;
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << c.mask << ": " << joined(names);
    }
}

TEST_F(DirectorySearchTest, GivesDotEntriesFirst) {
    const std::vector<std::string> names = searchAll(folder.path() + "\\*");
    ASSERT_GE(names.size(), 2u) << joined(names);
    EXPECT_EQ(names[0], ".") << joined(names);
    EXPECT_EQ(names[1], "..") << joined(names);
    // The 8 files plus the sub.log folder, after "." and "..", give 11.
    EXPECT_EQ(names.size(), 11u) << joined(names);
}

#ifndef _WIN32
// Windows keeps its own order; on POSIX the names are sorted so runs repeat.
TEST_F(DirectorySearchTest, SortsByBytesOnPosix) {
    // Byte order puts '.' (0x2E) before 'Z' (0x5A), '_' (0x5F) and 'a' (0x61), so "Zed.log" sorts
    // ahead of "_u.log" and "a.LOG".
    EXPECT_EQ(joined(searchAll(folder.path() + "\\*.log")),
              "<.log><Zed.log><_u.log><a.LOG><b.log><sub.log>");
}
#endif

TEST(DirectorySearch, FindsNothingInAMissingOrEmptyFolder) {
    TempFolder folder;
    EXPECT_EQ(joined(searchAll(folder.path() + "\\missing\\*.log")), "");
    EXPECT_EQ(joined(searchAll(folder.path() + "\\*.log")), "");
    platform::DirectorySearch search(folder.path() + "\\*.log");
    std::string name = "unchanged";
    EXPECT_FALSE(search.next(name));
    // Once the end is reached, further calls keep returning false.
    EXPECT_FALSE(search.next(name)) << "asked again after the end";
}

TEST(ReadFile, ReadsEveryByte) {
    TempFolder folder;
    std::string big;
    for (int i = 0; i < 300000; ++i) {
        // i * 7 % 256 cycles through every byte value, including 0 at i = 0.
        big += static_cast<char>(i * 7 % 256);  // several blocks, NULs too
    }
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {{"empty", ""}, {"crlf", "a\r\nb\r\n"}, {"big", big}};
    for (const auto& c : cases) {
        // Starting from "stale" proves the contents replace what was in the string instead of
        // being appended.
        std::string read = "stale";
        EXPECT_TRUE(platform::readFile(folder.writeFile(c.name, c.contents), read)) << c.name;
        EXPECT_TRUE(read == c.contents) << c.name << ": " << read.size() << " bytes read";
    }
}

TEST(ReadFile, FailsOnFoldersAndMissingFiles) {
    TempFolder folder;
    folder.makeFolder("sub");
    for (const std::string& path :
         {folder.path() + "\\sub", folder.path() + "\\none.txt", folder.path()}) {
        std::string read = "stale";
        // The test folder itself is also among the paths. Every failing read must leave the string
        // empty rather than stale.
        EXPECT_FALSE(platform::readFile(path, read)) << path;
        EXPECT_EQ(read, "") << path;
    }
}

TEST(ReplaceFile, PutsTheNewFileInPlace) {
    TempFolder folder;
    const std::string target = folder.writeFile("t.ini", "old contents");
    const std::string source = folder.writeFile("t.ini.new", "new");
    ASSERT_TRUE(platform::replaceFile(source, target));
    std::string read;
    EXPECT_TRUE(platform::readFile(target, read));
    EXPECT_EQ(read, "new");
    // After the replacement the source name no longer exists. The second half shows the same call
    // also creates a target that did not exist before.
    EXPECT_FALSE(platform::readFile(source, read)) << "the source name is gone";

    const std::string fresh = folder.writeFile("fresh.new", "first");
    ASSERT_TRUE(platform::replaceFile(fresh, folder.path() + "\\fresh.ini"))
        << "no file to replace";
    EXPECT_TRUE(platform::readFile(folder.path() + "\\fresh.ini", read));
    EXPECT_EQ(read, "first");
}

TEST(ReplaceFile, MissingSourceLeavesTheTargetAlone) {
    TempFolder folder;
    const std::string target = folder.writeFile("t.ini", "old contents");
    // A missing source makes the call fail without touching the existing target.
    EXPECT_FALSE(platform::replaceFile(folder.path() + "\\none.new", target));
    std::string read;
    EXPECT_TRUE(platform::readFile(target, read));
    EXPECT_EQ(read, "old contents");
}

TEST(DeleteFile, DeletesOnlyWhatExists) {
    TempFolder folder;
    const std::string path = folder.writeFile("d.txt", "x");
    EXPECT_TRUE(platform::deleteFile(path));
    std::string read;
    EXPECT_FALSE(platform::readFile(path, read));
    // Deleting succeeds once; a second delete of the same path reports false.
    EXPECT_FALSE(platform::deleteFile(path)) << "already gone";
}

}  // namespace
