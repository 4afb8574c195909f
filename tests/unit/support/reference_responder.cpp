/*
 * Computes the responder's reply choice and log reading the plain way. candidates scores every
 * learned pair by how many words of its message stand whole in the incoming text, minus the length
 * gap. learnedReply shuffles the tied responses with Generator and takes the first. ingestLogFile
 * turns one log into message/response pairs for a contact, and ingestLogTree gathers them from
 * every .log file below a folder. The caller carries the Generator state between calls, so the
 * order of choices decides each draw.
 */
#include "support/reference_responder.h"

#include <algorithm>
#include <filesystem>

#include <fstream>
#include <map>
#include <utility>

namespace reference {
namespace {

bool isWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isBlank(char c) {
    // Tab, line feed, vertical tab, form feed, carriage return and space.
    return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32;
}

// Words are runs of non-blank bytes; punctuation stays inside them.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::string current;
    for (char c : text) {
        if (isBlank(c)) {
            if (!current.empty()) {
                result.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        result.push_back(current);
    }
    return result;
}

void lower(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            // Only ASCII capitals are lowered; bytes from 0x80 are left as they are.
            c = static_cast<char>(c + 32);
        }
    }
}

// "[stamp] Name: text" or "Name: text"; an unclosed '[' gives nothing.
void splitLine(const std::string& line, std::string& speaker, std::string& text) {
    // Both outputs are cleared first, so every early return leaves them empty and the caller skips
    // the line.
    speaker.clear();
    text.clear();
    std::size_t start = 0;
    if (!line.empty() && line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close == std::string::npos) {
            return;
        }
        // Skips "] ". The colon is searched from here, so a colon inside the stamp is passed over:
        // "[12:00] Ann: hi" gives start 8, speaker "Ann" and text "hi".
        start = close + 2;
        if (start >= line.size()) {
            return;
        }
    }
    const std::size_t colon = line.find(':', start);
    if (colon == std::string::npos) {
        return;
    }
    if (colon > start) {
        speaker = line.substr(start, colon - start);
    }
    // The byte after the colon is skipped without being read; a line that ends there has empty
    // text.
    if (colon + 2 < line.size()) {
        text = line.substr(colon + 2);
    }
    // Speakers containing '*' or '(' are treated as lines with no speaker.
    if (speaker.find('*') != std::string::npos || speaker.find('(') != std::string::npos) {
        speaker.clear();
        text.clear();
    }
}

}  // namespace

int Generator::draw() {
    // A linear congruential step modulo 2^32 through unsigned wrap-around. The draw is bits 16 to
    // 30 of the state, in 0..32767.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) % 32768u);
}

namespace {

bool standsWhole(const std::string& text, const std::string& word) {
    const std::size_t p = text.find(word);
    if (p == std::string::npos) {
        return false;
    }
    // Only the first occurrence is checked. In "cats cat", the word "cat" is found at 0, followed
    // by 's', so it counts as absent.
    const bool before = p == 0 || !isWordByte(text[p - 1]);
    const bool after = p + word.size() == text.size() || !isWordByte(text[p + word.size()]);
    return before && after;
}

// Phrases of more words than this look each distinct word up once.
constexpr std::size_t kManyWords = 64;

}  // namespace

// A phrase of many words (70,000 in a test) would search a long text once for
// each repeat of the same word: there each distinct word is looked for once,
// and every repeat counts as it did.
std::int32_t countMatchedWords(const std::string& text, const std::string& phrase) {
    const std::vector<std::string> all = words(phrase);
    std::int32_t matched = 0;
    // Up to 64 words, the plain scan runs. Beyond that, each distinct word's result is cached in
    // the map.
    if (all.size() <= kManyWords) {
        for (const std::string& word : all) {
            matched += standsWhole(text, word) ? 1 : 0;
        }
        return matched;
    }
    std::map<std::string, bool> whole;
    for (const std::string& word : all) {
        auto known = whole.find(word);
        if (known == whole.end()) {
            // A repeated word reuses the cached result but still adds to the count each time.
            known = whole.emplace(word, standsWhole(text, word)).first;
        }
        matched += known->second ? 1 : 0;
    }
    return matched;
}

bool operator==(const Pair& a, const Pair& b) {
    return a.message == b.message && a.response == b.response;
}

std::ostream& operator<<(std::ostream& out, const Pair& pair) {
    return out << "{'" << pair.message << "', '" << pair.response << "'}";
}

std::vector<Pair> copiesOf(const std::vector<LearnedPair>& learned) {
    std::vector<Pair> pairs;
    for (const LearnedPair& pair : learned) {
        // Each text is copied into a std::string of its own.
        pairs.push_back(Pair{std::string(pair.message), std::string(pair.response)});
    }
    return pairs;
}

std::vector<LearnedPair> viewsOf(const std::vector<Pair>& pairs) {
    std::vector<LearnedPair> views;
    for (const Pair& pair : pairs) {
        views.push_back(LearnedPair{pair.message, pair.response});
    }
    return views;
}

std::vector<std::size_t> candidates(const std::vector<Pair>& learned, const std::string& message,
                                    std::int64_t& best) {
    best = 0;
    std::vector<std::size_t> list;
    for (std::size_t i = 0; i < learned.size(); ++i) {
        // The incoming message is the text searched, and the stored message supplies the words.
        const std::int64_t m = countMatchedWords(message, learned[i].message);
        const std::int64_t a = static_cast<std::int64_t>(message.size());
        const std::int64_t b = static_cast<std::int64_t>(learned[i].message.size());
        // Ten per matched word minus the length gap. Message "hi there" (8 bytes) against stored
        // "hi" (2 bytes) scores 10*1 - 6 = 4.
        const std::int64_t score = 10 * m - (a > b ? a - b : b - a);
        // best starts at 0, so a pair scoring below 0 never becomes a candidate. A higher score
        // drops the list built so far.
        if (score > best) {
            list.clear();
            list.push_back(i);
            best = score;
        } else if (score == best) {
            list.push_back(i);
        }
    }
    return list;
}

std::string learnedReply(const std::vector<Pair>& learned, const std::string& message,
                         Generator& generator) {
    if (learned.empty()) {
        return "";
    }
    std::int64_t best = 0;
    std::vector<std::string> list;
    for (std::size_t i : candidates(learned, message, best)) {
        list.push_back(learned[i].response);
    }
    // Every pair scored below 0.
    if (list.empty()) {
        return "";
    }
    // The shuffle starts at the second entry, and entry k swaps with an index in 0..k. Each step
    // takes one draw, so a tie of n uses n-1 draws and a single candidate uses none.
    for (std::size_t k = 1; k < list.size(); ++k) {
        std::uint32_t r = static_cast<std::uint32_t>(generator.draw());
        // With more than 32767 entries, one draw cannot reach every index, so it is scaled to
        // r*32768+32767.
        if (k + 1 > 32767) {
            r = r * 32768u + 32767u;
        }
        const std::size_t j = r % (k + 1);
        std::swap(list[k], list[j]);
    }
    return list[0];
}

std::vector<Pair> ingestLogFile(const std::string& path, std::string contact, Room room) {
    std::vector<Pair> pairs;
    // Speaker names are lowered as well, so the contact matches in any case.
    lower(contact);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return pairs;
    }
    bool contactHasSpoken = false;
    bool firstLine = true;
    std::size_t keptBytes = 0;
    std::string message;
    std::string response;
    std::string line;
    std::string speaker;
    std::string text;
    // The pair limit is checked before each line is read.
    while (pairs.size() < room.pairs && std::getline(file, line)) {
        // A UTF-8 byte-order mark is dropped only from the first line.
        if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3);
        }
        firstLine = false;
        // Lines end at LF or CR LF: a CR that ends the file stays in its line.
        const bool endedByLf = !file.eof();
        if (endedByLf && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // A line longer than 2047 bytes stops reading; the pairs kept so far are returned.
        if (line.size() > 2047) {
            break;
        }
        splitLine(line, speaker, text);
        lower(speaker);
        if (speaker.empty() || text.empty()) {
            continue;
        }
        // A contact line opens a new pair. The pending pair is kept only here, and only if it
        // gathered a response.
        if (speaker == contact) {
            if (!message.empty() && !response.empty()) {
                pairs.push_back(Pair{message, response});
                keptBytes += message.size() + response.size();
            }
            contactHasSpoken = true;
            message = text;
            response.clear();
        } else if (contactHasSpoken) {
            // The 2 counts the "\r\n" appended below. With textBytes 20, 10 bytes kept, a message
            // of 4 and a text of 5, 10+4+0+5+2 = 21 stops reading.
            if (keptBytes + message.size() + response.size() + text.size() + 2 > room.textBytes) {
                break;
            }
            response += text + "\r\n";
        }
    }
    return pairs;
}

std::vector<Pair> ingestLogTree(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && entry.path().extension() == ".log") {
            files.push_back(entry.path());
        }
    }
    // Paths sort by name, so folders and files are read in name order whatever order the listing
    // returns.
    std::sort(files.begin(), files.end());
    std::vector<Pair> pairs;
    for (const fs::path& file : files) {
        // Each file's contact is its name without ".log", read with no room limit.
        const std::vector<Pair> some = ingestLogFile(file.string(), file.stem().string());
        pairs.insert(pairs.end(), some.begin(), some.end());
    }
    return pairs;
}

}  // namespace reference
