// "parley explain --json" gives JSON that any reader decodes back to the
// message: UTF-8 as it is, any other byte as the character of its Latin-1
// reading, and valid JSON whatever the bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/json_text.h"
#include "support/temp_folder.h"

namespace {

nlohmann::json explainJson(const std::string& settings, const std::string& message) {
    std::vector<const char*> argv = {"parley",         "explain", "--json",       "--settings",
                                     settings.c_str(), "--",      message.c_str()};
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err), 0);
    return nlohmann::json::parse(out.str(), nullptr, false);
}

TEST(ExplainJson, Utf8MessageAndReplyDecodeToTheSameBytes) {
    TempFolder folder;
    // A rule whose phrase and response are UTF-8 (the message is lowered
    // first: ASCII capitals only, so UTF-8 letters stay as they are).
    const std::string settings =
        folder.writeFile("utf8.ini",
                         "[Tarvolen]\r\nUse Set Responses=1\r\n[Set Responses]\r\n"
                         "message0=caf\xc3\xa9\r\nresponse0=\xe2\x98\x95 na\xc3\xafve "
                         "\xf0\x9f\x98\x80\r\nexact0=1\r\n");
    const std::vector<std::string> messages = {
        "un caf\xc3\xa9 \xc3\xa0 l'\xc3\xa9toile",
        "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 \xd0\xbf\xd1\x80\xd0\xb8",
        "caf\xc3\xa9 \"quoted\" back\\slash tab\t \x01 \x7f",
    };
    for (const std::string& message : messages) {
        const nlohmann::json parsed = explainJson(settings, message);
        ASSERT_FALSE(parsed.is_discarded()) << message;
        EXPECT_EQ(parsed.at("message").get<std::string>(), message);
        EXPECT_EQ(parsed.at("source").get<std::string>(), "rule") << message;
        EXPECT_EQ(parsed.at("rule").at("phrase").get<std::string>(), "caf\xc3\xa9");
        EXPECT_EQ(parsed.at("replies"),
                  nlohmann::json({"\xe2\x98\x95 na\xc3\xafve \xf0\x9f\x98\x80"}))
            << message;
    }
}

TEST(ExplainJson, BytesThatAreNotUtf8GiveValidJson) {
    TempFolder folder;
    const std::string settings = folder.writeFile("none.ini", "[Tarvolen]\r\n");
    const std::vector<std::string> messages = {
        "caf\xe9",                    // Windows-1252
        "\xff\xfe\x80",               // no lead byte
        "\xc3",                       // cut short
        "\xc0\xaf \xe0\x80\xaf",      // overlong forms
        "\xed\xa0\x80",               // a surrogate
        "\xf4\x90\x80\x80 \xf8\x88",  // past U+10FFFF, no such lead byte
    };
    for (const std::string& message : messages) {
        const nlohmann::json parsed = explainJson(settings, message);
        ASSERT_FALSE(parsed.is_discarded()) << "bytes of " << message.size();
        EXPECT_EQ(parsed.at("message").get<std::string>(), jsonText(message));
    }
}

// Valid UTF-8 stays; each byte outside it becomes U+0080..U+00FF.
TEST(JsonText, KeepsUtf8AndReadsOtherBytesAsLatin1) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"ASCII", "plain text\r\n", "plain text\r\n"},
        {"two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
         "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"highest code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"Latin-1 e acute", "caf\xe9", "caf\xc3\xa9"},
        {"lone continuation", "\x80", "\xc2\x80"},
        {"byte 0xFF", "\xff", "\xc3\xbf"},
        {"cut sequence, then ASCII", "\xe2\x82x", "\xc3\xa2\xc2\x82x"},
        {"overlong slash", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
        {"overlong three bytes", "\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf"},
        {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
        {"cut at the end", "ok\xf0\x9f\x98", "ok\xc3\xb0\xc2\x9f\xc2\x98"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonText(c.bytes), c.text) << c.name;
    }
}

}  // namespace
