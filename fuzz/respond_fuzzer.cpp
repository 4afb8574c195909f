// decide with any message, any contact name (with "%n" in it, or tens of
// thousands of bytes long) and any rule set and learned pairs: it returns, in
// time and in proportion to its input, every line it gives is decorated as
// the composition rules say, and a line is sent exactly when it and the
// contact's name fit the host's buffer.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/send_schedule.h"
#include "support/fuzz_check.h"

namespace {

// Contact names may be made this long by repeating what the input gives.
constexpr std::size_t kLongNames[] = {0, 1024, 10000, 100000};

std::string repeatTo(const std::string& piece, std::size_t length) {
    if (piece.empty()) {
        return piece;
    }
    std::string text;
    while (text.size() < length) {
        text += piece;
    }
    return text;
}

bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The message with everything from a '<' to the next '>' dropped and ASCII
// capitals lowered, written plainly, is one of the three trigger words.
bool isTrigger(const std::string& message) {
    std::string cleaned;
    bool insideTag = false;
    for (char c : message) {
        if (c == '<' && !insideTag) {
            insideTag = true;
        } else if (insideTag) {
            insideTag = c != '>';
        } else {
            cleaned.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    return cleaned == "tarvolen" || cleaned == "quentarlow" || cleaned == "tarvolenvoq";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Bot bot;
    bot.settings().useSetResponses = input.ConsumeBool();
    bot.settings().useLogs = input.ConsumeBool();
    bot.settings().prependText = input.ConsumeRandomLengthString(16);
    bot.settings().appendText = input.ConsumeRandomLengthString(16);
    const std::string namePiece = input.ConsumeRandomLengthString(64);
    const std::string contact =
        repeatTo(namePiece, kLongNames[input.ConsumeIntegralInRange<std::size_t>(0, 3)]);

    std::size_t longestSource = 0;
    const int rules = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < rules; ++i) {
        const std::string phrase = input.ConsumeRandomLengthString(32);
        const std::string response = input.ConsumeRandomLengthString(64);
        bot.rules().store(phrase, response, input.ConsumeIntegralInRange(-1, 4));
        longestSource = std::max(longestSource, response.size());
    }
    const int pairs = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < pairs; ++i) {
        const std::string message = input.ConsumeRandomLengthString(32);
        const std::string response = input.ConsumeRandomLengthString(64);
        bot.learned().add(message, response);
        longestSource = std::max(longestSource, response.size());
    }
    const std::string message = input.ConsumeRemainingBytesAsString();

    const Decision decision = bot.decide(contact, message);
    const std::vector<std::string> lines = decision.texts();

    const std::string detail = "contact: " + fuzz::printable(contact) +
                               "\nmessage: " + fuzz::printable(message) +
                               "\nprepend: " + fuzz::printable(bot.settings().prependText) +
                               "\nappend: " + fuzz::printable(bot.settings().appendText) +
                               "\nlines: " + std::to_string(lines.size());
    for (const ReplyLine& line : decision.lines) {
        fuzz::require(line.sent == (fitsSendBuffer(line.text) && fitsSendBuffer(contact)),
                      "a line is sent exactly when it and the contact fit the host's buffer",
                      detail);
    }
    if (isTrigger(message)) {
        fuzz::require(lines.size() == 1, "a trigger word gets exactly one reply", detail);
    } else if (!bot.settings().useSetResponses && !bot.settings().useLogs) {
        fuzz::require(lines.empty(), "with both sources off only trigger words are answered",
                      detail);
    }

    // The contact name goes in at most twice per byte of the source: a
    // reply's size is bounded by its source's size times the name's.
    const std::size_t decoration =
        bot.settings().prependText.size() + bot.settings().appendText.size();
    const std::size_t bound =
        64 + longestSource + (2 * longestSource + 1) * contact.size() + lines.size() * decoration;
    std::size_t total = 0;
    for (const std::string& line : lines) {
        total += line.size();
        if (!line.empty() && line.front() != '/') {
            fuzz::require(startsWith(line, bot.settings().prependText) &&
                              endsWith(line, bot.settings().appendText),
                          "every line not starting with '/' is decorated", detail);
        }
    }
    fuzz::require(total <= bound, "the replies stay in proportion to their sources", detail);
    return 0;
}
