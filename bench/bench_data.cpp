/*
 * Builds the benchmark inputs from the chat logs under testDataDir(): a sorted list of log files,
 * larger copies of them written to a temporary folder, a learned database padded to any size with
 * varied copies of the real pairs, and a seeded mix of incoming messages. The file list is built
 * once and every other builder walks it, so they all see the logs in the same path order, and the
 * reference ingestion turns each log into the message and response pairs they use.
 */
#include "bench_data.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "engine/bot.h"
#include "engine/ingestion.h"
#include "engine/text.h"
#include "support/reference_responder.h"
#include "support/test_data.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongMessageBytes = 1500;

std::vector<reference::Pair> realPairs() {
    std::vector<reference::Pair> pairs;
    for (const LogFile& file : logFiles()) {
        const auto some = reference::ingestLogFile(file.path, file.contact);
        pairs.insert(pairs.end(), some.begin(), some.end());
    }
    return pairs;
}

// Copy `copy` of a message: its words rotated by `copy` places and the word at
// that place given the copy number as a suffix.
std::string varied(const std::string& message, std::size_t copy) {
    // Example with "a b c": copy 1 rotates to "b c a" and suffixes the word at place 1, giving "b
    // c1 a"; copy 3 rotates by 0 and gives "a3 b c". Copy 0 and messages with no words come back
    // unchanged.
    std::vector<std::string> words = splitWords(message);
    if (copy == 0 || words.empty()) {
        return message;
    }
    std::rotate(words.begin(), words.begin() + copy % words.size(), words.end());
    words[copy % words.size()] += std::to_string(copy);
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

std::string cleaned(std::string text) {
    text = stripTags(text);
    toLowerAscii(text);
    return text;
}

}  // namespace

const std::vector<LogFile>& logFiles() {
    // The static local is initialised on the first call only; sorting by path makes the order
    // independent of how the file system lists directories.
    static const std::vector<LogFile> files = [] {
        std::vector<LogFile> found;
        for (const auto& entry : fs::recursive_directory_iterator(testDataDir())) {
            if (entry.is_regular_file() && entry.path().extension() == ".log") {
                found.push_back(LogFile{entry.path().string(), entry.path().stem().string(),
                                        entry.file_size()});
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const LogFile& a, const LogFile& b) { return a.path < b.path; });
        return found;
    }();
    return files;
}

namespace {

constexpr int kLargeFiles = 4;
constexpr int kLargeCopies = 4;

// Removes the folder of the large logs when the program ends.
struct FolderRemover {
    fs::path folder;
    // The error_code overload makes a failed removal at exit be ignored rather than throw from a
    // destructor.
    ~FolderRemover() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// Every line of every real log, rewritten as "[hh:mm] Contact: text" for its
// file's contact and "[hh:mm] Me: text" for everyone else.
std::string rewrittenLines() {
    std::string lines;
    std::string speaker, text, line;
    for (const LogFile& file : logFiles()) {
        std::ifstream in(file.path, std::ios::binary);
        std::string contact = file.contact;
        toLowerAscii(contact);
        while (std::getline(in, line)) {
            // Drops a trailing carriage return so CRLF logs don't leave it at the end of the text.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            splitLogLine(line, speaker, text);
            // Speaker and contact are both lowered, so the match ignores ASCII case.
            toLowerAscii(speaker);
            if (speaker.empty() || text.empty()) {
                continue;
            }
            // The large files are listed with the contact "Contact", so lines written here under
            // that name count as the contact's.
            lines += speaker == contact ? "[12:00] Contact: " : "[12:01] Me: ";
            lines += text + "\r\n";
        }
    }
    return lines;
}

}  // namespace

const std::vector<LogFile>& largeLogFiles() {
    // Declared before the file list so it already exists when the list's initialiser sets its
    // folder.
    static FolderRemover remover;
    static const std::vector<LogFile> files = [] {
        // The random number in the name keeps separate processes from writing into one folder.
        remover.folder =
            fs::temp_directory_path() / ("parley-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(remover.folder);
        const std::string lines = rewrittenLines();
        std::vector<LogFile> made;
        for (int i = 0; i < kLargeFiles; ++i) {
            const fs::path path = remover.folder / ("contact" + std::to_string(i) + ".log");
            std::ofstream out(path, std::ios::binary);
            for (int copy = 0; copy < kLargeCopies; ++copy) {
                out << lines;
            }
            // Closed before fs::file_size so the size counts every buffered byte.
            out.close();
            made.push_back(LogFile{path.string(), "Contact", fs::file_size(path)});
        }
        return made;
    }();
    return files;
}

std::vector<reference::Pair> fullDatabase(std::size_t count) {
    const std::vector<reference::Pair> real = realPairs();
    std::vector<reference::Pair> pairs;
    // The !real.empty() test ends the loop with an empty result when there are no real pairs.
    // Example: 3 real pairs and count 7 give copy 0 (3 unchanged), copy 1 (3 varied) and copy 2
    // (the first pair only); responses are never varied.
    for (std::size_t copy = 0; pairs.size() < count && !real.empty(); ++copy) {
        for (std::size_t i = 0; i < real.size() && pairs.size() < count; ++i) {
            pairs.push_back(reference::Pair{varied(real[i].message, copy), real[i].response});
        }
    }
    return pairs;
}

namespace {

// The pairs of the logs of each folder, by folder.
std::map<std::string, std::vector<reference::Pair>> pairsBySource() {
    std::map<std::string, std::vector<reference::Pair>> sources;
    for (const LogFile& file : logFiles()) {
        // The key names the log's folder and its parent, so a log in data/irc/alice is filed under
        // "irc/alice"; std::map keeps keys sorted, fixing the order realLineMix walks them.
        const fs::path folder = fs::path(file.path).parent_path();
        const std::string name =
            folder.parent_path().filename().string() + "/" + folder.filename().string();
        const auto some = reference::ingestLogFile(file.path, file.contact);
        std::vector<reference::Pair>& pairs = sources[name];
        pairs.insert(pairs.end(), some.begin(), some.end());
    }
    return sources;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The line with one word cut (when it has three or more) and one word moved
// to another place (when it has two or more).
std::string reworded(const std::string& line, std::mt19937& rng) {
    std::vector<std::string> words = splitWords(line);
    if (words.size() >= 3) {
        // Example with "a b c d": a draw of 1 cuts "b", leaving "a c d"; a word then moves to any
        // of the four places, its old one included, so the line may come back only shortened.
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(rng() % words.size()));
    }
    if (words.size() >= 2) {
        const std::size_t from = rng() % words.size();
        std::string word = words[from];
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(from));
        words.insert(words.begin() + static_cast<std::ptrdiff_t>(rng() % (words.size() + 1)), word);
    }
    return joined(words);
}

}  // namespace

std::vector<Message> realLineMix(std::size_t perSource) {
    std::vector<Message> mix;
    // One generator serves the picks and the rewording in a fixed order, so changing perSource or
    // the draws in reworded shifts every later message.
    std::mt19937 rng(2024);
    std::string longText;
    for (const auto& [source, pairs] : pairsBySource()) {
        if (pairs.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < perSource; ++i) {
            const std::string line = cleaned(pairs[rng() % pairs.size()].message);
            // Lines are appended until the text reaches kLongMessageBytes, so it can run past that
            // by up to one line.
            if (longText.size() < kLongMessageBytes) {
                longText += line + " ";
            }
            mix.push_back(Message{"stored", source, line});
            mix.push_back(Message{"reworded", source, reworded(line, rng)});
        }
    }
    mix.push_back(Message{"empty", "", ""});
    mix.push_back(Message{"unshared", "", "qzxv wkjj pfft"});
    mix.push_back(Message{"long", "", longText});
    mix.push_back(Message{"long", "", std::string(kLongMessageBytes, '!')});
    return mix;
}

std::size_t readAndCountLines(const std::vector<LogFile>& files, std::vector<char>& block) {
    std::size_t lines = 0;
    for (const LogFile& file : files) {
        std::FILE* f = std::fopen(file.path.c_str(), "rb");
        // Files that fail to open add nothing to the count.
        if (!f) {
            continue;
        }
        std::size_t n;
        while ((n = std::fread(block.data(), 1, block.size(), f)) > 0) {
            // Only line feeds are counted, so a last line without one adds nothing; an empty block
            // makes fread return 0 at once.
            lines += static_cast<std::size_t>(std::count(block.data(), block.data() + n, '\n'));
        }
        std::fclose(f);
    }
    return lines;
}

}  // namespace bench
