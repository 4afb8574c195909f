// Keys of the main section changed in place, every other byte of the file
// kept: what "parley tune --write" leaves in a settings file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/settings_edit.h"
#include "support/temp_folder.h"

namespace {

// Each case passes the same two values through withMainSectionValues. A key that is present keeps
// its own spelling, its indent and the blanks before '=', and its line ending, and only the text
// after '=' is replaced. A missing key goes in after the main section's last non-blank line and
// always ends in CR LF, even in an LF file. A file with no main section gets one appended, after a
// CR LF is added to its unterminated last line.
TEST(SettingsEdit, ChangesOnlyTheNamedKeys) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // Missing keys are appended in this order, which is why Selection comes before Min Shared
    // Words in every case that adds both.
    const std::vector<SettingsValue> values = {{"Selection", "1"}, {"Min Shared Words", "2"}};
    const std::vector<Case> cases = {
        {"both present", "[Tarvolen]\r\nSelection=0\r\nDelay=5\r\nMin Shared Words=0\r\n",
         "[Tarvolen]\r\nSelection=1\r\nDelay=5\r\nMin Shared Words=2\r\n"},
        {"names in other case, blanks and LF endings kept",
         "; mine\n[tarvolen]\n  selection = 0 \nDelay=5\n\n[Set Responses]\nSelection=0\n",
         "; mine\n[tarvolen]\n  selection =1\nDelay=5\nMin Shared Words=2\r\n\n[Set "
         "Responses]\nSelection=0\n"},
        {"missing keys after the section's last line",
         "[Tarvolen]\r\nDelay=5\r\n\r\n[Set Responses]\r\nmessage0=hi\r\n",
         "[Tarvolen]\r\nDelay=5\r\nSelection=1\r\nMin Shared Words=2\r\n\r\n[Set "
         "Responses]\r\nmessage0=hi\r\n"},
        {"last line without a break", "[Tarvolen]\r\nDelay=5",
         "[Tarvolen]\r\nDelay=5\r\nSelection=1\r\nMin Shared Words=2\r\n"},
        {"no main section", "[Set Responses]\r\nmessage0=hi",
         "[Set Responses]\r\nmessage0=hi\r\n[Tarvolen]\r\nSelection=1\r\nMin Shared Words=2\r\n"},
        {"only the first of a repeated key", "[Tarvolen]\r\nSelection=0\r\nSelection=0\r\n",
         "[Tarvolen]\r\nSelection=1\r\nSelection=0\r\nMin Shared Words=2\r\n"},
    };
    for (const Case& test : cases) {
        // The case name is streamed into the failure message so that a mismatch says which layout
        // broke.
        EXPECT_EQ(withMainSectionValues(test.before, values), test.after) << test.name;
    }
}

// editSettingsFile rewrites the file at the first path with the same edit as
// withMainSectionValues, and leaves the previous bytes at the second path. A file that does not
// exist makes it return false and leave no copy.
TEST(SettingsEdit, KeepsTheOldFileAsACopyAndFailsWithoutAFile) {
    TempFolder folder;
    const std::string before = "[Tarvolen]\r\nDelay=5\r\nSelection=0\r\n";
    const std::string path = folder.writeFile("tarvolenvoq.ini", before);
    // Selection is already present, so only its value changes and nothing is appended. Compare
    // with the third expected text.
    ASSERT_TRUE(editSettingsFile(path, path + ".bak", {{"Selection", "1"}}));
    std::string text, copy;
    ASSERT_TRUE(platform::readFile(path, text));
    ASSERT_TRUE(platform::readFile(path + ".bak", copy));
    EXPECT_EQ(text, "[Tarvolen]\r\nDelay=5\r\nSelection=1\r\n");
    // The copy must match the original byte for byte, not be a re-serialised form of it.
    EXPECT_EQ(copy, before);
    EXPECT_FALSE(editSettingsFile(folder.path() + "/missing.ini", folder.path() + "/missing.bak",
                                  {{"Selection", "1"}}));
    // A failed read proves that no backup was created for the missing source.
    EXPECT_FALSE(platform::readFile(folder.path() + "/missing.bak", copy));
}

// A reply setting the save writes only when changed is not added with its
// default, which a missing key reads as; one that is there gets it. Keys the
// save always writes are added as any other.
TEST(SettingsEdit, AddsNoReplySettingAtItsDefault) {
    // Each case carries its own values, unlike the first test, so the skip rule for defaults can
    // be checked per key.
    struct Case {
        const char* name;
        std::string before;
        std::vector<SettingsValue> values;
        std::string after;
    };
    // With "no main section, nothing to add", every value is skipped, so no empty [Tarvolen]
    // section is appended. The earlier "no main section" case does append one, because its values
    // are not at their defaults.
    const std::vector<Case> cases = {
        {"defaults missing",
         "[Tarvolen]\r\nDelay=5\r\n",
         {{"Selection", "0"}, {"Min Shared Words", "0"}, {"Min Score", "0"}},
         "[Tarvolen]\r\nDelay=5\r\n"},
        {"defaults present, names in other case",
         "[Tarvolen]\r\nmin score=30\r\nSelection=2\r\n",
         {{"Selection", "0"}, {"Min Score", "0"}},
         "[Tarvolen]\r\nmin score=0\r\nSelection=0\r\n"},
        {"one default, one not",
         "[Tarvolen]\r\nDelay=5\r\n",
         {{"Selection", "2"}, {"Min Shared Words", "0"}, {"Min Score", "20"}},
         "[Tarvolen]\r\nDelay=5\r\nSelection=2\r\nMin Score=20\r\n"},
        {"no main section, nothing to add",
         "[Set Responses]\r\nmessage0=hi\r\n",
         {{"Min Score", "0"}},
         "[Set Responses]\r\nmessage0=hi\r\n"},
        {"a key always written",
         "[Tarvolen]\r\nUse Logs=1\r\n",
         {{"Delay", "2000"}},
         "[Tarvolen]\r\nUse Logs=1\r\nDelay=2000\r\n"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(withMainSectionValues(test.before, test.values), test.after) << test.name;
    }
}

// learnedChoiceValues turns the three ReplyOptions fields into key/value pairs, always in the
// order Selection, Min Shared Words, Min Score, with each number written in decimal.
TEST(SettingsEdit, LearnedChoiceValuesNameSelectionAndBothFloors) {
    ReplyOptions options;
    options.selection = 2;
    options.minSharedWords = 1;
    options.minScore = 25;
    const std::vector<SettingsValue> values = learnedChoiceValues(options);
    // This is an assert rather than an expect, so the indexing below never runs on a shorter
    // vector.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].key, "Selection");
    EXPECT_EQ(values[0].value, "2");
    EXPECT_EQ(values[1].key, "Min Shared Words");
    EXPECT_EQ(values[1].value, "1");
    EXPECT_EQ(values[2].key, "Min Score");
    EXPECT_EQ(values[2].value, "25");
}

}  // namespace
