// Whom the responder answers: the ignore list (names normalised, any bytes,
// any length) and the per-contact reply limit within a moving window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reply_gate.h"

namespace {

constexpr std::uint64_t kMinute = 60 * 1000;
using Verdict = ReplyGate::Verdict;

TEST(ReplyGate, IgnoreListMatchesNormalisedNames) {
    struct Case {
        std::string list;
        std::string contact;
        bool ignored;
    };
    const std::vector<Case> cases = {
        {"", "bob", false},
        {"bob", "bob", true},
        {"Bob", "BOB", true},
        {"bob smith", "BobSmith", true},
        {"ann;bob", "bob", true},
        {";;bob;;", "bob", true},
        {"bobby", "bob", false},
        {"bob", "bobby", false},
        {";", "", false},  // empty entries name nobody
        {"\xFF\x01;x", "\xFF\x01", true},
        {std::string("a\0b", 3), std::string("a\0b", 3), true},
        {std::string(100000, 'n') + ";bob", "bob", true},
        {std::string(100000, ';'), "bob", false},
    };
    for (const Case& test : cases) {
        ReplyOptions options;
        options.ignoreContacts = test.list;
        EXPECT_EQ(isIgnoredContact(options, test.contact), test.ignored)
            << "list '" << test.list.substr(0, 40) << "' contact '" << test.contact << "'";
        ReplyGate gate;
        EXPECT_EQ(gate.check(options, test.contact, 0) == Verdict::IgnoredContact, test.ignored)
            << test.contact;
    }
}

// A run of messages: each one checked, and noted as answered when admitted.
struct Step {
    const char* contact;
    std::uint64_t at;
    Verdict expected;
};

void runSteps(const ReplyOptions& options, const std::vector<Step>& steps, const char* name) {
    ReplyGate gate;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Verdict got = gate.check(options, steps[i].contact, steps[i].at);
        EXPECT_EQ(got, steps[i].expected) << name << ", step " << i << " (" << steps[i].contact
                                          << " at " << steps[i].at << " ms)";
        if (got == Verdict::Answer) {
            gate.noteAnswered(options, steps[i].contact, steps[i].at);
        }
    }
}

TEST(ReplyGate, LimitHoldsWithinTheWindowAndFreesAsItMoves) {
    ReplyOptions limit;
    limit.maxRepliesPerContact = 2;
    limit.replyWindowMinutes = 1;
    runSteps(limit,
             {{"bob", 0, Verdict::Answer},
              {"bob", 1000, Verdict::Answer},
              {"bob", 2000, Verdict::LimitReached},
              {"Bob", 59999, Verdict::LimitReached},  // the same contact, normalised
              {"ann", 3000, Verdict::Answer},         // each contact has its own count
              {"bob", kMinute, Verdict::Answer},      // the first answer left the window
              {"bob", kMinute + 500, Verdict::LimitReached},
              {"bob", 10 * kMinute, Verdict::Answer}},
             "2 per minute");

    ReplyOptions unlimited;
    unlimited.maxRepliesPerContact = 0;
    unlimited.replyWindowMinutes = 1;
    std::vector<Step> many;
    for (int i = 0; i < 50; ++i) {
        many.push_back({"bob", static_cast<std::uint64_t>(i), Verdict::Answer});
    }
    runSteps(unlimited, many, "no limit");

    ReplyOptions noWindow;
    noWindow.maxRepliesPerContact = 1;
    noWindow.replyWindowMinutes = 0;
    runSteps(noWindow, {{"bob", 0, Verdict::Answer}, {"bob", 1, Verdict::Answer}}, "no window");

    // A clock that goes back frees the contact instead of silencing it.
    runSteps(limit,
             {{"bob", 5 * kMinute, Verdict::Answer},
              {"bob", 5 * kMinute, Verdict::Answer},
              {"bob", 0, Verdict::Answer}},
             "clock went back");
}

TEST(ReplyGate, ManyContactNamesKeepWorking) {
    ReplyOptions limit;
    limit.maxRepliesPerContact = 1;
    limit.replyWindowMinutes = 1;
    ReplyGate gate;
    for (std::uint64_t i = 0; i < 5000; ++i) {
        const std::string name = "contact" + std::to_string(i) + std::string(i % 7 * 100, 'x');
        ASSERT_EQ(gate.check(limit, name, i * kMinute), Verdict::Answer) << i;
        gate.noteAnswered(limit, name, i * kMinute);
        ASSERT_EQ(gate.check(limit, name, i * kMinute + 1), Verdict::LimitReached) << i;
    }
}

// Once many contacts are tracked the idle ones are forgotten; a contact whose
// latest answer is still in the window is not idle, even when its oldest one
// has left it, and keeps its count.
TEST(ReplyGate, ForgettingIdleContactsKeepsOnesWithARecentAnswer) {
    ReplyOptions limit;
    limit.maxRepliesPerContact = 2;
    limit.replyWindowMinutes = 10;
    const std::uint64_t tenth = kMinute / 10;
    ReplyGate gate;
    gate.noteAnswered(limit, "keep", 0);
    gate.noteAnswered(limit, "keep", 99 * tenth);
    // Enough other contacts at 10.5 minutes that the idle ones are looked for:
    // "keep"'s first answer has left the window, its second has not.
    for (int i = 0; i < 1100; ++i) {
        const std::string name = "other" + std::to_string(i);
        ASSERT_EQ(gate.check(limit, name, 105 * tenth), Verdict::Answer) << name;
        gate.noteAnswered(limit, name, 105 * tenth);
    }
    ASSERT_EQ(gate.check(limit, "keep", 106 * tenth), Verdict::Answer);
    gate.noteAnswered(limit, "keep", 106 * tenth);
    EXPECT_EQ(gate.check(limit, "keep", 107 * tenth), Verdict::LimitReached)
        << "answers at 9.9 and 10.6 minutes fill the limit of 2 in 10 minutes";
}

}  // namespace
