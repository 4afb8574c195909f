/*
 * Checks the rule table: rules are kept by phrase in unsigned byte order, and match walks them in
 * that order and returns the response of the first rule whose mode accepts the message, comparing
 * case-sensitively. The modes test equality, a contained run of bytes, every phrase word or any
 * phrase word as a whole word; a phrase of only blanks and a mode out of range fall back to
 * equality. store, remove and responseFor are pinned for replacement, refusal and absent keys.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bot.h"

namespace {

// mode is a plain int so cases can pass values outside the named modes.
struct Rule {
    std::string phrase;
    std::string response;
    std::int32_t mode;
};

struct MatchCase {
    std::vector<Rule> rules;
    std::string message;
    std::string expected;  // the response, "" for no match
};

// Cases have no names, so a failure lists the message and every rule's phrase and mode.
std::string describe(const MatchCase& c) {
    std::string text = "message '" + c.message + "', rules";
    for (const Rule& rule : c.rules) {
        text += " ['" + rule.phrase + "' mode " + std::to_string(rule.mode) + "]";
    }
    return text;
}

// A refused store fails the case at once, so a wrong match never comes from a missing rule.
// AnyWords matches "How are you" against "how are you" through "are" and "you", while "How" alone
// has no lowercase word to find.
TEST(MatchSetResponse, ModesAndKeyOrder) {
    const std::vector<MatchCase> cases = {
        // Key order decides, whatever the modes.
        {{{"hi", "any", AnyWords}, {"hi there", "exact", ExactPhrase}}, "hi there", "any"},
        {{{"hi there", "exact", ExactPhrase}, {"hi", "exact hi", ExactPhrase}},
         "hi there",
         "exact"},
        // Exact phrase: equality only.
        {{{"hello", "r", ExactPhrase}}, "hello", "r"},
        {{{"hello", "r", ExactPhrase}}, "hello!", ""},
        {{{"hello", "r", ExactPhrase}}, "say hello", ""},
        // Contains phrase: a run of bytes anywhere.
        {{{"hello", "r", ContainsPhrase}}, "say hello", "r"},
        {{{"hello", "r", ContainsPhrase}}, "hello!", "r"},
        {{{"hello", "r", ContainsPhrase}}, "othello", "r"},
        {{{"how are", "r", ContainsPhrase}}, "are how", ""},
        // All words, as whole words, in any order.
        {{{"how are you", "r", AllWords}}, "are you ok? how come", "r"},
        {{{"how are you", "r", AllWords}}, "howdy, are you", ""},
        {{{"how are you", "r", AllWords}}, "how are", ""},
        // Any word.
        {{{"hello world", "r", AnyWords}}, "world peace", "r"},
        {{{"hello world", "r", AnyWords}}, "worldwide", ""},
        // A phrase of blanks has no words: only equality.
        {{{"   ", "r", AllWords}}, "anything", ""},
        {{{"   ", "r", AnyWords}}, "anything", ""},
        {{{"   ", "r", AnyWords}}, "   ", "r"},
        // A mode out of range matches through equality only.
        {{{"hello", "r", 7}}, "hello", "r"},
        {{{"hello", "r", 7}}, "say hello", ""},
        {{{"hello", "r", -1}}, "say hello", ""},
        // Capitals never match the lowered message, except whole words without them.
        {{{"How are you", "r", ExactPhrase}}, "how are you", ""},
        {{{"How are you", "r", ContainsPhrase}}, "how are you", ""},
        {{{"How are you", "r", AllWords}}, "how are you", ""},
        {{{"How are you", "r", AnyWords}}, "how are you", "r"},
        {{{"How", "r", AnyWords}}, "how", ""},
        {{{"how are you", "r", ExactPhrase}}, "how are you", "r"},
        {{{"how are you", "r", AllWords}}, "you are how", "r"},
        // The later rule answers when the earlier one does not match.
        {{{"abc", "first", ExactPhrase}, {"hello", "second", AnyWords}}, "hello you", "second"},
        {{}, "hello", ""},
    };
    for (const MatchCase& c : cases) {
        Bot bot;
        for (const Rule& rule : c.rules) {
            ASSERT_TRUE(bot.rules().store(rule.phrase, rule.response, rule.mode)) << describe(c);
        }
        EXPECT_EQ(bot.rules().match(c.message), c.expected) << describe(c);
    }
}

// Unsigned byte order puts capitals before lowercase, a prefix before its extensions ("h", "hi",
// "hi there"), and a phrase starting with a byte over 127 last, where signed chars would put it
// first.
TEST(SetResponses, KeysInUnsignedByteOrder) {
    Bot bot;
    for (const std::string phrase : {"hi", "\xE9t\xE9", "Hi", "hi there", "h", "zz", "Z"}) {
        ASSERT_TRUE(bot.rules().store(phrase, "r", ExactPhrase)) << phrase;
    }
    std::vector<std::string> keys;
    for (const auto& entry : bot.rules().all()) {
        keys.push_back(entry.first);
        EXPECT_EQ(entry.second.message, entry.first);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"Hi", "Z", "h", "hi", "hi there", "zz", "\xE9t\xE9"}));
}

// All three rules match the first message, and "Hi" answers because it sorts first; the second
// message has no "Hi", so "hi" answers, and the rule on the high byte, sorting last, is never
// reached.
TEST(SetResponses, CapitalsComeFirstInMatching) {
    Bot bot;
    bot.rules().store("Hi", "upper", AnyWords);
    bot.rules().store("hi", "lower", AnyWords);
    bot.rules().store("\xE9", "accent", ContainsPhrase);
    // All three match; "Hi" sorts first, bytes over 127 last.
    EXPECT_EQ(bot.rules().match("Hi hi \xE9"), "upper");
    EXPECT_EQ(bot.rules().match("hi \xE9"), "lower");
}

// Storing an existing phrase swaps its response and mode without adding an entry; an empty phrase
// or response is refused and changes nothing.
TEST(SetResponses, StoreReplacesInPlaceAndRefusesEmptyTexts) {
    Bot bot;
    ASSERT_TRUE(bot.rules().store("hi", "first", ExactPhrase));
    ASSERT_TRUE(bot.rules().store("yo", "other", ExactPhrase));
    EXPECT_TRUE(bot.rules().store("hi", "second", AnyWords));
    EXPECT_EQ(bot.rules().all().size(), 2u);
    const SetResponse rule = bot.rules().responseFor("hi");
    EXPECT_EQ(rule.message, "hi");
    EXPECT_EQ(rule.response, "second");
    EXPECT_EQ(rule.mode, AnyWords);

    EXPECT_FALSE(bot.rules().store("hi", "", ContainsPhrase));
    EXPECT_FALSE(bot.rules().store("", "reply", ContainsPhrase));
    EXPECT_EQ(bot.rules().all().size(), 2u);
    EXPECT_EQ(bot.rules().responseFor("hi").response, "second");
    EXPECT_EQ(bot.rules().responseFor("hi").mode, AnyWords);

    EXPECT_TRUE(bot.rules().store("odd", "kept", 7));
    EXPECT_EQ(bot.rules().responseFor("odd").mode, 7) << "modes out of range are stored unchanged";
}

// remove takes the exact key only: neither another case nor a prefix removes "hi", and removing it
// twice fails.
TEST(SetResponses, RemoveTakesOnlyAnExistingRule) {
    Bot bot;
    bot.rules().store("hi", "hello", ContainsPhrase);
    EXPECT_FALSE(bot.rules().remove("Hi"));
    EXPECT_FALSE(bot.rules().remove("h"));
    EXPECT_EQ(bot.rules().all().size(), 1u);
    EXPECT_TRUE(bot.rules().remove("hi"));
    EXPECT_TRUE(bot.rules().all().empty());
    EXPECT_EQ(bot.rules().match("hi"), "");
    EXPECT_FALSE(bot.rules().remove("hi"));
}

TEST(SetResponses, NoRuleGivesAnEmptyResponseAndExactPhrase) {
    Bot bot;
    bot.rules().store("hi", "hello", AnyWords);
    const SetResponse none = bot.rules().responseFor("nothing");
    EXPECT_EQ(none.response, "");
    EXPECT_EQ(none.mode, ExactPhrase);
}

}  // namespace
