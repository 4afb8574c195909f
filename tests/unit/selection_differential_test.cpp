// The indexed selection against the plain scan: same reply and same random draws
// for every message, on the real chat logs and on generated databases built to
// hit the corners of whole-word matching (ties, repeated words, words inside
// longer words, punctuation at word edges, capitals, bytes 0x80-0xFF, white
// space only, empty and very long messages).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/learned_index.h"
#include "engine/random.h"
#include "engine/text.h"
#include "support/chosen_response.h"
#include "support/reference_responder.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

// The case in a failure message: its number and its first bytes, escaped.
std::string describe(std::size_t index, const std::string& message) {
    std::string shown;
    for (std::size_t i = 0; i < message.size() && i < 80; ++i) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (c >= 32 && c < 127) {
            shown += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    return "message #" + std::to_string(index) + " (" + std::to_string(message.size()) +
           " bytes) '" + shown + (message.size() > 80 ? "...'" : "'");
}

// Runs the messages in sequence through Bot::chooseLearned and the plain scan,
// both starting from the same generator state: the replies and the states after
// each choice must agree.
void expectSameChoices(const std::vector<reference::Pair>& pairs,
                       const std::vector<std::string>& messages, std::uint32_t startState = 12345) {
    Bot bot;
    for (const reference::Pair& pair : pairs) {
        bot.learned().add(pair.message, pair.response);
    }
    setRandomState(startState);
    reference::Generator generator{randomState()};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string expected = reference::learnedReply(pairs, messages[i], generator);
        ASSERT_EQ(chosenResponse(bot, messages[i]), expected) << describe(i, messages[i]);
        ASSERT_EQ(randomState(), generator.state) << describe(i, messages[i]);
    }
}

// The candidate lists of the index, under each way of finding the words,
// against the running best of the plain scan (scanned once per message: it
// does not depend on the way the index finds the words).
void expectSameCandidates(const std::vector<reference::Pair>& pairs,
                          const std::vector<std::string>& messages) {
    std::vector<std::vector<std::size_t>> plainLists(messages.size());
    std::vector<std::int64_t> plainBests(messages.size(), 0);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        plainLists[i] = reference::candidates(pairs, messages[i], plainBests[i]);
    }
    for (auto strategy : {LearnedIndex::Strategy::Pieces, LearnedIndex::Strategy::WordScan,
                          LearnedIndex::Strategy::Automatic}) {
        LearnedIndex index;
        index.setStrategy(strategy);
        index.update(reference::viewsOf(pairs));
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const std::int64_t best = plainBests[i];
            const std::vector<std::size_t>& expected = plainLists[i];
            std::int64_t fastBest = 0;
            const std::vector<std::uint32_t>& found = index.bestPairs(messages[i], fastBest);
            ASSERT_EQ(std::vector<std::size_t>(found.begin(), found.end()), expected)
                << describe(i, messages[i]) << " strategy " << static_cast<int>(strategy);
            if (!expected.empty()) {
                ASSERT_EQ(fastBest, best) << describe(i, messages[i]);
            }
        }
    }
}

// A vocabulary whose words meet at their edges: words inside longer words,
// punctuation and high bytes glued to words, capitals, repeated short words.
const std::vector<std::string>& vocabulary() {
    static const std::vector<std::string> words = {
        "cat",
        "concat",
        "cat!",
        "!cat",
        "Cat",
        "CAT",
        "ha",
        "haha",
        "ha!",
        "hi",
        "this",
        "hint",
        "oh,",
        "hi?",
        "?",
        "!!",
        "...",
        "-",
        "_",
        "a_b",
        "a",
        "i",
        "I",
        "na",
        "na\xEF",
        "\xEFna",
        "\xC3\xA9t\xC3\xA9",
        "caf\xC3\xA9",
        "x1",
        "1x",
        "42",
        "4",
        "well,",
        "yes.",
        "(yes)",
        "it's",
        "don't",
        "http://x.example/a?b=c",
        "the",
        "then",
    };
    return words;
}

std::string pick(std::mt19937& rng, const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
}

// Words joined by white space of every kind, or glued by punctuation.
std::string generatedText(std::mt19937& rng, std::size_t maxWords) {
    static const std::vector<std::string> separators = {" ",    " ",    " ", "  ", "\t", "\r\n",
                                                        "\x0b", "\x0c", ",", "",   "!"};
    const std::size_t count = std::uniform_int_distribution<std::size_t>(0, maxWords)(rng);
    std::string text;
    if (rng() % 8 == 0) {
        text += pick(rng, separators);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text += pick(rng, separators);
        }
        text += pick(rng, vocabulary());
    }
    if (rng() % 8 == 0) {
        text += pick(rng, separators);
    }
    return text;
}

std::vector<reference::Pair> generatedPairs(std::mt19937& rng, std::size_t count) {
    std::vector<reference::Pair> pairs;
    for (std::size_t i = 0; i < count; ++i) {
        std::string message = generatedText(rng, 6);
        if (rng() % 20 == 0) {
            message = std::string(1 + rng() % 4, ' ');  // white space only: no words
        }
        if (message.empty()) {
            message = pick(rng, vocabulary());
        }
        // Several pairs share one message with different responses.
        if (i > 0 && rng() % 10 == 0) {
            message = pairs[rng() % i].message;
        }
        pairs.push_back(reference::Pair{message, "reply " + std::to_string(i) + "\r\n"});
    }
    return pairs;
}

// Cleaned incoming messages: lower-case like the composition's cleaning, so
// stored words with capitals can only match through their lower-case words.
std::vector<std::string> generatedMessages(std::mt19937& rng,
                                           const std::vector<reference::Pair>& pairs,
                                           std::size_t count) {
    std::vector<std::string> messages = {"", " ", "\xEF", "zzz qqq"};
    std::string longMessage;
    for (int i = 0; i < 3000; ++i) {
        longMessage += pick(rng, vocabulary()) + (i % 7 ? " " : "");
    }
    messages.push_back(longMessage);
    messages.push_back(std::string(20000, '!'));
    messages.push_back(std::string(5000, '.') + " cat " + std::string(5000, '?'));
    while (messages.size() < count) {
        std::string message;
        switch (rng() % 4) {
            case 0:
                message = pairs[rng() % pairs.size()].message;
                break;
            case 1:
                message = generatedText(rng, 3);
                break;
            default:
                message = generatedText(rng, 10);
                break;
        }
        if (rng() % 2) {
            toLowerAscii(message);
        }
        messages.push_back(message);
    }
    return messages;
}

// Messages from the real logs: stored lines, answers, lines that share no
// word, cut and joined lines, empty and long ones.
std::vector<std::string> realMessages(std::mt19937& rng, const std::vector<reference::Pair>& pairs,
                                      std::size_t count) {
    std::vector<std::string> messages = {"", "qwxz vbnm", "zzzzzzzzzzzzzzzzzzzz"};
    std::string longMessage;
    for (int i = 0; i < 200; ++i) {
        longMessage += pairs[rng() % pairs.size()].message + " ";
    }
    messages.push_back(longMessage);
    while (messages.size() < count) {
        const reference::Pair& pair = pairs[rng() % pairs.size()];
        std::string message;
        switch (rng() % 4) {
            case 0:
                message = pair.message;
                break;
            case 1:
                message = pair.response.substr(0, pair.response.find('\r'));
                break;
            case 2:
                message = pair.message.substr(0, pair.message.size() / 2);
                break;
            default:
                message = pair.message + " " + pairs[rng() % pairs.size()].message;
                break;
        }
        toLowerAscii(message);
        messages.push_back(message);
    }
    return messages;
}

// The 32-bit Windows build runs these under Wine and an i386 emulator, several times slower:
// there it checks the same paths with a fifth of the messages.
#ifdef _WIN32
constexpr std::size_t kMessageScale = 5;
#else
constexpr std::size_t kMessageScale = 1;
#endif

TEST(SelectionDifferential, RealLogsGiveTheSameChoices) {
    const std::vector<reference::Pair> pairs = reference::ingestLogTree(testDataDir());
    ASSERT_GT(pairs.size(), 1000u) << "real logs under " << testDataDir();
    std::mt19937 rng(7);
    const std::vector<std::string> messages = realMessages(rng, pairs, 2000 / kMessageScale);
    expectSameChoices(pairs, messages);
    expectSameCandidates(
        pairs, std::vector<std::string>(messages.begin(), messages.begin() + 300 / kMessageScale));
}

TEST(SelectionDifferential, GeneratedDatabasesGiveTheSameChoices) {
    for (std::size_t size : {1u, 3u, 40u, 600u, 2000u}) {
        SCOPED_TRACE("database of " + std::to_string(size) + " pairs");
        std::mt19937 rng(static_cast<std::uint32_t>(size));
        const std::vector<reference::Pair> pairs = generatedPairs(rng, size);
        const std::vector<std::string> messages =
            generatedMessages(rng, pairs, 1000 / kMessageScale);
        expectSameChoices(pairs, messages);
        expectSameCandidates(pairs, messages);
    }
}

// Words picked with a steep skew, as in chat: a few words ("the", "i") in most
// messages, often more than once, and a long tail of rare ones. The selection
// stops walking the common words' lists once the rare ones have set a score
// they cannot reach, so the winner here is often reached through a repeated
// common word, or only ties with pairs held by common words.
std::vector<std::string> skewedVocabulary() {
    std::vector<std::string> words = {"the", "i", "a", "to", "is", "it", "you", "ha"};
    for (int i = 0; i < 300; ++i) {
        words.push_back("w" + std::to_string(i));
    }
    return words;
}

std::string skewedText(std::mt19937& rng, const std::vector<std::string>& words,
                       std::size_t maxWords) {
    const std::size_t count = 1 + rng() % maxWords;
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const double u = std::uniform_real_distribution<double>(0, 1)(rng);
        text += (i ? " " : "") + words[static_cast<std::size_t>(u * u * u * words.size())];
    }
    return text;
}

// A stored line with one word cut and another moved, as a contact rewords it.
std::string reworded(std::mt19937& rng, const std::string& line) {
    std::vector<std::string> words = splitWords(line);
    if (words.size() >= 3) {
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(rng() % words.size()));
    }
    if (words.size() >= 2) {
        std::swap(words[rng() % words.size()], words[rng() % words.size()]);
    }
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

TEST(SelectionDifferential, SkewedDatabasesGiveTheSameChoices) {
    const std::vector<std::string> words = skewedVocabulary();
    struct Case {
        std::size_t pairs;
        std::size_t maxWords;
    };
    for (const Case& c : {Case{50, 4}, Case{800, 8}, Case{1500, 12}, Case{600, 30}}) {
        SCOPED_TRACE(std::to_string(c.pairs) + " pairs of up to " + std::to_string(c.maxWords) +
                     " words");
        std::mt19937 rng(static_cast<std::uint32_t>(c.pairs * 31 + c.maxWords));
        std::vector<reference::Pair> pairs;
        for (std::size_t i = 0; i < c.pairs; ++i) {
            pairs.push_back(
                reference::Pair{skewedText(rng, words, c.maxWords), "r" + std::to_string(i)});
        }
        std::vector<std::string> messages;
        for (std::size_t i = 0; i < 300 / kMessageScale; ++i) {
            const std::string& stored = pairs[rng() % pairs.size()].message;
            switch (i % 3) {
                case 0:
                    messages.push_back(stored);
                    break;
                case 1:
                    messages.push_back(reworded(rng, stored));
                    break;
                default:
                    messages.push_back(skewedText(rng, words, c.maxWords));
                    break;
            }
        }
        expectSameChoices(pairs, messages);
        expectSameCandidates(pairs, std::vector<std::string>(
                                        messages.begin(), messages.begin() + messages.size() / 3));
    }
}

// A stored word longer than the index's tables are at the time it comes: the
// first pair's, or one after many short ones.
TEST(SelectionDifferential, VeryLongStoredWordsGiveTheSameChoices) {
    std::string distinct;
    for (int i = 0; i < 2040; ++i) {
        distinct += static_cast<char>('a' + i % 26);
    }
    const std::string repeated(3000, 'x');
    struct Case {
        const char* name;
        std::size_t shortPairsBefore;
        std::string word;
    };
    for (const Case& c :
         {Case{"first pair, 2040 bytes", 0, distinct}, Case{"first pair, 3000 bytes", 0, repeated},
          Case{"after 700 short pairs, 2040 bytes", 700, distinct}}) {
        SCOPED_TRACE(c.name);
        std::vector<reference::Pair> pairs;
        for (std::size_t i = 0; i < c.shortPairsBefore; ++i) {
            pairs.push_back(reference::Pair{"v" + std::to_string(i), "r"});
        }
        pairs.push_back(reference::Pair{c.word, "long"});
        pairs.push_back(reference::Pair{c.word + " v1", "long and v1"});
        const std::vector<std::string> messages = {c.word, c.word + " v1", "v1",
                                                   c.word.substr(0, 1000), ""};
        expectSameChoices(pairs, messages);
        expectSameCandidates(pairs, messages);
    }
}

// More than 32767 tied candidates: the draws switch to r x 32768 + 32767.
TEST(SelectionDifferential, VeryManyTiesGiveTheSameChoices) {
    std::vector<reference::Pair> pairs;
    for (int i = 0; i < 33000; ++i) {
        pairs.push_back(reference::Pair{i % 3 ? "same words" : "words same", std::to_string(i)});
    }
    expectSameChoices(pairs, {"same words", "words", "xxxxxxxxxx", "same words"});
}

// Stored messages of more than 65535 words, whose counts the index keeps
// apart from the others.
TEST(SelectionDifferential, MessagesOfVeryManyWordsGiveTheSameChoices) {
    std::string manyA, manyB;
    for (int i = 0; i < 70000; ++i) {
        manyA += "a ";
        manyB += i % 2 ? "b " : "c ";
    }
    const std::vector<reference::Pair> pairs = {
        {"a b", "r0"}, {manyA, "r1"}, {manyB + "a", "r2"}, {"a", "r3"}, {manyA, "r4"}};
    const std::vector<std::string> messages = {"a", "a b c", manyA, manyB, "", "b", manyA + "b"};
    expectSameChoices(pairs, messages);
    expectSameCandidates(pairs, messages);
}

// The generator state `steps` draws before `state`.
std::uint32_t stateBefore(std::uint32_t state, int steps) {
    std::uint32_t inverse = 214013u;  // of the multiplier, modulo 2^32 (Newton)
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - 214013u * inverse;
    }
    for (int i = 0; i < steps; ++i) {
        state = (state - 2531011u) * inverse;
    }
    return state;
}

// With 32768 candidates the last draw (k + 1 = 32768) is the first one widened:
// a raw 0 there would bring the last candidate to the front, the widened value
// 32767 does not.
TEST(SelectionDifferential, FirstWidenedDrawGivesTheSameChoice) {
    std::vector<reference::Pair> pairs;
    for (int i = 0; i < 32768; ++i) {
        pairs.push_back(reference::Pair{"tie", std::to_string(i)});
    }
    const std::uint32_t lastDrawGivesZero = stateBefore(0x80000000u, 32767);
    expectSameChoices(pairs, {"tie"}, lastDrawGivesZero);
}

// The index follows the database as it grows and after it is cleared.
TEST(SelectionDifferential, IndexKeepsInStepWithTheDatabase) {
    std::mt19937 rng(99);
    const std::vector<reference::Pair> pairs = generatedPairs(rng, 400);
    const std::vector<std::string> messages = generatedMessages(rng, pairs, 200);
    Bot bot;
    setRandomState(1);
    reference::Generator generator{1};
    std::vector<reference::Pair> stored;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i == 250) {
            bot.learned().clear();
            stored.clear();
        }
        bot.learned().add(pairs[i].message, pairs[i].response);
        stored.push_back(pairs[i]);
        const std::string& message = messages[i % messages.size()];
        ASSERT_EQ(chosenResponse(bot, message), reference::learnedReply(stored, message, generator))
            << describe(i, message) << " after " << stored.size() << " pairs";
        ASSERT_EQ(randomState(), generator.state) << describe(i, message);
    }
}

}  // namespace
