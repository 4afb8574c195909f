// The opt-in reply settings: read and written with the settings file (bad
// values read as defaults with a warning), the floor of shared words, answering
// a contact from that contact's own logs only, and the defaults choosing
// exactly as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/bot.h"
#include "settings/settings_file.h"
#include "engine/random.h"
#include "engine/text.h"
#include "platform/files.h"
#include "support/reference_responder.h"
#include "support/temp_folder.h"
#include "support/test_data.h"

namespace {

namespace fs = std::filesystem;

// Each test that loads settings writes or reads a file of this name inside its temporary folder,
// and loadSettings is handed only the folder path.
const char kFileName[] = "tarvolenvoq.ini";

// Flattens all seven reply options into one string, so a single EXPECT_EQ compares them all and a
// failure prints every value. The bool prints as 1 or 0. Warnings are left out and checked on
// their own.
std::string describe(const ReplyOptions& o) {
    return "Selection=" + std::to_string(o.selection) +
           " Min Shared Words=" + std::to_string(o.minSharedWords) +
           " Min Score=" + std::to_string(o.minScore) +
           " Learn Across Contacts=" + std::to_string(o.learnAcrossContacts) +
           " Ignore Contacts=" + o.ignoreContacts +
           " Max Replies Per Contact=" + std::to_string(o.maxRepliesPerContact) +
           " Reply Window=" + std::to_string(o.replyWindowMinutes);
}

// Each call gets a fresh temporary folder and a fresh Bot, and the section header is prepended, so
// a case supplies only its key lines. The options are returned by value, so nothing refers to the
// folder or Bot after they are destroyed.
ReplyOptions loadedOptions(const std::string& mainSection) {
    TempFolder folder;
    folder.writeFile(kFileName, "[Tarvolen]\r\n" + mainSection);
    Bot bot;
    loadSettings(bot, folder.path());
    return bot.settings().replyOptions;
}

// A good value changes only its own key with no warning. A bad one leaves every option at its
// default and adds a warning. For example, "Selection=3" is outside 0..2, so it reads as the
// default and warns, while "Selection=0" matches the default but is valid and stays silent.
TEST(ReplyOptionsFile, ReadsEachKeyAndTurnsBadValuesIntoDefaults) {
    struct Case {
        const char* line;
        std::string expected;  // describe() of the options read
        bool warns;
    };
    const ReplyOptions defaults;
    // Copies the defaults and applies one change, so each expectation differs from the defaults in
    // exactly the key under test.
    auto with = [&](auto change) {
        ReplyOptions o = defaults;
        change(o);
        return describe(o);
    };
    // The bounds are shown by neighbouring cases: Min Score 100 is accepted and 101 is not.
    // Negative numbers, fractions, words, trailing characters such as "1x" and numbers too large
    // for the field all fall back.
    const std::vector<Case> cases = {
        {"", describe(defaults), false},
        {"Selection=1\r\n", with([](ReplyOptions& o) { o.selection = 1; }), false},
        {"Selection=0\r\n", describe(defaults), false},
        {"Selection=2\r\n", with([](ReplyOptions& o) { o.selection = 2; }), false},
        {"Selection=3\r\n", describe(defaults), true},
        {"Selection=-1\r\n", describe(defaults), true},
        {"Selection=tfidf\r\n", describe(defaults), true},
        {"Selection=1x\r\n", describe(defaults), true},
        {"Min Shared Words=2\r\n", with([](ReplyOptions& o) { o.minSharedWords = 2; }), false},
        {"Min Shared Words=99999999999999999999\r\n", describe(defaults), true},
        {"Min Score=35\r\n", with([](ReplyOptions& o) { o.minScore = 35; }), false},
        {"Min Score=100\r\n", with([](ReplyOptions& o) { o.minScore = 100; }), false},
        {"Min Score=101\r\n", describe(defaults), true},
        {"Min Score=-5\r\n", describe(defaults), true},
        {"Min Score=0.5\r\n", describe(defaults), true},
        {"Min Score=high\r\n", describe(defaults), true},
        {"Learn Across Contacts=0\r\n",
         with([](ReplyOptions& o) { o.learnAcrossContacts = false; }), false},
        {"Learn Across Contacts=1\r\n", describe(defaults), false},
        {"Learn Across Contacts=yes\r\n", describe(defaults), true},
        {"Ignore Contacts=bob;Ann Lee\r\n",
         with([](ReplyOptions& o) { o.ignoreContacts = "bob;Ann Lee"; }), false},
        {"Max Replies Per Contact=3\r\n", with([](ReplyOptions& o) { o.maxRepliesPerContact = 3; }),
         false},
        {"Max Replies Per Contact=3.5\r\n", describe(defaults), true},
        {"Reply Window=60\r\n", with([](ReplyOptions& o) { o.replyWindowMinutes = 60; }), false},
        {"Reply Window=999999999\r\n", describe(defaults), true},
    };
    for (const Case& test : cases) {
        const ReplyOptions read = loadedOptions(test.line);
        EXPECT_EQ(describe(read), test.expected) << test.line;
        // Only whether some warning was recorded is checked, not its wording or count.
        EXPECT_EQ(!read.warnings.empty(), test.warns) << test.line;
    }
}

TEST(ReplyOptionsFile, DefaultsAddNoKeyAndOthersFollowTheExistingKeysInOrder) {
    TempFolder folder;
    Bot plain;
    loadSettings(plain, folder.path());
    // Saving a Bot loaded from an empty folder must write none of the seven reply keys, so
    // settings files of users who never touch these options are unchanged.
    saveSettings(plain);
    const std::string path = folder.path() + "/" + kFileName;
    std::string saved;
    ASSERT_TRUE(platform::readFile(path, saved));
    for (const char* key : {"Selection", "Min Shared Words", "Min Score", "Learn Across Contacts",
                            "Ignore Contacts", "Max Replies Per Contact", "Reply Window"}) {
        EXPECT_EQ(saved.find(key), std::string::npos) << key << " in\n" << saved;
    }

    // Every field is set away from its default, so each key is expected in the saved file.
    ReplyOptions options;
    options.selection = 2;
    options.minSharedWords = 2;
    options.minScore = 40;
    options.learnAcrossContacts = false;
    options.ignoreContacts = "bob;ann";
    options.maxRepliesPerContact = 3;
    options.replyWindowMinutes = 30;
    plain.settings().replyOptions = options;
    saveSettings(plain);
    ASSERT_TRUE(platform::readFile(path, saved));
    // The existing "Folder=" line anchors the order. Each reply key must appear after it and after
    // the key before it, and `last` moves forward on each match.
    std::size_t last = saved.find("Folder=");
    ASSERT_NE(last, std::string::npos) << saved;
    for (const char* line :
         {"Selection=2", "Min Shared Words=2", "Min Score=40", "Learn Across Contacts=0",
          "Ignore Contacts=bob;ann", "Max Replies Per Contact=3", "Reply Window=30"}) {
        const std::size_t at = saved.find(line);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << saved;
        EXPECT_GT(at, last) << line << " out of order in\n" << saved;
        last = at;
    }
    // A fresh Bot reading the saved file must get back exactly the options that were saved.
    Bot again;
    loadSettings(again, folder.path());
    EXPECT_EQ(describe(again.settings().replyOptions), describe(options));
}

// A Bot that learned from `folder` with learned replies on.
void loadLogs(Bot& bot, const std::string& folder, const ReplyOptions& options) {
    // The reply options are set before the logs are loaded, so learning already runs under them.
    bot.settings().logFolders = folder;
    bot.settings().useLogs = true;
    bot.settings().replyOptions = options;
    bot.learned().loadLogs(bot.settings().logFolders);
}

// Builds a semicolon-separated folder list: the English corpus plus each subfolder of irc-ubuntu.
// Plain files directly inside irc-ubuntu are skipped, and a trailing semicolon is left on the
// list.
std::string allData() {
    const std::string data = testDataDir();
    std::string list = data + "/corpus-english;";
    for (const auto& entry : fs::directory_iterator(data + "/irc-ubuntu")) {
        if (entry.is_directory()) {
            list += entry.path().string() + ";";
        }
    }
    return list;
}

TEST(MinSharedWords, AMessageSharingTooFewWordsGetsNoLearnedReply) {
    struct Case {
        const char* message;
        std::uint32_t floor;
        bool answered;
    };
    // Floor 0 keeps the original rule, which answers even "xyzzy plugh". Floor 1 refuses it, and
    // refuses the empty message. A floor of 1000 exceeds any count of shared words, so even the
    // chat-like line gets nothing.
    const std::vector<Case> cases = {
        {"xyzzy plugh", 0, true},  // the original rule answers anything of some length
        {"xyzzy plugh", 1, false},
        {"", 1, false},
        {"my wifi doesn't work after the upgrade", 1, true},
        {"my wifi doesn't work after the upgrade", 1000, false},
    };
    for (const Case& test : cases) {
        ReplyOptions options;
        options.minSharedWords = test.floor;
        Bot bot;
        // Every case reloads all the logs into a new Bot, so no case depends on state left by
        // another.
        loadLogs(bot, allData(), options);
        const auto replies = bot.decide("friend", test.message).texts();
        EXPECT_EQ(!replies.empty(), test.answered)
            << "'" << test.message << "' Min Shared Words=" << test.floor;
        const LearnedChoice choice = bot.chooseLearned("friend", test.message);
        // When candidates existed but no reply came, the refusal must be blamed on the floor, with
        // the shared-word count below it. Without candidates the outcome is not checked.
        if (!test.answered && !choice.candidates.empty()) {
            EXPECT_EQ(choice.outcome, LearnedChoice::Outcome::TooFewSharedWords) << test.message;
            EXPECT_LT(choice.sharedWords, test.floor) << test.message;
        }
    }
}

// A floor of 5 would refuse both messages as learned replies. The stored rule and the trigger word
// must still answer.
TEST(MinSharedWords, TriggerWordsAndRulesAreNotHeldBack) {
    ReplyOptions options;
    options.minSharedWords = 5;
    Bot bot;
    loadLogs(bot, allData(), options);
    bot.settings().useSetResponses = true;
    ASSERT_TRUE(bot.rules().store("xyzzy", "nothing happens", AnyWords));
    EXPECT_EQ(bot.decide("friend", "xyzzy plugh").texts(),
              std::vector<std::string>{"nothing happens"});
    EXPECT_EQ(bot.decide("friend", "quentarlow").texts(),
              std::vector<std::string>{"yorl is a wicked genius"});
}

// Each file's responses, by the contact that file is named after.
std::set<std::string> responsesOf(const Bot& bot, const std::string& contact) {
    // Compares source names exactly, so the contact must be given in the same form that source()
    // returns.
    std::set<std::string> own;
    for (std::size_t i = 0; i < bot.learned().pairs().size(); ++i) {
        if (bot.learned().source(i) == contact) {
            own.insert(std::string(bot.learned().pairs()[i].response));
        }
    }
    return own;
}

TEST(LearnAcrossContacts, AContactIsAnsweredOnlyFromItsOwnLog) {
    // Each of the three selection modes must keep replies within the asking contact's own log.
    for (std::uint32_t selection : {0u, 1u, 2u}) {
        ReplyOptions options;
        options.learnAcrossContacts = false;
        options.selection = selection;
        Bot bot;
        loadLogs(bot, testDataDir() + "/corpus-english", options);
        // With a single log file, a reply taken from another contact could never be observed.
        ASSERT_GT(bot.learned().files().size(), 1u);
        // Every contact asks what every other contact said: a reply must
        // always be one of the asking contact's own logged answers.
        std::size_t answered = 0;
        for (const LearnedFile& file : bot.learned().files()) {
            const std::set<std::string> own = responsesOf(bot, file.contact);
            // Every seventh stored message is asked by each contact, mixing its own lines with
            // other contacts' lines.
            for (std::size_t i = 0; i < bot.learned().pairs().size(); i += 7) {
                const std::string message = std::string(bot.learned().pairs()[i].message);
                std::string expected;
                // The reply lines are rejoined with "\r\n" so they match the form of a stored
                // response.
                for (const std::string& line : bot.decide(file.contact, message).texts()) {
                    expected += line + "\r\n";
                }
                if (expected.empty()) {
                    continue;
                }
                ++answered;
                EXPECT_TRUE(own.count(expected))
                    << file.contact << " got another contact's line for '" << message
                    << "': " << expected << " (Selection=" << selection << ")";
            }
        }
        // At least one full pass of every seventh message must be answered, so the check cannot
        // pass by answering nothing.
        EXPECT_GT(answered, bot.learned().pairs().size() / 7) << "Selection=" << selection;
        // A contact with no log of its own gets no learned reply at all when learning across
        // contacts is off.
        EXPECT_TRUE(bot.decide("nobody-with-a-log", "hello there").texts().empty());
    }
}

TEST(LearnAcrossContacts, NamesCompareAsTheContactTableNormalisesThem) {
    struct Case {
        const char* fileName;
        const char* contact;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"Bob Smith.log", "bob smith", true},
        {"Bob Smith.log", "BOBSMITH", true},
        {"Bob Smith.log", "bob_smith", false},
        // File names beyond ASCII are spelt by the system's code page, which differs
        // between the native and the Windows builds: ASCII names only here.
    };
    for (const Case& test : cases) {
        TempFolder folder;
        const std::string speaker = fs::path(test.fileName).stem().string();
        folder.writeFile(std::string("logs/") + test.fileName,
                         speaker + ": hello there\nme: hi you\n" + speaker + ": bye\n");
        // A second log holds the same message with a different answer, so a match on the wrong
        // contact shows up as "not for you".
        folder.writeFile("logs/other.log", "other: hello there\nme: not for you\nother: bye\n");
        ReplyOptions options;
        options.learnAcrossContacts = false;
        Bot bot;
        loadLogs(bot, folder.path() + "/logs", options);
        // The contact is normalised the same way the contact table does it. "bob smith" and
        // "BOBSMITH" reach "Bob Smith", but "bob_smith" does not.
        const auto replies = bot.decide(normalizeName(test.contact), "hello there").texts();
        EXPECT_EQ(replies.empty(), !test.answered) << test.fileName << " / " << test.contact;
        if (!replies.empty()) {
            EXPECT_EQ(replies, std::vector<std::string>{"hi you"}) << test.fileName;
        }
    }
}

// The composition with every default chooses as the plain scan does, with the
// same draws, so the new path costs today's users nothing.
TEST(ReplyOptionsDefaults, ReplyAndDrawsStayAsTheOriginalRule) {
    Bot bot;
    loadLogs(bot, testDataDir() + "/corpus-english", ReplyOptions{});
    // The reference scan works on its own copies of the pairs, so it shares no storage with the
    // Bot.
    const std::vector<reference::Pair> pairs = reference::copiesOf(bot.learned().pairs());
    // Both sides start from seed 99. Matching states after each reply show that the same number of
    // draws was taken, not just that the same reply came out.
    setRandomState(99);
    reference::Generator generator{randomState()};
    // Sampling every 23rd pair keeps the test short while still covering messages across the whole
    // corpus.
    for (std::size_t i = 0; i < pairs.size(); i += 23) {
        std::string message = pairs[i].message;
        // Lower-cased, as the composition's cleaning lowers incoming messages.
        toLowerAscii(message);
        std::string got;
        for (const std::string& line : bot.decide("friend", message).texts()) {
            got += line + "\r\n";
        }
        ASSERT_EQ(got, reference::learnedReply(pairs, message, generator)) << message;
        ASSERT_EQ(randomState(), generator.state) << message;
    }
}

}  // namespace
