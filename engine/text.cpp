#include "engine/text.h"

#include <cstddef>
#include <cstdint>

void toLowerAscii(std::string& text) {
    for (char& c : text) {
        c = lowerAscii(c);
    }
}

std::string normalizeName(const std::string& name) {
    std::string lowered = name;
    toLowerAscii(lowered);
    return replaceAll(lowered, " ", "");
}

std::string stripTags(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    bool insideTag = false;
    for (char c : text) {
        if (insideTag) {
            if (c == '>') {
                insideTag = false;
            }
        } else if (c == '<') {
            insideTag = true;
        } else {
            result.push_back(c);
        }
    }
    return result;
}

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One pass, left to right: text a replacement produced is never searched again.
std::string replaceInOnePass(const std::string& text, const std::string& search,
                             const std::string& replacement) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at = text.find(search); at != std::string::npos;
         at = text.find(search, from)) {
        result.append(text, from, at - from);
        result.append(replacement);
        from = at + search.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

// Every search starts again at the start of the text, so an occurrence that a
// replacement forms with the text around it is replaced as well. The prefix in
// front of the leftmost occurrence holds none, so the same result comes from
// moving bytes one at a time into `result` and replacing as soon as `result`
// ends with the search text: the replacement goes back in front of the
// unread bytes and is read again. This keeps the work linear in the bytes
// moved instead of copying the whole text after each replacement.
// False, once more than `maxReplacements` were made: the rule may not end.
bool replaceRestartingAtStart(const std::string& text, const std::string& search,
                              const std::string& replacement, std::size_t maxReplacements,
                              std::string& result) {
    result.clear();
    result.reserve(text.size());
    std::string reread;  // bytes still to read before text[next], last one first
    std::size_t next = 0;
    std::size_t replacements = 0;
    while (!reread.empty() || next < text.size()) {
        if (!reread.empty()) {
            result.push_back(reread.back());
            reread.pop_back();
        } else {
            result.push_back(text[next++]);
        }
        if (result.back() == search.back() && endsWith(result, search)) {
            if (++replacements > maxReplacements) {
                return false;
            }
            result.resize(result.size() - search.size());
            reread.append(replacement.rbegin(), replacement.rend());
        }
    }
    return true;
}

}  // namespace

std::string replaceAll(const std::string& text, const std::string& search,
                       const std::string& replacement) {
    if (search.empty()) {
        return text;
    }
    // Restarting at the start never ends when the replacement brings the
    // search text back (a contact whose name holds "%n"): one pass instead.
    if (replacement.find(search) != std::string::npos) {
        return replaceInOnePass(text, search, replacement);
    }
    // A shorter replacement shrinks the text each time, so the rule ends. A
    // longer one can form the search text anew with the bytes beside it: then
    // the rule may never end (a contact named "nn%%" meeting "%%n" or "%n%n")
    // or grow the text exponentially before it ends. A longer replacement gets two
    // replacements per byte of the text, as many as a case takes whose new
    // occurrences each use up a byte beside them; past that, one pass.
    const std::size_t maxReplacements =
        replacement.size() > search.size() ? 2 * text.size() + 1 : SIZE_MAX;
    std::string result;
    if (replaceRestartingAtStart(text, search, replacement, maxReplacements, result)) {
        return result;
    }
    return replaceInOnePass(text, search, replacement);
}

bool isWordChar(char c) {
    // Compared as a signed value: bytes 128-255 are negative and never count.
    const signed char value = static_cast<signed char>(c);
    return (value >= '0' && value <= '9') || (value >= 'A' && value <= 'Z') ||
           (value >= 'a' && value <= 'z');
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    forEachWord(text, [&words](std::string_view word) { words.emplace_back(word); });
    return words;
}

// Entries of the folder list and the ignore list are separated by this byte.
constexpr char kListSeparator = ';';

std::vector<std::string> splitFolderList(const std::string& list) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(kListSeparator, start);
        if (end == std::string::npos) {
            end = list.size();
        }
        // An empty entry would search the pattern "\*.log" at the root of the
        // current drive: it is skipped instead.
        if (end > start) {
            folders.emplace_back(list, start, end - start);
        }
        start = end + 1;
    }
    return folders;
}

std::string escapeControlBytes(std::string_view text, std::string_view escapedAsIs) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (escapedAsIs.find(c) != std::string_view::npos) {
            escaped += '\\';
            escaped += c;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            escaped += c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}
