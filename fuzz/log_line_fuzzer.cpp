// One log line of any bytes through splitLogLine, and the same bytes as a folder
// list through splitFolderList: nothing is read outside the input, and the
// parts taken are pieces of it in the shapes the log format allows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/ingestion.h"
#include "support/fuzz_check.h"

namespace {

void checkLogLine(const std::string& line) {
    std::string speaker;
    std::string text;
    splitLogLine(line, speaker, text);
    const std::string detail = "line: " + fuzz::printable(line);
    // The text is everything after the colon and the byte that follows it.
    fuzz::require(text.size() <= line.size() &&
                      line.compare(line.size() - text.size(), text.size(), text) == 0,
                  "the text is the end of the line", detail);
    fuzz::require(speaker.find_first_of(":*(") == std::string::npos,
                  "a speaker holds no ':', '*' or '('", detail);
    if (!speaker.empty()) {
        fuzz::require(line.find(speaker + ":") != std::string::npos,
                      "the speaker stands before a colon in the line", detail);
        fuzz::require(speaker.size() + text.size() + 1 <= line.size(),
                      "speaker and text do not overlap", detail);
    }
}

void checkFolderList(const std::string& list) {
    const std::vector<std::string> folders = splitFolderList(list);
    std::string joined;
    for (const std::string& folder : folders) {
        fuzz::require(!folder.empty() && folder.find(';') == std::string::npos,
                      "entries are non-empty and hold no ';'", "list: " + fuzz::printable(list));
        joined += folder;
    }
    std::string withoutSeparators;
    for (char c : list) {
        if (c != ';') {
            withoutSeparators.push_back(c);
        }
    }
    fuzz::require(joined == withoutSeparators, "every byte but ';' is in exactly one entry",
                  "list: " + fuzz::printable(list));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    checkLogLine(input);
    checkFolderList(input);
    return 0;
}
