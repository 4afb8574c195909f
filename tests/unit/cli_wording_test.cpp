// The companion's plurals and possessives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/wording.h"

namespace {

// Only a count of exactly 1 takes the singular form, so 0 and -1 both take the plural; the count
// is also written in front of the chosen form.
TEST(Wording, PluralAgreesWithTheCount) {
    struct Case {
        long long count;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, "0 log files"}, {1, "1 log file"}, {2, "2 log files"}, {-1, "-1 log files"}};
    for (const Case& c : cases) {
        EXPECT_EQ(plural(c.count, "log file", "log files"), c.text) << c.count;
    }
}

// A final s in either case gets the apostrophe alone, and any other ending, non-ASCII bytes
// included, gets apostrophe-s.
TEST(Wording, PossessiveOfANameEndingInSTakesTheApostropheAlone) {
    struct Case {
        std::string name;
        std::string possessive;
    };
    const std::vector<Case> cases = {
        {"fox", "fox's"},
        {"computers", "computers'"},
        {"JAMES", "JAMES'"},
        {"zo\xC3\xAB", "zo\xC3\xAB's"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(possessive(c.name), c.possessive) << c.name;
    }
}

}  // namespace
