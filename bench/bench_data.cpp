#include "bench_data.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/bot.h"
#include "engine/ingestion.h"
#include "engine/text.h"
#include "support/reference_responder.h"
#include "support/test_data.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPerKind = 6;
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
    std::vector<std::string> words = splitWords(message);
    if (copy == 0 || words.empty())
        return message;
    std::rotate(words.begin(), words.begin() + copy % words.size(), words.end());
    words[copy % words.size()] += std::to_string(copy);
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string cleaned(std::string text) {
    text = stripTags(text);
    toLowerAscii(text);
    return text;
}

std::string firstLine(const std::string& response) {
    return response.substr(0, response.find("\r\n"));
}

}  // namespace

const std::vector<LogFile>& logFiles() {
    static const std::vector<LogFile> files = [] {
        std::vector<LogFile> found;
        for (const auto& entry : fs::recursive_directory_iterator(testDataDir())) {
            if (entry.is_regular_file() && entry.path().extension() == ".log")
                found.push_back(LogFile{entry.path().string(), entry.path().stem().string(),
                                        entry.file_size()});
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
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            splitLogLine(line, speaker, text);
            toLowerAscii(speaker);
            if (speaker.empty() || text.empty())
                continue;
            lines += speaker == contact ? "[12:00] Contact: " : "[12:01] Me: ";
            lines += text + "\r\n";
        }
    }
    return lines;
}

}  // namespace

const std::vector<LogFile>& largeLogFiles() {
    static FolderRemover remover;
    static const std::vector<LogFile> files = [] {
        remover.folder =
            fs::temp_directory_path() / ("parley-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(remover.folder);
        const std::string lines = rewrittenLines();
        std::vector<LogFile> made;
        for (int i = 0; i < kLargeFiles; ++i) {
            const fs::path path = remover.folder / ("contact" + std::to_string(i) + ".log");
            std::ofstream out(path, std::ios::binary);
            for (int copy = 0; copy < kLargeCopies; ++copy)
                out << lines;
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
    for (std::size_t copy = 0; pairs.size() < count && !real.empty(); ++copy) {
        for (std::size_t i = 0; i < real.size() && pairs.size() < count; ++i)
            pairs.push_back(reference::Pair{varied(real[i].message, copy), real[i].response});
    }
    return pairs;
}

std::vector<Message> messageMix(const std::vector<reference::Pair>& database) {
    std::vector<Message> mix;
    const std::size_t step = database.size() / kPerKind;
    for (std::size_t i = 0; i < kPerKind; ++i) {
        const reference::Pair& pair = database[i * step + i];
        mix.push_back(Message{"typical", cleaned(firstLine(pair.response))});
        mix.push_back(Message{"stored", cleaned(pair.message)});
    }
    mix.push_back(Message{"unshared", "qzxv wkjj pfft"});
    mix.push_back(Message{"unshared", "zzyzx!"});
    mix.push_back(Message{"empty", ""});
    std::string longText;
    for (std::size_t i = 0; longText.size() < kLongMessageBytes; i += 97)
        longText += cleaned(database[i % database.size()].message) + " ";
    mix.push_back(Message{"long", longText});
    mix.push_back(Message{"long", std::string(kLongMessageBytes, '!')});
    return mix;
}

}  // namespace bench
