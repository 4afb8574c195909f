// The text helpers on any bytes: stripTags, splitWords, countMatchedWords (held
// to the unit tests' plain reference), replaceAll and normalizeName. The input
// is cut into the texts each helper takes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/selection.h"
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
        joined += word;
    }
    // White space is bytes 9 to 13 and 32, nothing else.
    std::string expected;
    for (char c : text) {
        if (c != ' ' && (c < '\t' || c > '\r')) {
            expected.push_back(c);
        }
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

// Texts up to this length are also replaced by the plain rule below.
constexpr std::size_t kPlainTextLength = 128;

// The replacement rule as written: every search starts at the text's start.
// False once more than `maxReplacements` were made.
bool replaceRestartingPlainly(std::string text, const std::string& search,
                              const std::string& replacement, std::size_t maxReplacements,
                              std::string& result) {
    for (std::size_t made = 0;; ++made) {
        const std::size_t at = text.find(search);
        if (at == std::string::npos) {
            break;
        }
        if (made == maxReplacements) {
            return false;
        }
        text.replace(at, search.size(), replacement);
    }
    result = text;
    return true;
}

std::string replaceOncePlainly(const std::string& text, const std::string& search,
                               const std::string& replacement) {
    std::string result;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(search, from)) != std::string::npos;
         from = at + search.size()) {
        result += text.substr(from, at - from) + replacement;
    }
    return result + text.substr(from);
}

void checkReplaceAll(const std::string& text, const std::string& search,
                     const std::string& replacement) {
    const std::string result = replaceAll(text, search, replacement);
    const std::string detail =
        "text: " + fuzz::printable(text) + "\nsearch: " + fuzz::printable(search) +
        "\nreplacement: " + fuzz::printable(replacement) + "\nresult: " + fuzz::printable(result);
    if (search.empty()) {
        fuzz::require(result == text, "an empty search changes nothing", detail);
        return;
    }
    const std::string once = replaceOncePlainly(text, search, replacement);
    // A hostile contact name cannot blow a reply up: at most two replacements
    // per byte of the text, each growing it by the replacement's extra length.
    const std::size_t growth =
        replacement.size() > search.size() ? replacement.size() - search.size() : 0;
    fuzz::require(
        result.size() <= std::max(once.size(), text.size() + (2 * text.size() + 1) * growth),
        "the text grows by at most two replacements per byte", detail);
    if (replacement.find(search) != std::string::npos) {
        fuzz::require(result == once, "a self-containing replacement is made in one pass", detail);
        return;
    }
    if (text.size() > kPlainTextLength) {
        return;
    }
    // Where the restarting rule ends, its result; where it goes on past two
    // replacements per byte of the text (a longer replacement) or past every
    // reordering of the text (a shorter or equal one), one pass.
    const std::size_t plainLimit = replacement.size() > search.size()
                                       ? 2 * text.size() + 1
                                       : text.size() * text.size() + text.size() + 1;
    std::string restarted;
    if (replaceRestartingPlainly(text, search, replacement, plainLimit, restarted)) {
        fuzz::require(result == restarted, "where the restarting rule ends, its result", detail);
    } else {
        fuzz::require(result == once, "where the restarting rule goes on, one pass", detail);
    }
}

void checkNormalizeName(const std::string& name) {
    const std::string normal = normalizeName(name);
    const std::string detail = "name: " + fuzz::printable(name);
    fuzz::require(normal.find(' ') == std::string::npos, "a normal name holds no blank", detail);
    for (char c : normal) {
        fuzz::require(c < 'A' || c > 'Z', "a normal name holds no capital", detail);
    }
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
