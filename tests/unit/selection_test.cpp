/*
 * Pins the reply-selection engine: the global random generator, how many phrase words a text
 * matches, which learned pair answers a message, and how pairs tied on the best score are shuffled
 * with draws. Each LearnedReply test sets the generator state before calling chosenResponse, since
 * the expected replies depend on exactly which draws come up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/selection.h"
#include "engine/random.h"
#include "support/chosen_response.h"

namespace {

// Each draw sets the state to state * 214013 + 2531011 modulo 2^32 and returns bits 16 to 30 of
// the new state, so every value lies in 0..32767; starting from the largest state checks that the
// product wraps.
TEST(Random, DrawsBits16To30OfTheAdvancedState) {
    setRandomState(1);
    // The first values of this generator from state 1.
    EXPECT_EQ(drawRandom(), 41);
    EXPECT_EQ(drawRandom(), 18467);
    EXPECT_EQ(drawRandom(), 6334);
    EXPECT_EQ(drawRandom(), 26500);
    setRandomState(0xFFFFFFFFu);
    const int value = drawRandom();  // wraps modulo 2^32
    EXPECT_EQ(randomState(), 0xFFFFFFFFu * 214013u + 2531011u);
    EXPECT_EQ(value, static_cast<int>((randomState() >> 16) & 0x7FFF));
}

struct WordsCase {
    std::string text;
    std::string phrase;
    std::int32_t matched;
    std::int32_t wordCount;
};

TEST(CountMatchedWords, FirstOccurrenceMustStandAsAWholeWord) {
    // Only the first occurrence of each phrase word is tried: "concat cat" fails for "cat"
    // although a whole "cat" follows. A byte over 127 or an underscore beside the word still
    // counts as a boundary, case is kept, a repeated phrase word counts each time, and a phrase of
    // blanks gives 0 of 0.
    const std::vector<WordsCase> cases = {
        {"hello there", "hello there", 2, 2},
        {"hi!", "hi", 1, 1},
        {"oh, hi", "hi", 1, 1},
        {"this", "hi", 0, 1},
        {"hint", "hi", 0, 1},
        {"concat cat", "cat", 0, 1},
        {"ha", "ha ha ha", 3, 3},
        {"na\xEF", "na", 1, 1},
        {"\xEFna", "na", 1, 1},
        {"my_na", "na", 1, 1},
        {"hello there", "Hello there", 1, 2},
        {"anything", "", 0, 0},
        {"anything", " \t\r\n ", 0, 0},
        {"", "hi", 0, 1},
        {"how come", "  how\tare\r\nyou ", 1, 3},
        {"well, yes.", "well, yes.", 2, 2},
    };
    for (const WordsCase& c : cases) {
        std::int32_t wordCount = -1;
        EXPECT_EQ(countMatchedWords(c.text, c.phrase, wordCount), c.matched)
            << "text '" << c.text << "', phrase '" << c.phrase << "'";
        EXPECT_EQ(wordCount, c.wordCount) << "text '" << c.text << "', phrase '" << c.phrase << "'";
    }
}

struct ReplyCase {
    const char* what;
    std::vector<LearnedPair> pairs;
    std::string message;
    std::string reply;
};

// Against message "hi", the pair "hi" scores 10 and "hi you" 10 - 4 = 6, each byte of length
// difference costing one. A pair qualifies only at 0 or above: "xy" scores 0 against "ab" and
// answers, while "abcd" scores -2 and does not.
TEST(LearnedReply, ThePairWithTheBestScoreAnswers) {
    const std::vector<ReplyCase> cases = {
        {"empty database", {}, "hello", ""},
        {"equal message scores 20", {{"hello there", "A\r\n"}}, "hello there", "A\r\n"},
        {"10 beats 6",
         {{"hi you", "long\r\n"}, {"hi", "short\r\n"}, {"hi you", "long\r\n"}},
         "hi",
         "short\r\n"},
        {"repeated words each count: 24 beats 20",
         {{"ha", "one\r\n"}, {"ha ha ha", "three\r\n"}},
         "ha",
         "three\r\n"},
        {"capitals in a logged word never match",
         {{"Hello", "caps\r\n"}, {"hello", "lower\r\n"}},
         "hello",
         "lower\r\n"},
        {"every score below 0", {{"a c", "x\r\n"}, {"something else", "y\r\n"}}, "b", ""},
        {"a score of 0 qualifies", {{"xy", "zero\r\n"}, {"abcd", "below\r\n"}}, "ab", "zero\r\n"},
        {"an empty message matches nothing", {{"hi", "x\r\n"}}, "", ""},
        {"each byte of length difference costs a point: 30 beats 24",
         {{"how are you", "shorter\r\n"}, {"how are you doing", "same length\r\n"}},
         "how are you today",
         "same length\r\n"},
    };
    for (const ReplyCase& c : cases) {
        Bot bot;
        for (const LearnedPair& pair : c.pairs) {
            bot.learned().add(pair.message, pair.response);
        }
        setRandomState(7);
        EXPECT_EQ(chosenResponse(bot, c.message), c.reply) << c.what;
    }
}

// Draws happen only when two or more pairs share the best score; with no pairs or one qualifying
// pair the state stays at 99.
TEST(LearnedReply, DrawsOnlyForTwoOrMoreCandidates) {
    Bot bot;
    setRandomState(99);
    EXPECT_EQ(chosenResponse(bot, "hi"), "");
    EXPECT_EQ(randomState(), 99u) << "empty database";

    bot.learned().add("hi", "one\r\n");
    bot.learned().add("something much longer", "never\r\n");
    EXPECT_EQ(chosenResponse(bot, "hi"), "one\r\n");
    EXPECT_EQ(randomState(), 99u) << "single candidate";
}

// Candidates i = 0..n-1 tie; the reply names the one chosen.
Bot tiedBot(int n) {
    Bot bot;
    for (int i = 0; i < n; ++i) {
        // Equal messages stay separate pairs, so all n tie against "same" and only the response
        // shows which one won.
        bot.learned().add("same", std::to_string(i) + "\r\n");
    }
    return bot;
}

TEST(LearnedReply, TiesAreShuffledWithTheGenerator) {
    // From state 1 the draws are 41, 18467, 6334, 26500. Five candidates:
    // k=1 j=41%2=1, k=2 j=18467%3=2, k=3 j=6334%4=2 (swap 3,2), k=4 j=26500%5=0
    // (swap 4,0): the last candidate ends up first.
    setRandomState(1);
    for (int i = 0; i < 4; ++i) {
        drawRandom();
    }
    const std::uint32_t afterFourDraws = randomState();
    const Bot five = tiedBot(5);
    setRandomState(1);
    EXPECT_EQ(chosenResponse(five, "same"), "4\r\n");
    EXPECT_EQ(randomState(), afterFourDraws) << "one draw per k = 1..4";

    // Two candidates: 41%2=1 keeps the order, 18467%2=1 keeps it, 6334%2=0 swaps.
    const Bot two = tiedBot(2);
    setRandomState(1);
    EXPECT_EQ(chosenResponse(two, "same"), "0\r\n");
    // No reset between calls, so the three one-draw shuffles use 41, 18467 and 6334 in turn.
    EXPECT_EQ(chosenResponse(two, "same"), "0\r\n");
    EXPECT_EQ(chosenResponse(two, "same"), "1\r\n");
}

// Two runs of the same twenty requests from state 1 must match, so selection depends only on the
// generator state and the stored pairs.
TEST(LearnedReply, SameStateGivesTheSameChoices) {
    Bot bot;
    for (int i = 0; i < 40; ++i) {
        bot.learned().add("hi there", "a" + std::to_string(i) + "\r\n");
        bot.learned().add("there hi", "b" + std::to_string(i) + "\r\n");
    }
    const std::vector<std::string> messages = {"hi there", "there hi", "hi", "there"};
    const auto run = [&] {
        setRandomState(1);
        std::vector<std::string> replies;
        for (int round = 0; round < 5; ++round) {
            for (const std::string& message : messages) {
                replies.push_back(chosenResponse(bot, message));
            }
        }
        return replies;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(run(), first);
    // Equal messages with different responses are all candidates: over 20
    // draws more than one of them comes up.
    std::vector<std::string> distinct(first.begin(), first.end());
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GT(distinct.size(), 1u);
}

// The state that gives `target` after `draws` more draws.
std::uint32_t stateBefore(std::uint32_t target, std::uint32_t draws) {
    const std::uint32_t multiplier = 214013u;
    // Each step doubles the correct low bits: the odd multiplier is its own inverse modulo 8, and
    // five steps take 3 correct bits to 96, past the 32 needed.
    std::uint32_t inverse = multiplier;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - multiplier * inverse;
    }
    for (std::uint32_t i = 0; i < draws; ++i) {
        target = (target - 2531011u) * inverse;
    }
    return target;
}

TEST(LearnedReply, LargeCandidateListsWidenTheDraw) {
    // 32769 candidates: the last draw, at k = 32768, is widened to
    // r * 32768 + 32767 before taking it modulo 32769. A draw of 32767 then
    // gives j = 0 and brings the last candidate to the front (without the
    // widening it would give j = 32767 and leave the front alone).
    const int n = 32769;
    const Bot bot = tiedBot(n);
    // 0x7FFF0000 has bits 16 to 30 set, so the state reached after n - 1 draws, one for each k
    // from 1 to 32768, yields the draw 32767.
    const std::uint32_t start = stateBefore(0x7FFF0000u, n - 1);
    setRandomState(start);
    for (int i = 0; i < n - 2; ++i) {
        drawRandom();
    }
    ASSERT_EQ(drawRandom(), 32767) << "the generator set-up";
    setRandomState(start);
    EXPECT_EQ(chosenResponse(bot, "same"), std::to_string(n - 1) + "\r\n");
}

}  // namespace
