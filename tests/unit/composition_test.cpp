/*
 * Checks how Bot builds its replies: splitLines cuts text into lines at CRLF, and decide picks
 * among built-in trigger words, stored rules and replies learned from logs. Each test makes a
 * fresh Bot, turns sources on through settings(), fills rules() or learned(), and reads the reply
 * lines through texts(). The expected results show triggers answering first, then rules, then the
 * logs. %n is replaced only in rule responses, and the prepend and append text wrap the reply
 * lines, though not the /me or empty lines in the case shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bot.h"
#include "engine/composition.h"
#include "engine/maker.h"
#include "engine/random.h"

namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
    std::string text;
    Lines lines;
};

// Every case starts from a non-empty vector, which shows that splitLines replaces its contents. A
// trailing CRLF adds no empty last line, a lone CR or LF never cuts, and empty text gives no lines
// at all.
TEST(SplitLines, CutsAtEveryCrLfOnly) {
    const std::vector<SplitCase> cases = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a"}},
        {"\r\na", {"", "a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\rb\nc", {"a\rb\nc"}},
        {"a\n\r\nb\r", {"a\n", "b\r"}},
    };
    for (const SplitCase& c : cases) {
        Lines lines = {"stale"};
        splitLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << "text '" << c.text << "'";
    }
}

struct TriggerCase {
    std::string message;
    Lines replies;
};

// Tags are dropped and case ignored, and then the whole message must equal a trigger word.
// Punctuation, a second word or a leading space gives no reply, because a default Bot has rules
// and logs both off.
TEST(Respond, TriggerWordsAnswerWhateverTheSwitches) {
    const std::string first = std::string("hey, check out ") + maker::kWebHost;
    const std::vector<TriggerCase> cases = {
        {"tarvolen", {first}},
        {"TARVOLEN", {first}},
        {"<b>tarvolen</b>", {first}},
        {"quentarlow", {"yorl is a wicked genius"}},
        {"TarvolenVOQ", {maker::kPluginPage}},
        {"tarvolen!", {}},
        {"tarvolen voq", {}},
        {" tarvolen", {}},
    };
    for (const TriggerCase& c : cases) {
        const Bot bot;  // both sources of replies off
        EXPECT_EQ(bot.decide("pal", c.message).texts(), c.replies)
            << "message '" << c.message << "'";
    }
}

// A rule stored for the very same text does not win over the trigger, but the trigger reply still
// gets the prepend and append text.
TEST(Respond, TriggersComeBeforeRulesAndAreDecorated) {
    Bot bot;
    bot.settings().useSetResponses = true;
    bot.rules().store("quentarlow", "rule", ExactPhrase);
    bot.settings().prependText = "[";
    bot.settings().appendText = "]";
    EXPECT_EQ(bot.decide("pal", "quentarlow").texts(), Lines{"[yorl is a wicked genius]"});
}

TEST(Respond, SetResponseWithNameAndDecoration) {
    Bot bot;
    bot.settings().useSetResponses = true;
    bot.settings().useLogs = true;
    bot.learned().add("hello", "learned\r\n");
    bot.rules().store("hello", "Hi %n\r\n/me waves\r\n\r\nHow are you?", AnyWords);
    bot.settings().prependText = "<< ";
    bot.settings().appendText = " >>";
    // The rule wins over the learned reply, %n becomes the contact name, and the tags and capitals
    // in the message do not stop the AnyWords match. The /me line and the empty line come out
    // without decoration.
    EXPECT_EQ(bot.decide("pal42", "<i>HELLO</i> there").texts(),
              (Lines{"<< Hi pal42 >>", "/me waves", "", "<< How are you? >>"}));
}

struct RuleCase {
    const char* what;
    std::string response;
    std::string contact;
    std::string prependText;
    Lines replies;
};

// The name goes in first and the decoration after, so a %n in prependText stays literal and a name
// that contains %n is not expanded again. A CRLF inside the decoration does not split the message,
// while the response's own CRLF makes two messages, each decorated.
TEST(Respond, RuleResponsesGetTheNameThenTheirDecoration) {
    const std::vector<RuleCase> cases = {
        {"the name goes in the response only", "to %n", "pal", "%n: ", {"%n: to pal"}},
        {"a name holding the placeholder ends", "hi %n and %n", "%n", "", {"hi %n and %n"}},
        {"a name around the placeholder", "hi %n and %n", "a%nb", "", {"hi a%nb and a%nb"}},
        {"a line break in the decoration stays in each message",
         "a\r\nb",
         "pal",
         "x\r\n",
         {"x\r\na", "x\r\nb"}},
    };
    for (const RuleCase& c : cases) {
        Bot bot;
        bot.settings().useSetResponses = true;
        bot.rules().store("hi", c.response, ExactPhrase);
        bot.settings().prependText = c.prependText;
        EXPECT_EQ(bot.decide(c.contact, "hi").texts(), c.replies) << c.what;
    }
}

TEST(Respond, LearnedRepliesKeepThePlaceholder) {
    Bot bot;
    bot.settings().useLogs = true;
    bot.learned().add("learned", "to %n\r\n");
    // Learned replies skip the name step, so %n survives, and the trailing CRLF yields no empty
    // last line.
    EXPECT_EQ(bot.decide("pal", "learned").texts(), Lines{"to %n"});
}

struct SourceCase {
    const char* what;
    bool useSetResponses;
    bool useLogs;
    std::string message;
    Lines replies;
};

TEST(Respond, SourcesInOrder) {
    const std::vector<SourceCase> cases = {
        {"a matching rule answers, the logs are not asked", true, true, "hello", {"rule"}},
        {"no rule matches: the logs answer", true, true, "good bye", {"see you", "soon"}},
        {"rules off: the logs answer", false, true, "hello", {"learned hello"}},
        {"both off: nothing", false, false, "hello", {}},
        {"logs off, no rule: nothing", true, false, "good bye", {}},
        {"only tags: nothing", true, true, "<br>", {}},
        {"capitals are lowered before matching", true, true, "HELLO", {"rule"}},
    };
    for (const SourceCase& c : cases) {
        Bot bot;
        bot.settings().useSetResponses = c.useSetResponses;
        bot.settings().useLogs = c.useLogs;
        bot.rules().store("hello", "rule", ExactPhrase);
        bot.learned().add("hello", "learned hello\r\n");
        bot.learned().add("good bye", "see you\r\nsoon\r\n");
        // Reseeding before each decide makes any random pick among learned replies repeat the same
        // way in every case.
        setRandomState(1);
        EXPECT_EQ(bot.decide("pal", c.message).texts(), c.replies) << c.what;
    }
}

}  // namespace
