// Selection=1 against a plain scan of its definition: every stored message
// split into its distinct words and scored as the sum of idf^2 over the words
// it shares with the message, divided by its vector length, with
// idf = ln((N + 1) / (df + 1)) + 1 over all N stored messages. The index must
// give the same tied pairs, and the Bot the same reply and the same random
// draws (the shuffle of the words-and-length rule), on the real chat logs and
// on generated databases; with no shared word the words-and-length rule decides.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/random.h"
#include "engine/terms.h"
#include "engine/tfidf_selection.h"
#include "support/reference_responder.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

// Words written out by hand: runs of letters, digits and bytes 0x80-0xFF,
// capitals lowered.
std::vector<std::string> plainWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool inWord =
            (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
        if (inWord) {
            word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::vector<std::string> distinct(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const std::string& w : words) {
        if (std::find(out.begin(), out.end(), w) == out.end()) {
            out.push_back(w);
        }
    }
    return out;
}

// The pairs tied at the best cosine, scanning every pair; empty when no pair
// shares a word. Sums run over the message's words in order, and lengths over
// the stored words in order, so that equal word sets give equal sums. A stored
// message's squared length depends on the stored messages only: it is summed
// once, when all of them are counted.
class PlainTfidf {
  public:
    explicit PlainTfidf(const std::vector<reference::Pair>& pairs) {
        for (const reference::Pair& pair : pairs) {
            stored_.push_back(distinct(plainWords(pair.message)));
            for (const std::string& w : stored_.back()) {
                ++df_[w];
            }
        }
        count_ = static_cast<double>(pairs.size());
        for (const std::vector<std::string>& words : stored_) {
            double length = 0.0;
            for (const std::string& w : words) {
                length += idf(w) * idf(w);
            }
            lengths_.push_back(length);
        }
    }

    std::vector<std::size_t> tied(const std::string& message) const {
        const std::vector<std::string> asked = distinct(plainWords(message));
        std::vector<double> weights;  // idf^2 of each asked word
        for (const std::string& w : asked) {
            weights.push_back(idf(w) * idf(w));
        }
        std::vector<double> scores(stored_.size(), 0.0);
        double best = 0.0;
        for (std::size_t i = 0; i < stored_.size(); ++i) {
            double shared = 0.0;
            for (std::size_t k = 0; k < asked.size(); ++k) {
                if (std::find(stored_[i].begin(), stored_[i].end(), asked[k]) != stored_[i].end()) {
                    shared += weights[k];
                }
            }
            if (shared == 0.0) {
                continue;
            }
            scores[i] = shared / std::sqrt(lengths_[i]);
            best = std::max(best, scores[i]);
        }
        std::vector<std::size_t> list;
        for (std::size_t i = 0; i < stored_.size(); ++i) {
            if (scores[i] > 0.0 && scores[i] >= best * (1.0 - kTfidfTieTolerance)) {
                list.push_back(i);
            }
        }
        return list;
    }

  private:
    double idf(const std::string& w) const {
        const auto it = df_.find(w);
        const double df = it == df_.end() ? 0.0 : static_cast<double>(it->second);
        return std::log((count_ + 1.0) / (df + 1.0)) + 1.0;
    }
    std::vector<std::vector<std::string>> stored_;
    std::map<std::string, std::size_t> df_;
    double count_ = 0;
    std::vector<double> lengths_;
};

std::vector<std::size_t> plainTfidf(const std::vector<reference::Pair>& pairs,
                                    const std::string& message) {
    return PlainTfidf(pairs).tied(message);
}

// The shuffle of the candidates as the default rule does it, written out.
std::size_t plainShuffleFront(std::vector<std::size_t> list, reference::Generator& generator) {
    for (std::size_t k = 1; k < list.size(); ++k) {
        std::uint32_t r = static_cast<std::uint32_t>(generator.draw());
        if (k + 1 > 32767) {
            r = r * 32768u + 32767u;
        }
        std::swap(list[k], list[r % (k + 1)]);
    }
    return list[0];
}

// `tied` is the plain scan's list for `message` (PlainTfidf::tied).
std::string plainReply(const std::vector<reference::Pair>& pairs, std::vector<std::size_t> tied,
                       const std::string& message, reference::Generator& generator) {
    if (tied.empty()) {
        std::int64_t best = 0;
        tied = reference::candidates(pairs, message, best);
    }
    if (tied.empty()) {
        return "";
    }
    return pairs[plainShuffleFront(tied, generator)].response;
}

std::string lowered(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

void expectSameAsPlain(const std::vector<reference::Pair>& pairs,
                       const std::vector<std::string>& messages) {
    TfidfIndex index;
    index.update(reference::viewsOf(pairs));
    Bot bot;
    for (const reference::Pair& pair : pairs) {
        bot.learned().add(pair.message, pair.response);
    }
    ReplyOptions options;
    options.selection = ReplyOptions::kTfidf;
    bot.settings().replyOptions = options;
    const PlainTfidf plain(pairs);
    setRandomState(777);
    reference::Generator generator{randomState()};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const std::string& message = messages[i];
        const std::vector<std::size_t> expected = plain.tied(message);
        double best = 0.0;
        const std::vector<std::uint32_t>& found = index.bestPairs(message, best);
        ASSERT_EQ(std::vector<std::size_t>(found.begin(), found.end()), expected)
            << "message #" << i << " '" << message.substr(0, 80) << "'";
        const LearnedChoice choice = bot.chooseLearned("friend", message);
        const std::string reply =
            choice.candidates.empty() ? "" : std::string(pairs[choice.chosen].response);
        ASSERT_EQ(reply, plainReply(pairs, expected, message, generator))
            << "message #" << i << " '" << message.substr(0, 80) << "'";
        ASSERT_EQ(randomState(), generator.state) << "message #" << i;
        ASSERT_EQ(choice.tfidfFellBack, expected.empty()) << "message #" << i;
    }
}

TEST(TfidfSelection, AgreesWithThePlainScanOnTheRealLogs) {
    const std::vector<reference::Pair> all = reference::ingestLogTree(testDataDir());
    ASSERT_FALSE(all.empty());
    // A slice of the database keeps the plain scan quick; the messages are
    // stored messages, the users' own lines and lines sharing no word.
    const std::vector<reference::Pair> pairs(all.begin(),
                                             all.begin() + std::min<std::size_t>(all.size(), 3000));
    std::vector<std::string> messages = {"", "xyzzy plugh", "!!!", "the", "my wifi doesn't work"};
    for (std::size_t i = 0; i < all.size() && messages.size() < 300; i += 17) {
        messages.push_back(lowered(all[i].message));
        messages.push_back(lowered(all[i].response));
    }
    expectSameAsPlain(pairs, messages);
}

TEST(TfidfSelection, AgreesWithThePlainScanOnGeneratedDatabases) {
    // Words that meet at their edges, repeats, capitals, high bytes and
    // messages without any word: identical word sets in differently ordered
    // or repeated messages must tie.
    const std::vector<std::string> vocabulary = {"cat",
                                                 "Cat",
                                                 "cat!",
                                                 "concat",
                                                 "a",
                                                 "i",
                                                 "the",
                                                 "then",
                                                 "x1",
                                                 "1x",
                                                 "\xC3\xA9t\xC3\xA9",
                                                 "caf\xC3\xA9",
                                                 "\xEF",
                                                 "don't",
                                                 "it's",
                                                 "...",
                                                 "!!",
                                                 "?",
                                                 "na",
                                                 "na\xEF"};
    std::mt19937 rng(2026);
    for (int round = 0; round < 20; ++round) {
        std::vector<reference::Pair> pairs;
        const std::size_t count = 1 + rng() % 60;
        for (std::size_t i = 0; i < count; ++i) {
            std::string message;
            const std::size_t words = rng() % 5;
            for (std::size_t w = 0; w < words; ++w) {
                message +=
                    (w ? (rng() % 3 ? " " : ",") : "") + vocabulary[rng() % vocabulary.size()];
            }
            if (message.empty()) {
                message = "?";
            }
            pairs.push_back({message, "reply " + std::to_string(i) + "\r\n"});
        }
        std::vector<std::string> messages = {"", "zzz"};
        for (int m = 0; m < 40; ++m) {
            std::string message;
            const std::size_t words = rng() % 6;
            for (std::size_t w = 0; w < words; ++w) {
                message += (w ? " " : "") + vocabulary[rng() % vocabulary.size()];
            }
            messages.push_back(lowered(message));
        }
        SCOPED_TRACE("round " + std::to_string(round));
        expectSameAsPlain(pairs, messages);
    }
}

// Stored messages with the same words score the same and must tie, however
// the words are ordered or repeated: a vector length summed in another order
// may differ in its last bit, and comparing scores without the tolerance then
// lets one of them win every time.
TEST(TfidfSelection, TheSameWordsInAnotherOrderTie) {
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
    struct Case {
        const char* what;
        std::vector<std::string> messages;  // stored, after the fillers
        std::string message;
        std::vector<std::size_t> tied;  // positions among `messages`
    };
    const std::vector<Case> cases = {
        {"three words reversed", {"cat dog bird", "bird dog cat", "cat"}, "cat dog bird", {0, 1}},
        {"a repeated word", {"wifi wifi driver", "driver wifi", "driver"}, "wifi driver", {0, 1}},
        {"ten words of different weights in four orders",
         {words, "kappa iota theta eta zeta epsilon delta gamma beta alpha",
          "eta alpha iota gamma kappa beta theta delta zeta epsilon",
          "delta kappa beta zeta alpha theta gamma epsilon iota eta", "alpha beta"},
         words,
         {0, 1, 2, 3}},
    };
    // Fillers give the words different document counts, so that their
    // weights differ in many bits.
    std::vector<reference::Pair> fillers;
    const std::vector<std::string> split = termsOf(words);
    for (std::size_t i = 0; i < split.size(); ++i) {
        for (std::size_t n = 0; n < i * i; ++n) {
            fillers.push_back({split[i] + " filler" + std::to_string(n), "f\r\n"});
        }
    }
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<reference::Pair> pairs = fillers;
        for (const std::string& message : test.messages) {
            pairs.push_back({message, "r\r\n"});
        }
        std::vector<std::size_t> expected;
        for (std::size_t at : test.tied) {
            expected.push_back(fillers.size() + at);
        }
        EXPECT_EQ(plainTfidf(pairs, test.message), expected);
        Bot bot;
        for (const reference::Pair& pair : pairs) {
            bot.learned().add(pair.message, pair.response);
        }
        ReplyOptions options;
        options.selection = ReplyOptions::kTfidf;
        bot.settings().replyOptions = options;
        const LearnedChoice choice = bot.chooseLearned("friend", test.message);
        EXPECT_EQ(std::vector<std::size_t>(choice.candidates.begin(), choice.candidates.end()),
                  expected);
    }
}

// Growing the database between queries must weigh every word again.
TEST(TfidfSelection, WeightsFollowTheDatabaseAsItGrows) {
    std::vector<reference::Pair> pairs = {{"cat dog", "1\r\n"}, {"cat bird", "2\r\n"}};
    TfidfIndex index;
    index.update(reference::viewsOf(pairs));
    double best = 0;
    ASSERT_EQ(index.bestPairs("dog bird", best).size(), 2u) << "dog and bird weigh the same";
    pairs.push_back({"dog", "3\r\n"});
    pairs.push_back({"dog fish", "4\r\n"});
    index.update(reference::viewsOf(pairs));
    const std::vector<std::uint32_t>& found = index.bestPairs("cat bird", best);
    EXPECT_EQ(std::vector<std::size_t>(found.begin(), found.end()), plainTfidf(pairs, "cat bird"));
    EXPECT_EQ(std::vector<std::size_t>(found.begin(), found.end()), std::vector<std::size_t>{1});
}

}  // namespace
