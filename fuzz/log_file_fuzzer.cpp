// A whole chat-log file of any bytes through ingestion. The input's first line
// names the contact, the rest is the file. The pairs the engine stores must be
// those of the plain line-by-line reading of the unit tests' reference, both
// through ingestLogFile and through loadLogs on a folder that holds the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "support/fuzz_check.h"
#include "support/reference_responder.h"

namespace {

constexpr std::size_t kMaxContactLength = 64;

// The engine's pairs (views) and the reference's (strings) alike.
template <typename Pair>
std::string describe(const std::vector<Pair>& pairs) {
    std::string text = std::to_string(pairs.size()) + " pairs:";
    for (const Pair& pair : pairs) {
        text += " {" + fuzz::printable(std::string(pair.message), 40) + " | " +
                fuzz::printable(std::string(pair.response), 40) + "}";
    }
    return text;
}

// A contact name that can also be a file name on every system.
bool usableAsFileName(const std::string& contact) {
    if (contact.empty() || contact == "." || contact == "..") {
        return false;
    }
    for (char c : contact) {
        if (c == '/' || c == '\\' || c == '\0' || c == ';') {
            return false;
        }
    }
    return true;
}

void checkPairs(const std::vector<LearnedPair>& got, const std::vector<reference::Pair>& expected,
                const char* road, const std::string& contact, const std::string& file) {
    const std::string detail = std::string(road) + "\ncontact: " + fuzz::printable(contact) +
                               "\nfile: " + fuzz::printable(file, 400) +
                               "\nengine: " + describe(got) + "\nreference: " + describe(expected);
    fuzz::require(reference::copiesOf(got) == expected, "the engine stores the reference's pairs",
                  detail);
    for (const LearnedPair& pair : got) {
        fuzz::require(!pair.message.empty() && pair.response.size() >= 2 &&
                          pair.response.compare(pair.response.size() - 2, 2, "\r\n") == 0,
                      "a pair has a message and a response that ends with CR LF", detail);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const bool named = newline != std::string::npos && newline <= kMaxContactLength;
    const std::string contact = named ? input.substr(0, newline) : "fox";
    const std::string file = named ? input.substr(newline + 1) : input;

    const std::string path = fuzz::scratchFolder() + "/single.log";
    fuzz::writeWholeFile(path, file);
    const std::vector<reference::Pair> expected = reference::ingestLogFile(path, contact);

    Bot bot;
    bot.learned().ingestLogFile(path, contact);
    checkPairs(bot.learned().pairs(), expected, "ingestLogFile", contact, file);

    if (usableAsFileName(contact)) {
        const std::string folder = fuzz::scratchFolder() + "/logs";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        fuzz::writeWholeFile(folder + "/" + contact + ".log", file);
        Bot fromFolder;
        fromFolder.settings().logFolders = folder;
        fromFolder.learned().loadLogs(fromFolder.settings().logFolders);
        checkPairs(fromFolder.learned().pairs(), expected, "loadLogs", contact, file);
    }
    return 0;
}
