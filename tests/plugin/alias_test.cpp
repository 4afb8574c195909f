// The "/voq" chat alias: the host asks the alias callback for a replacement
// and later hands the replacement text back to be released.
#include <gtest/gtest.h>

#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

using AliasTest = PluginTest;

// Only the exact text "/voq" is replaced, whatever the ASCII case of the event name. A different
// case, a longer or shorter text, an empty one, or a longer event name answers 1 with no
// replacement.
TEST_F(AliasTest, OnlyTheExactAliasGetsAnEmptyReplacement) {
    host::StandInHost& h = startPlugin();
    ASSERT_TRUE(h.hasEditAlias());
    EXPECT_EQ(h.editAliasText().value_or(""), "/voq");
    struct Case {
        const char* typed;
        const char* event;
        bool replaced;
    };
    const Case cases[] = {
        {"/voq", "edit_aliasRequest", true},   {"/voq", "EDIT_ALIASREQUEST", true},
        {"/VOQ", "edit_aliasRequest", false},  {"/voqx", "edit_aliasRequest", false},
        {"/vo", "edit_aliasRequest", false},   {"", "edit_aliasRequest", false},
        {"/voq", "edit_aliasRequestx", false},
    };
    for (const Case& c : cases) {
        const host::AliasResult answer = h.requestEditAlias(c.typed, c.event);
        const std::string what = std::string("'") + c.typed + "' with " + c.event;
        // In these expectations, 0 means a replacement was given and 1 means none was.
        EXPECT_EQ(answer.result, c.replaced ? 0 : 1) << what;
        EXPECT_EQ(answer.replacement != nullptr, c.replaced) << what;
        if (c.replaced) {
            // value_or("x") makes a null text fail here, so the replacement must be a real empty
            // string.
            EXPECT_EQ(answer.replacementText.value_or("x"), "") << what;
            // Each replacement goes back through the free event, which answers 1; without this the
            // ledger check below would find it outstanding.
            EXPECT_EQ(h.freeAlias(answer.replacement, "edit_aliasFree"), 1) << what;
        }
    }
    // Once all cases have run, no alias text may still be held, and none may have been freed
    // wrongly.
    EXPECT_TRUE(h.ledger().outstanding(host::BlockKind::AliasText).empty())
        << h.ledger().describe();
    EXPECT_TRUE(h.ledger().misused().empty()) << h.ledger().describe();
}

TEST_F(AliasTest, TheKeyboardRequestAnswersTheLowerCaseKeyOnly) {
    host::StandInHost& h = startPlugin();
    struct Case {
        char key;
        bool replaced;
    };
    // Only lowercase 's' is answered; uppercase 'S', another letter and the NUL key answer 1.
    for (const Case c : {Case{'s', true}, Case{'S', false}, Case{'t', false}, Case{'\0', false}}) {
        const host::AliasResult answer = h.requestKeyboardAlias(c.key);
        // int() prints the key as a number, so the NUL case reads as 0.
        EXPECT_EQ(answer.result, c.replaced ? 0 : 1) << "key " << int(c.key);
        EXPECT_EQ(answer.replacement != nullptr, c.replaced) << "key " << int(c.key);
        if (c.replaced) {
            EXPECT_EQ(answer.replacementText.value_or("x"), "");
            EXPECT_EQ(h.freeAlias(answer.replacement, "keyboard_aliasFree"), 1);
        }
    }
    EXPECT_TRUE(h.ledger().outstanding(host::BlockKind::AliasText).empty())
        << h.ledger().describe();
}

TEST_F(AliasTest, FreeEventsWithoutATextAndUnknownEventsAnswerOne) {
    host::StandInHost& h = startPlugin();
    // A null text handed back answers 1 for either free event, and so does an unknown event name.
    EXPECT_EQ(h.freeAlias(nullptr, "edit_aliasFree"), 1);
    EXPECT_EQ(h.freeAlias(nullptr, "keyboard_aliasFree"), 1);
    EXPECT_EQ(h.freeAlias(nullptr, "alias_somethingElse"), 1);
}

}  // namespace
}  // namespace plugintest
