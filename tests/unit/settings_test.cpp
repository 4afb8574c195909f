// The settings file on real files: its defaults, parsing, escaping, the rule
// list, the saved layout, and a save that cannot lose the previous file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bot.h"
#include "settings/settings_file.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/profile_text.h"
#include "support/temp_folder.h"
#include "support/visible.h"

namespace {

const char kFileName[] = "tarvolenvoq.ini";

std::string fileBytes(const std::string& path) {
    std::string contents;
    platform::readFile(path, contents);
    return contents;
}

// A Bot loaded from a folder whose settings file holds `contents`.
struct Loaded {
    explicit Loaded(const std::string& contents) {
        folder.writeFile(kFileName, contents);
        loadSettings(bot, folder.path());
    }
    TempFolder folder;
    Bot bot;
};

std::string describeRules(const Bot& bot) {
    std::string text;
    for (const auto& [key, rule] : bot.rules().all()) {
        text += "{" + key + "|" + rule.message + "|" + rule.response + "|" +
                std::to_string(rule.mode) + "}";
    }
    return text;
}

TEST(Settings, MissingFileGivesTheDefaults) {
    TempFolder folder;
    Bot bot;
    loadSettings(bot, folder.path());
    EXPECT_FALSE(bot.settings().useLogs);
    EXPECT_FALSE(bot.settings().useSetResponses);
    EXPECT_FALSE(bot.settings().loadOnStart);
    EXPECT_EQ(bot.settings().prependText, "");
    EXPECT_EQ(bot.settings().appendText, "");
    EXPECT_EQ(bot.responseCount(), 0);
    EXPECT_EQ(bot.curseCount(), 0);
    EXPECT_EQ(bot.settings().replyDelay, 2000u);
    EXPECT_EQ(bot.settings().logFolders, "0");
    EXPECT_TRUE(bot.rules().all().empty());
    EXPECT_EQ(bot.settings().filePath, folder.path() + "\\tarvolenvoq.ini");
}

TEST(Settings, ParsesSwitchesAndNumbers) {
    struct Case {
        const char* key;
        const char* value;  // nullptr: no such line
        std::string expected;
    };
    const Case cases[] = {
        {"Use Logs", "1", "1"},
        {"Use Logs", "01", "0"},
        {"Use Logs", "yes", "0"},
        {"Use Logs", "", "0"},
        {"Use Logs", "2", "0"},
        {"Load On Start", "1", "1"},
        {"Use Set Responses", "1", "1"},
        {"Delay", "abc", "5000"},
        {"Delay", "250ms", "250"},
        {"Delay", nullptr, "2000"},
        {"Delay", "", "5000"},
        {"Delay", "\t 42", "42"},
        {"Delay", "+7", "7"},
        {"Delay", "-5", "5000"},
        {"Delay", "0", "0"},
        {"Delay", "4294967295", "4294967295"},
        {"Delay", "99999999999", "4294967295"},
        {"Response Count", "12abc", "12"},
        {"Response Count", "-12", "-12"},
        {"Response Count", "abc", "0"},
        {"Response Count", "- 3", "0"},
        {"Response Count", "99999999999", "2147483647"},
        {"Curse Count", "-99999999999", "-2147483648"},
        {"Curse Count", "007", "7"},
    };
    for (const Case& c : cases) {
        std::string file = "[Tarvolen]\r\n";
        if (c.value) {
            file += std::string(c.key) + "=" + c.value + "\r\n";
        }
        Loaded loaded(file);
        const Bot& bot = loaded.bot;
        const std::string key = c.key;
        std::string got;
        if (key == "Use Logs") {
            got = bot.settings().useLogs ? "1" : "0";
        }
        if (key == "Load On Start") {
            got = bot.settings().loadOnStart ? "1" : "0";
        }
        if (key == "Use Set Responses") {
            got = bot.settings().useSetResponses ? "1" : "0";
        }
        if (key == "Delay") {
            got = std::to_string(bot.settings().replyDelay);
        }
        if (key == "Response Count") {
            got = std::to_string(bot.responseCount());
        }
        if (key == "Curse Count") {
            got = std::to_string(bot.curseCount());
        }
        EXPECT_EQ(got, c.expected) << c.key << "=" << (c.value ? c.value : "(missing)");
    }
}

TEST(Settings, UnescapesLineBreaksOfTextsButNotFolders) {
    Loaded loaded(
        "[Tarvolen]\r\nPrepend Text=Hi\\r\\n\r\nAppend Text=a\\r\\nb\\n\\r\r\nFolder=C:\\r\\n\r\n");
    EXPECT_EQ(loaded.bot.settings().prependText, "Hi\r\n");
    EXPECT_EQ(loaded.bot.settings().appendText, "a\r\nb\\n\\r");
    EXPECT_EQ(loaded.bot.settings().logFolders, "C:\\r\\n");
}

// Values are read whole, however long: a value cut where a buffer ended would
// be written back cut at the next save, and what lay past the cut lost.
TEST(Settings, ReadsLongValuesWholeAndSavesThemBackUnchanged) {
    struct Case {
        const char* name;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"at the old buffer", 2047}, {"one past it", 2048},  {"folder list of 71", 2799},
        {"4,000 bytes", 4000},       {"quoted, long", 5000},
    };
    for (const Case& c : cases) {
        std::string value;
        for (std::size_t i = 0; value.size() < c.length; ++i) {
            value += static_cast<char>('a' + i % 26);
        }
        value.resize(c.length);
        const bool quoted = std::string(c.name).find("quoted") != std::string::npos;
        const std::string text = quoted ? " " + value + " " : value;
        const std::string written = quoted ? "\"" + text + "\"" : text;
        const std::string file = "[Tarvolen]\r\nAppend Text=" + written +
                                 "\r\nPrepend Text=" + written + "\r\nFolder=" + written +
                                 "\r\n[Set Responses]\r\nmessage0=" + written +
                                 "\r\nresponse0=" + written + "\r\nexact0=1\r\n";
        Loaded loaded(file);
        const BotSettings& settings = loaded.bot.settings();
        EXPECT_EQ(settings.logFolders, text) << c.name;
        EXPECT_EQ(settings.appendText, text) << c.name;
        EXPECT_EQ(settings.prependText, text) << c.name;
        ASSERT_EQ(loaded.bot.rules().all().size(), 1u) << c.name;
        EXPECT_EQ(loaded.bot.rules().all().begin()->first, text) << c.name;
        EXPECT_EQ(loaded.bot.rules().all().begin()->second.response, text) << c.name;
        saveSettings(loaded.bot);
        const std::string saved = fileBytes(settings.filePath);
        for (const char* key :
             {"Append Text=", "Prepend Text=", "Folder=", "message0=", "response0="}) {
            EXPECT_NE(saved.find("\n" + std::string(key) + written + "\r\n"), std::string::npos)
                << c.name << ": " << key;
        }
    }
}

// A value the save writes unchanged keeps the form its line had: blanks the
// read dropped stay in the file (the user can still quote them), and so do
// quotes and spacing that read as the same value. A value that changed, or
// whose line reads as another value, is written in the save's own form.
TEST(Settings, UnchangedValueKeepsItsLine) {
    struct Case {
        const char* name;
        std::string line;   // under [Tarvolen], or the rule's lines
        std::string saved;  // the line the save writes
        bool edit;          // the Bot's suffix is set to "~you" before the save
    };
    const std::vector<Case> cases = {
        {"suffix with a blank the read drops", "Append Text= ~me", "Append Text= ~me", false},
        {"suffix with blanks at both ends", "Append Text= ~me \t", "Append Text= ~me \t", false},
        {"suffix quoted needlessly", "Append Text=\"~me\"", "Append Text=\"~me\"", false},
        {"suffix the user changed", "Append Text= ~me", "Append Text=~you", true},
        {"number with a blank", "Delay= 250", "Delay= 250", false},
        {"number that reads otherwise", "Delay=250ms", "Delay=250", false},
        {"switch that reads as off", "Use Logs=yes", "Use Logs=0", false},
        {"response with a blank", "response0= ok ", "response0= ok ", false},
    };
    for (const Case& c : cases) {
        const bool rule = c.line.rfind("response0", 0) == 0;
        const std::string file =
            rule ? "[Tarvolen]\r\n[Set Responses]\r\nmessage0=hi\r\n" + c.line + "\r\n"
                 : "[Tarvolen]\r\n" + c.line + "\r\n";
        Loaded loaded(file);
        if (c.edit) {
            loaded.bot.settings().appendText = "~you";
        }
        saveSettings(loaded.bot);
        const std::string saved = fileBytes(loaded.bot.settings().filePath);
        EXPECT_NE(saved.find("\n" + c.saved + "\r\n"), std::string::npos) << c.name << ":\n"
                                                                          << saved;
        Bot again;
        loadSettings(again, loaded.folder.path());
        EXPECT_EQ(again.settings().appendText, loaded.bot.settings().appendText) << c.name;
        EXPECT_EQ(describeRules(again), describeRules(loaded.bot)) << c.name;
        EXPECT_EQ(again.settings().replyDelay, loaded.bot.settings().replyDelay) << c.name;
    }
}

TEST(Settings, LoadsRulesUpToTheFirstMissingOrEmptyMessage) {
    const struct {
        const char* what;
        std::string rules;
        std::string expected;
    } cases[] = {
        {"gap after message1",
         "message0=a\r\nresponse0=ra\r\nexact0=1\r\nmessage1=b\r\nresponse1=rb\r\n"
         "message3=d\r\nresponse3=rd\r\n",
         "{a|a|ra|1}{b|b|rb|0}"},
        {"empty message1",
         "message0=a\r\nresponse0=ra\r\nmessage1=\r\nresponse1=rb\r\nmessage2=c\r\n", "{a|a|ra|0}"},
        {"same message twice: the later wins",
         "message0=x\r\nresponse0=first\r\nexact0=2\r\nmessage1=x\r\nresponse1=second\r\nexact1="
         "3\r\n",
         "{x|x|second|3}"},
        {"no checks: empty response, any mode, bad mode",
         "message0=a\r\nexact0=7\r\nmessage1=b\r\nresponse1=r\\r\\nr\r\nexact1=any\r\n"
         "message2=c\r\nresponse2=r\r\nexact2=-1\r\n",
         "{a|a||7}{b|b|r\r\nr|0}{c|c|r|-1}"},
        {"message not unescaped", "message0=a\\r\\nb\r\nresponse0=r\r\n",
         "{a\\r\\nb|a\\r\\nb|r|0}"},
        {"no message0", "message1=a\r\nresponse1=r\r\n", ""},
    };
    for (const auto& c : cases) {
        Loaded loaded("[Set Responses]\r\n" + c.rules);
        EXPECT_EQ(describeRules(loaded.bot), c.expected) << c.what << ": " << c.rules;
    }
}

const char kFullFile[] =
    "[Tarvolen]\r\n"
    "Use Logs=1\r\n"
    "Load On Start=1\r\n"
    "Use Set Responses=1\r\n"
    "Response Count=-7\r\n"
    "Append Text=:)\\r\\nbye\r\n"
    "Prepend Text=Hi\\r\\n\r\n"
    "Curse Count=-2147483648\r\n"
    "Delay=250\r\n"
    "Folder=C:\\logs\\a;D:\\b c\r\n"
    "[Set Responses]\r\n"
    "message0=a=b\r\n"
    "response0=x=y\\r\\nline two\r\n"
    "exact0=7\r\n"
    "message1=hello there\r\n"
    "response1=hi %n\r\n"
    "exact1=3\r\n"
    "message2=z\r\n"
    "response2=\r\n"
    "exact2=-4\r\n";

void expectSameSettings(const Bot& a, const Bot& b) {
    EXPECT_EQ(a.settings().useLogs, b.settings().useLogs);
    EXPECT_EQ(a.settings().loadOnStart, b.settings().loadOnStart);
    EXPECT_EQ(a.settings().useSetResponses, b.settings().useSetResponses);
    EXPECT_EQ(a.responseCount(), b.responseCount());
    EXPECT_EQ(a.curseCount(), b.curseCount());
    EXPECT_EQ(a.settings().replyDelay, b.settings().replyDelay);
    EXPECT_EQ(a.settings().appendText, b.settings().appendText);
    EXPECT_EQ(a.settings().prependText, b.settings().prependText);
    EXPECT_EQ(a.settings().logFolders, b.settings().logFolders);
    EXPECT_EQ(describeRules(a), describeRules(b));
}

// Every key, in the order a save writes them.
TEST(Settings, SaveWritesEveryKeyInOrderAndLoadsBackUnchanged) {
    Loaded first(kFullFile);
    const Bot& bot = first.bot;
    EXPECT_EQ(bot.responseCount(), -7);
    EXPECT_EQ(bot.curseCount(), -2147483647 - 1);
    EXPECT_EQ(bot.settings().appendText, ":)\r\nbye");
    EXPECT_EQ(bot.settings().prependText, "Hi\r\n");
    EXPECT_EQ(describeRules(bot),
              "{a=b|a=b|x=y\r\nline two|7}{hello there|hello there|hi %n|3}{z|z||-4}");

    saveSettings(first.bot);
    EXPECT_EQ(fileBytes(bot.settings().filePath), kFullFile) << "saved as loaded, key for key";
    std::string leftover;
    EXPECT_FALSE(platform::readFile(bot.settings().filePath + ".new", leftover))
        << "temporary file left";

    Bot second;
    loadSettings(second, first.folder.path());
    expectSameSettings(second, bot);
}

TEST(Settings, SavesDefaultsAndRulesInKeyOrder) {
    TempFolder folder;
    Bot bot;
    loadSettings(bot, folder.path());
    for (int i = 0; i < 7; ++i) {
        bot.countResponse();
    }
    bot.settings().prependText = "typed \\r\\n here";  // the four characters, typed
    bot.rules().store("b", "rb", 1);
    bot.rules().store("a", "ra\r\n", 0);
    bot.rules().store("c", "rc", 2);
    saveSettings(bot);
    EXPECT_EQ(
        fileBytes(bot.settings().filePath),
        "[Tarvolen]\r\nUse Logs=0\r\nLoad On Start=0\r\nUse Set Responses=0\r\n"
        "Response Count=7\r\nAppend Text=\r\nPrepend Text=typed \\r\\n here\r\nCurse Count=0\r\n"
        "Delay=2000\r\nFolder=0\r\n"
        "[Set Responses]\r\nmessage0=a\r\nresponse0=ra\\r\\n\r\nexact0=0\r\n"
        "message1=b\r\nresponse1=rb\r\nexact1=1\r\nmessage2=c\r\nresponse2=rc\r\nexact2=2\r\n");

    Bot reloaded;
    loadSettings(reloaded, folder.path());
    EXPECT_EQ(reloaded.settings().prependText, "typed \r\n here")
        << "typed escapes come back as a line break";
    EXPECT_EQ(describeRules(reloaded), "{a|a|ra\r\n|0}{b|b|rb|1}{c|c|rc|2}");
}

TEST(Settings, SaveWritesTheFileAfresh) {
    Loaded loaded(
        "[Tarvolen]\r\nUse Logs=1\r\nHand Added=1\r\n[Mine]\r\nx=1\r\n"
        "[Set Responses]\r\nmessage0=a\r\nresponse0=r\r\nmessage1=b\r\nresponse1=r\r\n");
    loaded.bot.rules().remove("b");
    saveSettings(loaded.bot);
    const std::string saved = fileBytes(loaded.bot.settings().filePath);
    EXPECT_EQ(saved.find("Hand Added"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("[Mine]"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("message1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nmessage0=a\r\n"), std::string::npos) << saved;
}

TEST(Settings, NoRulesMeansNoRuleSection) {
    TempFolder folder;
    Bot bot;
    loadSettings(bot, folder.path());
    saveSettings(bot);
    EXPECT_EQ(fileBytes(bot.settings().filePath).find("Set Responses]"), std::string::npos);
}

// A rule comes back from a save and a load exactly as it was typed: blanks and
// quotes at either end included. Only line breaks change, in the documented
// way: a lone CR or LF in a response becomes CR LF, and a line break in a
// phrase becomes one blank.
TEST(Settings, RoundTripOfAwkwardRuleTexts) {
    const struct {
        std::string message;
        std::string response;
        std::string messageBack;
        std::string responseBack;
    } cases[] = {
        {"a=b", "c=d", "a=b", "c=d"},
        {";not a comment", "[not a section]", ";not a comment", "[not a section]"},
        {"two  blanks inside", "tab\there", "two  blanks inside", "tab\there"},
        {"  leading", "trailing  ", "  leading", "trailing  "},
        {"  spaced  ", "see you ", "  spaced  ", "see you "},
        {"\"quoted\"", "'quoted'", "\"quoted\"", "'quoted'"},
        {"\"", "'", "\"", "'"},
        {"\"open", "end\"", "\"open", "end\""},
        {"\" in \"", "\"\"", "\" in \"", "\"\""},
        {"\t\x1a", "\x1a\v\f", "\t\x1a", "\x1a\v\f"},
        {"crlf", "one\r\ntwo\r\n", "crlf", "one\r\ntwo\r\n"},
        {"lone lf", "one\ntwo", "lone lf", "one\r\ntwo"},
        {"lone cr", "one\rtwo\r", "lone cr", "one\r\ntwo\r\n"},
        {"cr cr lf", "a\r\r\nb\n\rc", "cr cr lf", "a\r\n\r\nb\r\n\r\nc"},
        {"line\nbreak", "r", "line break", "r"},
        {"line\r\nbreak\r", "r", "line break ", "r"},
        {"ansi \xE9\xFF", "\x80\x9D", "ansi \xE9\xFF", "\x80\x9D"},
        {" \xA0", "\xA0 ", " \xA0", "\xA0 "},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Bot bot;
        loadSettings(bot, folder.path());
        ASSERT_TRUE(bot.rules().store(c.message, c.response, 1)) << visible(c.message);
        saveSettings(bot);
        Bot back;
        loadSettings(back, folder.path());
        EXPECT_EQ(describeRules(back),
                  "{" + c.messageBack + "|" + c.messageBack + "|" + c.responseBack + "|1}")
            << "[" << visible(c.message) << "] -> [" << visible(c.response) << "]";
    }
}

TEST(Settings, RuleThatReadsBackEmptyDoesNotHideTheRulesAfterIt) {
    // A phrase the file cannot hold as anything but empty (it starts with a
    // NUL, where every profile value ends) would end the list on the next load
    // and lose every rule after it: such a rule is not written. Every other
    // phrase, blanks and quotes only included, comes back.
    const struct {
        std::string phrase;
        std::string rulesBack;
    } cases[] = {
        {std::string("\0x", 2), ""},
        {" ", "{ | |kept|0}"},
        {"\t\x1a ", "{\t\x1a |\t\x1a |kept|0}"},
        {"\"\"", "{\"\"|\"\"|kept|0}"},
        {" '' ", "{ '' | '' |kept|0}"},
        {"\nx", "{ x| x|kept|0}"},
        {"\r", "{ | |kept|0}"},
        {" \"\"\r\nx", "{ \"\" x| \"\" x|kept|0}"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        Bot bot;
        loadSettings(bot, folder.path());
        bot.rules().store(c.phrase, "kept", 0);
        bot.rules().store("a", "ra", 0);
        bot.rules().store("b", "rb", 0);
        saveSettings(bot);
        Bot back;
        loadSettings(back, folder.path());
        EXPECT_EQ(describeRules(back), c.rulesBack + "{a|a|ra|0}{b|b|rb|0}") << visible(c.phrase);
    }
}

TEST(Settings, InterruptedSaveLeavesThePreviousFileWhole) {
    // A crash during a save leaves at most a half-written temporary file beside
    // the settings; the settings themselves are still the previous ones, and the
    // next save does not pick up the leftover's keys.
    Loaded loaded("[Tarvolen]\r\nUse Logs=1\r\nDelay=300\r\n");
    const std::string path = loaded.bot.settings().filePath;
    const std::string previous = fileBytes(path);
    loaded.folder.writeFile(std::string(kFileName) + ".new",
                            "[Tarvolen]\r\nUse Logs=0\r\nLeftover=1\r\n[Set Res");

    Bot afterCrash;
    loadSettings(afterCrash, loaded.folder.path());
    EXPECT_TRUE(afterCrash.settings().useLogs);
    EXPECT_EQ(afterCrash.settings().replyDelay, 300u);
    EXPECT_EQ(fileBytes(path), previous);

    saveSettings(afterCrash);
    const std::string saved = fileBytes(path);
    EXPECT_EQ(saved.find("Leftover"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Delay=300\r\n"), std::string::npos) << saved;
}

TEST(Settings, UnwritableTemporaryFileLeavesTheOldFileUntouched) {
    Loaded loaded("[Tarvolen]\r\nUse Logs=1\r\nMine=kept\r\n");
    const std::string path = loaded.bot.settings().filePath;
    const std::string previous = fileBytes(path);
    loaded.folder.makeFolder(std::string(kFileName) + ".new");  // a folder where the file would go
    loaded.bot.settings().useLogs = false;
    saveSettings(loaded.bot);
    EXPECT_EQ(fileBytes(path), previous);
}

TEST(Settings, StatusText) {
    Bot bot;
    for (int i = 0; i < 12; ++i) {
        bot.learned().add("m", "r\r\n");
    }
    EXPECT_EQ(bot.statusText(),
              "The VOQ database contains 12 responses.\nThe bot has responded 0 times.");
    Loaded loaded("[Tarvolen]\r\nResponse Count=-3\r\n");
    EXPECT_EQ(loaded.bot.statusText(),
              "The VOQ database contains 0 responses.\nThe bot has responded -3 times.");
}

// Hostile texts in every text setting: whatever a text holds, the saved file
// has exactly the keys of the settings, every other value comes back
// unchanged, and the text itself comes back as it was, or, for line breaks,
// in the documented way (kept: lone CR or LF made CR LF; flat: every line
// break made one blank).
TEST(Settings, NoTextCreatesChangesOrHidesAnotherKey) {
    const struct {
        std::string text;
        std::string kept;  // back in Prepend Text, Append Text and a response
        std::string flat;  // back in a phrase and the folder list
    } cases[] = {
        {" lead", " lead", " lead"},
        {"trail ", "trail ", "trail "},
        {"\"q\"", "\"q\"", "\"q\""},
        {"'q'", "'q'", "'q'"},
        {"\r", "\r\n", " "},
        {"\n", "\r\n", " "},
        {"\r\n", "\r\n", " "},
        {"one\nmessage1=invented", "one\r\nmessage1=invented", "one message1=invented"},
        {"x\r\n[Set Responses]\r\nmessage0=evil", "x\r\n[Set Responses]\r\nmessage0=evil",
         "x [Set Responses] message0=evil"},
        {"x\r[Tarvolen]\rDelay=1", "x\r\n[Tarvolen]\r\nDelay=1", "x [Tarvolen] Delay=1"},
        {"\n[Set Responses]", "\r\n[Set Responses]", " [Set Responses]"},
        {"k=v", "k=v", "k=v"},
        {"[Tarvolen]", "[Tarvolen]", "[Tarvolen]"},
        {"\x80\xff\xa0", "\x80\xff\xa0", "\x80\xff\xa0"},
        {std::string(2047, 'w'), std::string(2047, 'w'), std::string(2047, 'w')},
        // The longest value, saved in quotes for its blanks, comes back whole.
        {" " + std::string(2045, 'w') + " ", " " + std::string(2045, 'w') + " ",
         " " + std::string(2045, 'w') + " "},
        {std::string(2046, 'w') + "\"", std::string(2046, 'w') + "\"",
         std::string(2046, 'w') + "\""},
    };
    const char* const fields[] = {"prepend", "append", "folder", "phrase", "response"};
    const std::string expectedKeys =
        "[Tarvolen] Use Logs|Load On Start|Use Set Responses|Response Count|Append Text|"
        "Prepend Text|Curse Count|Delay|Folder|[Set Responses] message0|response0|exact0|"
        "message1|response1|exact1|";
    for (const auto& c : cases) {
        for (const std::string field : fields) {
            TempFolder folder;
            Bot bot;
            loadSettings(bot, folder.path());
            bot.settings().replyDelay = 250;
            bot.settings().prependText = field == "prepend" ? c.text : "p";
            bot.settings().appendText = field == "append" ? c.text : "a";
            bot.settings().logFolders = field == "folder" ? c.text : "C:\\logs";
            bot.rules().store(field == "phrase" ? c.text : "~z", "rz", 2);
            bot.rules().store("~a", field == "response" ? c.text : "ra", 1);
            saveSettings(bot);
            const std::string what = field + " " + visible(c.text);

            std::string keys;
            for (const platform::ProfileSection& section :
                 platform::parseProfileText(fileBytes(bot.settings().filePath))) {
                if (!section.name.empty()) {
                    keys += "[" + section.name + "] ";
                }
                for (const platform::ProfileEntry& entry : section.entries) {
                    keys += entry.name + "|";
                }
            }
            EXPECT_EQ(keys, expectedKeys) << what;

            Bot back;
            loadSettings(back, folder.path());
            EXPECT_EQ(back.settings().replyDelay, 250u) << what;
            EXPECT_EQ(back.settings().prependText, field == "prepend" ? c.kept : "p") << what;
            EXPECT_EQ(back.settings().appendText, field == "append" ? c.kept : "a") << what;
            EXPECT_EQ(back.settings().logFolders, field == "folder" ? c.flat : "C:\\logs") << what;
            const std::string phrase = field == "phrase" ? c.flat : "~z";
            const std::string response = field == "response" ? c.kept : "ra";
            EXPECT_EQ(describeRules(back),
                      phrase < "~a"
                          ? "{" + phrase + "|" + phrase + "|rz|2}{~a|~a|" + response + "|1}"
                          : "{~a|~a|" + response + "|1}{" + phrase + "|" + phrase + "|rz|2}")
                << what;
        }
    }
}

// The one-pass save writes byte for byte the file that the profile functions
// leave after writing the same keys one by one (under Wine, the real ones).
TEST(Settings, OnePassSaveIsTheKeyByKeyFile) {
    const std::string files[] = {
        "",
        "[Tarvolen]\r\nUse Logs=1\r\nAppend Text= ~j\r\nPrepend Text=\"[bot] \"\r\nDelay=7\r\n"
        "Folder=C:\\a;D:\\b\r\n[Set Responses]\r\nmessage0=\"  spaced  \"\r\nresponse0=see you "
        "\r\nexact0=3\r\nmessage1='q'\r\nresponse1=\"\"\r\nexact1=-9\r\n",
        "[Set Responses]\r\nmessage0=b\r\nresponse0=1\\r\\n2\r\nmessage1=A\r\nmessage2=a\r\n"
        "response2=\x80\xff\r\nexact2=99999999999\r\n",
    };
    for (const std::string& contents : files) {
        Loaded loaded(contents);
        Bot& bot = loaded.bot;
        bot.rules().store(" \"x\" ", "\r\n lone\r ", 1);
        bot.rules().store("line\nbreak", "\n", 2);
        for (int i = 0; i < 100; ++i) {
            bot.rules().store("rule " + std::to_string(i), "reply\r\n" + std::to_string(i), i % 4);
        }
        saveSettings(bot);

        const std::string keyByKey = loaded.folder.path() + "\\key-by-key.ini";
        for (const SettingsEntry& entry : settingsEntries(bot)) {
            ASSERT_TRUE(
                platform::writeProfileString(keyByKey, entry.section, entry.key, entry.value))
                << entry.key;
        }
        std::string expected = fileBytes(keyByKey);
        // A line the file held for a value that did not change stays as it
        // stood, blanks at either end included, which no profile call writes
        // (the real functions drop blanks after '=' and, under Wine, at the end).
        for (const SettingsEntry& entry : settingsEntries(bot)) {
            const std::size_t at = expected.find("\n" + entry.key + "=");
            if (entry.asWritten && at != std::string::npos) {
                const std::size_t end = expected.find("\r\n", at + 1);
                expected.replace(at + 1, end - (at + 1), entry.key + "=" + entry.value);
            }
        }
        EXPECT_EQ(settingsText(bot), expected) << visible(contents);
        EXPECT_EQ(fileBytes(bot.settings().filePath), expected) << visible(contents);
    }
}

}  // namespace
