// Ingestion of one log file against the plain reading (std::getline, a string
// per line): the same pairs in the same order, on every real chat log and on
// generated files full of the corners of the line format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/bot.h"
#include "support/reference_responder.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

// Ingests `path` into a new Bot with room for `room` and compares its pairs
// with the plain reading given the same room.
void expectSamePairs(const std::string& path, const std::string& contact,
                     reference::Room room = {}) {
    const std::vector<reference::Pair> expected = reference::ingestLogFile(path, contact, room);
    Bot bot(LearnedDatabase::CapacityForTests{
        static_cast<std::uint32_t>(
            std::min<std::size_t>(room.pairs, LearnedDatabase::kDefaultMaxPairs)),
        std::min(room.textBytes, LearnedDatabase::kDefaultMaxTextBytes)});
    bot.learned().ingestLogFile(path, contact);
    const std::vector<LearnedPair>& actual = bot.learned().pairs();
    ASSERT_EQ(actual.size(), expected.size()) << path << " as contact '" << contact << "'";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].message, expected[i].message) << path << " pair " << i;
        ASSERT_EQ(actual[i].response, expected[i].response) << path << " pair " << i;
    }
}

TEST(IngestionDifferential, RealLogsGiveThePairsOfThePlainReading) {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(testDataDir())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".log") {
            continue;
        }
        expectSamePairs(entry.path().string(), entry.path().stem().string());
        ++files;
    }
    EXPECT_GT(files, 100u) << "real logs under " << testDataDir();
}

// One generated line: well-formed lines of the contact and of others, and the
// shapes that must be skipped or cut.
std::string generatedLine(std::mt19937& rng, bool overLong = true) {
    static const std::vector<std::string> speakers = {
        "Fox", "fox",    "FOX",  "Owl",   "Blue Fox", "fo x", "* Fox waves", "Fox (away)",
        "",    "f\xEFx", "Fox:", "[Fox]", "Fox ",     "Me",   "Note (Fox)",  "fox*"};
    static const std::vector<std::string> stamps = {
        "[10:42] ", "[09:00]", "[", "[]", "[x] ", "", "", "(10:42) ", "[1:2:3] "};
    static const std::vector<std::string> texts = {
        "hello",      "meet at 5:30", "",       " ",      "a:b:c", "caf\xC3\xA9",
        "x",          "<b>bold</b>",  "\t tab", "a\rb",   "::",    "[not a stamp]",
        "ends in \r", "\x80\xFF",     "hi",     "so? ok!"};
    static const std::vector<std::string> separators = {": ", ":", ":  ", ": ", ":\t", " : "};
    auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    switch (rng() % 16) {
        case 0:
            return std::string(2047 - rng() % 2, 'a');  // at the limit
        case 1:
            if (!overLong) {
                return "[10:42] Fox: " + std::string(2034, 'c');  // 2047 bytes
            }
            return "Fox: " + std::string(2043 + rng() % 3, 'b');  // 2048 to 2050 bytes
        case 2:
            return std::string("Fox: nul\0byte", 13);
        case 3:
            return "";
        default:
            return pick(stamps) + pick(speakers) + pick(separators) + pick(texts);
    }
}

std::string generatedFile(std::mt19937& rng, std::size_t maxLines = 60, bool overLong = true) {
    static const std::vector<std::string> lineEnds = {"\r\n", "\r\n", "\n", "\r\r\n", "\r"};
    // Without over-long lines, no end that adds a CR to a line or joins two.
    const std::size_t ends = overLong ? lineEnds.size() : 3;
    std::string contents;
    const std::size_t lines = rng() % maxLines;
    for (std::size_t i = 0; i < lines; ++i) {
        contents += generatedLine(rng, overLong) + lineEnds[rng() % ends];
    }
    if (rng() % 3 == 0) {
        contents += generatedLine(rng);  // no line end at the end of the file
    }
    return contents;
}

TEST(IngestionDifferential, GeneratedFilesGiveThePairsOfThePlainReading) {
    TempFolder folder;
    std::mt19937 rng(2024);
    for (int i = 0; i < 400; ++i) {
        // Every fifth file begins with a UTF-8 byte-order mark.
        const std::string mark = i % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const std::string path =
            folder.writeFile("fox" + std::to_string(i) + ".log", mark + generatedFile(rng));
        expectSamePairs(path, i % 2 ? "Fox" : "fox");
        if (HasFatalFailure()) {
            return;
        }
    }
    // A file that cannot be read gives nothing.
    expectSamePairs(folder.path() + "/missing.log", "fox");
}

TEST(IngestionDifferential, LargeGeneratedFilesGiveThePairsOfThePlainReading) {
    // Files of many read blocks: lines of every length up to the limit cross
    // the blocks' ends at every offset, and some files end at an over-long
    // line far from their start.
    TempFolder folder;
    std::mt19937 rng(2026);
    std::size_t pairs = 0;
    for (int i = 0; i < 24; ++i) {
        std::string contents = generatedFile(rng, 3000, /*overLong=*/false);
        if (i % 3 == 0) {
            contents += "Fox: " + std::string(4000 + rng() % 100000, 'x') + "\r\n" +
                        generatedFile(rng, 50, false);
        }
        // Answers of hundreds of kilobytes: a pending pair far larger than
        // the blocks the texts are kept in, grown line by line.
        if (i % 3 == 1) {
            contents += "[10:00] Fox: " + generatedLine(rng, false) + "\r\n";
            for (std::size_t line = rng() % 400; line > 0; --line) {
                contents +=
                    "[10:01] Me: " + std::string(1 + rng() % 2000, 'a' + line % 26) + "\r\n";
            }
            contents += "[10:02] Fox: next\r\n" + generatedFile(rng, 50, false);
        }
        const std::string path = folder.writeFile("fox" + std::to_string(i) + ".log", contents);
        pairs += reference::ingestLogFile(path, "fox").size();
        expectSamePairs(path, "fox");
        if (HasFatalFailure()) {
            return;
        }
    }
    EXPECT_GT(pairs, 24u * 100) << "the files hold pairs throughout";
}

// The rooms that cut a file of `pairs` pairs and `textBytes` bytes of texts
// at its start, in its middle and just before its end, and one that fits it.
std::vector<reference::Room> roomsFor(std::size_t pairs, std::size_t textBytes) {
    std::vector<reference::Room> rooms;
    for (const std::size_t cut : {std::size_t{1}, pairs / 2, pairs - 1, pairs}) {
        if (cut > 0) {
            rooms.push_back({cut, SIZE_MAX});
        }
    }
    for (const std::size_t cut : {std::size_t{0}, textBytes / 3, textBytes - 1, textBytes}) {
        rooms.push_back({SIZE_MAX, cut});
    }
    return rooms;
}

std::size_t textBytesOf(const std::vector<reference::Pair>& pairs) {
    std::size_t bytes = 0;
    for (const reference::Pair& pair : pairs) {
        bytes += pair.message.size() + pair.response.size();
    }
    return bytes;
}

TEST(IngestionDifferential, FilesCutByTheCapacityGiveThePlainReadingUpToIt) {
    // The real logs of one user, and generated files; each read again with
    // the room for a part of its pairs or texts.
    std::vector<std::pair<std::string, std::string>> files;  // path, contact
    for (const auto& entry :
         fs::directory_iterator(fs::path(testDataDir()) / "irc-ubuntu" / "Seveas")) {
        if (entry.path().extension() == ".log") {
            files.emplace_back(entry.path().string(), entry.path().stem().string());
        }
    }
    TempFolder folder;
    std::mt19937 rng(7);
    for (int i = 0; i < 60; ++i) {
        const std::string mark = i % 4 == 0 ? "\xEF\xBB\xBF" : "";
        files.emplace_back(
            folder.writeFile("fox" + std::to_string(i) + ".log", mark + generatedFile(rng, 200)),
            "fox");
    }
    std::size_t cutFiles = 0;
    for (const auto& [path, contact] : files) {
        const std::vector<reference::Pair> whole = reference::ingestLogFile(path, contact);
        if (whole.size() < 2) {
            continue;
        }
        ++cutFiles;
        for (const reference::Room& room : roomsFor(whole.size(), textBytesOf(whole))) {
            expectSamePairs(path, contact, room);
            if (HasFatalFailure()) {
                ADD_FAILURE() << "room " << room.pairs << " pairs, " << room.textBytes << " bytes";
                return;
            }
        }
    }
    EXPECT_GT(cutFiles, 20u) << "files of two pairs or more";
}

}  // namespace
