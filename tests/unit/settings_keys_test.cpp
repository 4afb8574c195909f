// The key table's reading of a typed whole number, the sentence that refuses
// one, and the labels the reply settings dialog shows: what the load, the
// companion's check and the dialog share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "settings/settings_keys.h"

namespace {

// Every name these tests look up is expected under kSettingsMainSection, and a failed lookup is
// reported with the name that was asked for.
const SettingKey& key(const char* name) {
    const SettingKey* found = findSettingKey(kSettingsMainSection, name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// Only bare decimal digits are accepted: no sign, no leading blank, no trailing text and no empty
// string. The value must lie inclusively within the key's bounds, for example 0 to 100 for Min
// Score and 4096 to 1073741824 for Journal Size. A digit string too long for the integer type is
// refused rather than wrapped.
TEST(SettingsKeys, AWholeValueIsTakenOnlyWithinItsKeysRange) {
    struct Case {
        const char* key;
        std::string text;
        bool taken;
        std::int64_t value;
    };
    const Case cases[] = {
        {setting_names::kMinScore, "0", true, 0},
        {setting_names::kMinScore, "100", true, 100},
        {setting_names::kMinScore, "101", false, 0},
        {setting_names::kMinScore, "", false, 0},
        {setting_names::kMinScore, "-1", false, 0},
        {setting_names::kMinScore, "+5", false, 0},
        {setting_names::kMinScore, " 5", false, 0},
        {setting_names::kMinScore, "5x", false, 0},
        {setting_names::kMinScore, "99999999999999999999999999", false, 0},
        {setting_names::kJournalSize, "4095", false, 0},
        {setting_names::kJournalSize, "4096", true, 4096},
        {setting_names::kJournalSize, "1073741824", true, 1073741824},
        {setting_names::kJournalSize, "1073741825", false, 0},
        {setting_names::kReplyWindow, "525600", true, 525600},
    };
    for (const Case& c : cases) {
        // -7 lies outside every range tested, so the second check shows that a refused read leaves
        // the output exactly as it was.
        std::int64_t value = -7;
        EXPECT_EQ(readWholeSetting(key(c.key), c.text, value), c.taken) << c.key << "=" << c.text;
        EXPECT_EQ(value, c.taken ? c.value : -7) << c.key << "=" << c.text << ": untouched";
    }
}

// wholeRefusal quotes the value and shows the tab, the control byte and the byte above ASCII each
// as '?'. A 50-character value is cut to its first 40 characters followed by "...", and the key's
// own bounds are written after it.
TEST(SettingsKeys, TheRefusalNamesTheValueShortAndTheRange) {
    struct Case {
        const char* key;
        std::string value;
        std::string sentence;
    };
    const Case cases[] = {
        {setting_names::kMinSharedWords, "abc", "\"abc\" is not a whole number from 0 to 1000"},
        {setting_names::kJournalSize, "", "\"\" is not a whole number from 4096 to 1073741824"},
        {setting_names::kMinScore, "a\tb\x01\xff", "\"a?b??\" is not a whole number from 0 to 100"},
        {setting_names::kMinScore, std::string(50, '9'),
         "\"" + std::string(40, '9') + "...\" is not a whole number from 0 to 100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wholeRefusal(key(c.key), c.value), c.sentence) << c.key;
    }
}

// Every reply setting has a label for the dialog, with one access key; the
// keys of the plug-in's page have none (the dialog does not show them).
TEST(SettingsKeys, TheReplySettingsHaveLabelsWithOneAccessKey) {
    // Each label must contain exactly one '&', the character that marks the dialog's access key,
    // and a second '&' would make the label fail.
    for (const char* name : {setting_names::kMinSharedWords, setting_names::kMinScore,
                             setting_names::kLearnAcrossContacts, setting_names::kIgnoreContacts,
                             setting_names::kMaxRepliesPerContact, setting_names::kReplyWindow,
                             setting_names::kReplyJournal, setting_names::kJournalSize}) {
        const char* label = key(name).label;
        // This is an assert, so a null label never reaches the std::string constructor below.
        ASSERT_NE(label, nullptr) << name;
        const std::string text = label;
        EXPECT_EQ(std::count(text.begin(), text.end(), '&'), 1) << name << ": " << text;
    }
    for (const char* name : {setting_names::kUseLogs, setting_names::kDelay, setting_names::kFolder,
                             setting_names::kPrependText}) {
        EXPECT_EQ(key(name).label, nullptr) << name;
    }
}

}  // namespace
