// A visit of the preference page without edits changes no setting: for each
// settings file of the table, "load", "start", the page shown, hidden (which
// takes the page into the Bot), destroyed, then "stop" and "unload" leave the
// settings file byte for byte as the visit found it. The table holds values as
// long as the settings file holds (2047 bytes) and every byte a value can hold.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "boundary/resource.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// The longest value the settings file holds.
constexpr std::size_t kLongest = 2047;

// `unit` repeated and cut to exactly `length` bytes.
std::string filled(const std::string& unit, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        text += unit;
    }
    return text.substr(0, length);
}

// A folder list of ordinary Windows paths, ';'-separated, exactly `length` bytes.
std::string folderList(std::size_t length) {
    std::string list;
    for (int i = 0; list.size() < length; ++i) {
        list += (i == 0 ? "" : ";") +
                std::string("C:\\Users\\Someone\\Documents\\Messenger Logs\\account ") +
                std::to_string(i);
    }
    return list.substr(0, length - 1) + "x";
}

// Every byte a value can hold in the file (all but NUL, CR and LF), between
// two letters so that no blank or quote stands at either end.
std::string everyByte() {
    std::string text = "a";
    for (int c = 1; c <= 0xFF; ++c) {
        if (c != '\r' && c != '\n') {
            text += static_cast<char>(c);
        }
    }
    return text + "z";
}

struct VisitCase {
    const char* name;
    std::string folder;
    std::string prepend;
    std::string append;
    std::vector<Rule> rules;  // responses with line breaks as \r\n
    // The rule to choose on the page before it is hidden; nullopt leaves the
    // rule the page opens with.
    std::optional<std::string> shownPhrase;
};

std::vector<std::string> settingsOf(const VisitCase& c) {
    std::vector<std::string> lines = {
        "[Tarvolen]",
        "Use Logs=0",
        "Load On Start=0",
        "Use Set Responses=1",
        "Response Count=17",
        "Append Text=" + c.append,
        "Prepend Text=" + c.prepend,
        "Curse Count=3",
        "Delay=5",
        "Folder=" + c.folder,
        "[Set Responses]",
    };
    for (std::size_t i = 0; i < c.rules.size(); ++i) {
        const std::string n = std::to_string(i);
        lines.push_back("message" + n + "=" + c.rules[i].message);
        lines.push_back("response" + n + "=" + c.rules[i].response);
        lines.push_back("exact" + n + "=" + std::to_string(c.rules[i].mode));
    }
    return lines;
}

std::vector<VisitCase> visitCases() {
    const std::string phrase1024 = filled("a long phrase ", 1023) + "z";
    const std::string phrase2047 = filled("the longest phrase ", kLongest - 1) + "z";
    const std::string bytes = everyByte();
    return {
        {"folder list of 2000 bytes", folderList(2000), "[bot]", "", {{"hi", "hello", 1}}, {}},
        {"prefix and suffix of 2047 bytes",
         "C:\\Logs",
         filled("<prefix>", kLongest - 1) + "]",
         filled("(suffix)", kLongest - 1) + ")",
         {{"hi", "hello", 0}},
         {}},
        {"phrase of 1024 bytes shown at opening", "0", "", "", {{phrase1024, "long one", 2}}, {}},
        {"phrase of 2047 bytes shown at opening", "0", "", "", {{phrase2047, "longest", 3}}, {}},
        {"phrase of 2047 bytes chosen before hiding",
         "0",
         "",
         "",
         {{"a first rule", "first", 0}, {phrase2047, "chosen", 1}},
         phrase2047},
        {"response of 2047 bytes with line breaks",
         "0",
         "",
         "",
         {{"many lines", filled("a line of it\\r\\n", kLongest - 1) + "z", 1}},
         {}},
        {"every byte in every text",
         bytes,
         bytes + "\\r\\n" + bytes,
         bytes + "\\r\\n" + bytes,
         {{"every byte", bytes + "\\r\\n" + bytes, 2}, {bytes, "the phrase holds them", 1}},
         bytes},
    };
}

class PageVisitTest : public PluginTest {};

// Where two texts first differ, with a little of each around it.
std::string firstDifference(const std::string& before, const std::string& after) {
    std::size_t at = 0;
    while (at < before.size() && at < after.size() && before[at] == after[at]) {
        ++at;
    }
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "first difference at byte " + std::to_string(at) + " of " +
           std::to_string(before.size()) + "/" + std::to_string(after.size()) +
           ":\n  before: " + before.substr(from, 120) + "\n  after:  " + after.substr(from, 120);
}

TEST_F(PageVisitTest, AVisitWithoutEditsLeavesTheSettingsFileAsItWas) {
    for (const VisitCase& c : visitCases()) {
        SCOPED_TRACE(c.name);
        // The file as the plug-in writes it: the visit must give back exactly this.
        writeSettings(settingsOf(c));
        loadPlugin();
        host().unload();
        endPlugin();
        const std::string before = readFileText(settingsPath());
        ASSERT_NE(before.find(c.folder), std::string::npos) << "the case's folder list is kept";
        ASSERT_NE(before.find(c.prepend), std::string::npos) << "the case's prefix is kept";
        ASSERT_NE(before.find(c.append), std::string::npos) << "the case's suffix is kept";
        for (const Rule& rule : c.rules) {
            ASSERT_NE(before.find(rule.message), std::string::npos) << "the case's phrase is kept";
        }

        host::StandInHost& h = startPlugin();
        h.showPrefs(kPageName, 1, 0, 0);
        HWND page = FindWindowExA(h.prefsParent(), nullptr, "#32770", nullptr);
        ASSERT_NE(page, nullptr);
        if (c.shownPhrase) {
            ASSERT_TRUE(selectListItem(page, IDC_PHRASE, *c.shownPhrase));
        }
        {
            ModalCatcher catcher;
            h.showPrefs(kPageName, 0, 0, 0);
            EXPECT_FALSE(catcher.caught().has_value()) << "hiding the page opened a box";
        }
        h.prefsAction(0);
        EXPECT_FALSE(IsWindow(page)) << "the page is destroyed";
        h.stop();
        h.unload();
        const std::string after = readFileText(settingsPath());
        EXPECT_TRUE(after == before) << firstDifference(before, after);
        endPlugin();
    }
}

}  // namespace
}  // namespace plugintest
