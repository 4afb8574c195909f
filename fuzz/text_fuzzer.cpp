// The text helpers on any bytes: stripTags, splitWords, countMatchedWords (held
// to the unit tests' plain reference), replaceAll and normalizeName. The input
// is cut into the texts each helper takes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/text.h"
#include "support/fuzz_check.h"
#include "support/reference_responder.h"

namespace {

constexpr std::size_t kMaxPieceLength = 256;

void checkStripTags(const std::string& text) {
    const std::string stripped = stripTags(text);
    const std::string detail = "text: " + fuzz::printable(text);
    fuzz::require(stripped.size() <= text.size(), "stripTags never adds bytes", detail);
    fuzz::require(stripped.find('<') == std::string::npos, "no '<' survives stripTags", detail);
    fuzz::require(stripTags(stripped) == stripped, "a stripped text has no tag left", detail);
    // Text before the first '<' is never touched.
    const std::size_t open = text.find('<');
    const std::string head = text.substr(0, open);
    fuzz::require(stripped.compare(0, head.size(), head) == 0, "text outside tags is kept", detail);
}

void checkSplitWords(const std::string& text) {
    const std::vector<std::string> words = splitWords(text);
    const std::string detail = "text: " + fuzz::printable(text);
    std::string joined;
    for (const std::string& word : words) {
        fuzz::require(!word.empty(), "no empty word", detail);
        for (char c : word)
            fuzz::require(!isWhiteSpace(c), "no white space inside a word", detail);
        joined += word;
    }
    std::string expected;
    for (char c : text) {
        if (!isWhiteSpace(c))
            expected.push_back(c);
    }
    fuzz::require(joined == expected, "the words are every other byte, in order", detail);
}

void checkCountMatchedWords(const std::string& text, const std::string& phrase) {
    std::int32_t wordCount = -1;
    const std::int32_t matched = countMatchedWords(text, phrase, wordCount);
    const std::string detail =
        "text: " + fuzz::printable(text) + "\nphrase: " + fuzz::printable(phrase) +
        "\nmatched: " + std::to_string(matched) + " of " + std::to_string(wordCount);
    fuzz::require(wordCount == static_cast<std::int32_t>(splitWords(phrase).size()),
                  "wordCount is the phrase's number of words", detail);
    fuzz::require(matched >= 0 && matched <= wordCount, "0 <= matched <= wordCount", detail);
    fuzz::require(matched == reference::countMatchedWords(text, phrase),
                  "matched words agree with the plain reference", detail);
}

std::size_t countOccurrences(const std::string& text, const std::string& search) {
    std::size_t count = 0;
    for (std::size_t at = text.find(search); at != std::string::npos;
         at = text.find(search, at + search.size()))
        ++count;
    return count;
}

void checkReplaceAll(const std::string& text, const std::string& search,
                     const std::string& replacement) {
    const std::string result = replaceAll(text, search, replacement);
    const std::string detail = "text: " + fuzz::printable(text) +
                               "\nsearch: " + fuzz::printable(search) +
                               "\nreplacement: " + fuzz::printable(replacement);
    if (search.empty()) {
        fuzz::require(result == text, "an empty search changes nothing", detail);
        return;
    }
    // Whatever rule applies, the text grows at most by one replacement per
    // occurrence it held: a hostile contact name cannot blow a reply up.
    const std::size_t count = countOccurrences(text, search);
    const std::size_t growth =
        replacement.size() > search.size() ? replacement.size() - search.size() : 0;
    fuzz::require(result.size() <= text.size() + count * growth,
                  "a replacement grows the text at most once per occurrence", detail);
    if (replacement.find(search) != std::string::npos) {
        fuzz::require(
            result.size() == text.size() + count * replacement.size() - count * search.size(),
            "a self-containing replacement is applied once per occurrence", detail);
    } else if (replacement.size() <= search.size()) {
        fuzz::require(result.find(search) == std::string::npos, "no occurrence is left behind",
                      detail);
    }
}

void checkNormalizeName(const std::string& name) {
    const std::string normal = normalizeName(name);
    const std::string detail = "name: " + fuzz::printable(name);
    fuzz::require(normal.find(' ') == std::string::npos, "a normal name holds no blank", detail);
    for (char c : normal)
        fuzz::require(c < 'A' || c > 'Z', "a normal name holds no capital", detail);
    fuzz::require(normalizeName(normal) == normal, "normalizing twice changes nothing", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string search = input.ConsumeRandomLengthString(8);
    const std::string replacement = input.ConsumeRandomLengthString(16);
    const std::string phrase = input.ConsumeRandomLengthString(kMaxPieceLength);
    const std::string text = input.ConsumeRemainingBytesAsString();

    checkStripTags(text);
    checkSplitWords(text);
    checkSplitWords(phrase);
    checkCountMatchedWords(text, phrase);
    checkReplaceAll(text, search, replacement);
    checkNormalizeName(text);
    return 0;
}
