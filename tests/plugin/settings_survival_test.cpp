// What the user typed survives the settings file through the real DLL: texts
// typed on the preference page come back from "unload", "load" and "unload"
// again unchanged (a lone line break only as documented), a file another
// program holds open at "load" is not overwritten at "unload", and a huge
// Delay never turns into an instant reply.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boundary/resource.h"
#include "host/message_pump.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 15000;

// "section/key" for every key line of an INI text.
std::set<std::string> keysOf(const std::string& text) {
    std::set<std::string> keys;
    std::istringstream lines(text);
    std::string line;
    std::string section;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
        } else if (line.find('=') != std::string::npos) {
            keys.insert(section + "/" + line.substr(0, line.find('=')));
        }
    }
    return keys;
}

std::string profileValue(const std::string& path, const char* section, const char* key) {
    std::string value(8192, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, "<missing>", &value[0],
                                                  static_cast<DWORD>(value.size()), path.c_str());
    value.resize(length);
    return value;
}

std::string replaceAllOf(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Every line break (CR LF, lone CR, lone LF) as `replacement`.
std::string eachBreakAs(const std::string& text, const std::string& replacement) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            result += text[i];
            continue;
        }
        result += replacement;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
    }
    return result;
}

// Printable form of a case's text for failure messages.
std::string shown(const std::string& text) {
    std::string out;
    for (unsigned char c : text.substr(0, 80)) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    if (text.size() <= 80) {
        return out;
    }
    std::string tail;
    for (unsigned char c : text.substr(text.size() - 8)) {
        char hex[8];
        snprintf(hex, sizeof hex, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
        tail += hex;
    }
    return out + "..." + tail + " (" + std::to_string(text.size()) + " bytes)";
}

// `unit` repeated and cut to exactly `length` bytes.
std::string filled(const std::string& unit, std::size_t length) {
    std::string text;
    while (text.size() < length) {
        text += unit;
    }
    return text.substr(0, length);
}

enum class Field { Prepend, Append, Phrase, Response, Folder };

struct FieldInfo {
    Field field;
    const char* name;
    int control;
    const char* section;
    const char* key;
    std::size_t longest;  // the most the page takes
    bool keepsBreaks;     // a lone break becomes CR LF; otherwise every break a blank
};

const FieldInfo kFields[] = {
    {Field::Prepend, "Prepend Text", IDC_PREPEND, "Tarvolen", "Prepend Text", 2047, true},
    {Field::Append, "Append Text", IDC_APPEND, "Tarvolen", "Append Text", 2047, true},
    {Field::Phrase, "phrase", IDC_PHRASE, "Set Responses", "message0", 2047, false},
    {Field::Response, "response", IDC_RESPONSE, "Set Responses", "response0", 2047, true},
    {Field::Folder, "Folder", IDC_FOLDERS, "Tarvolen", "Folder", 2047, false},
};

// What the field must hold after the round trip for the text the page took.
std::string expectedValue(const FieldInfo& f, const std::string& taken) {
    return f.keepsBreaks ? eachBreakAs(taken, "\r\n") : eachBreakAs(taken, " ");
}

// A rule that stays beside the typed one, so that a phrase or response that
// invents, moves or hides a key shows among the keys.
constexpr char kOtherPhrase[] = "zzz other";
constexpr char kOtherResponse[] = "other reply";

// The key that holds the typed field: the rules are written in the order of
// their phrases, so the typed one is found by its phrase.
std::string keyOf(const FieldInfo& f, const std::string& path) {
    if (f.field != Field::Phrase && f.field != Field::Response) {
        return f.key;
    }
    for (int i = 0; i < 2; ++i) {
        const std::string message =
            profileValue(path, f.section, ("message" + std::to_string(i)).c_str());
        if (message != kOtherPhrase) {
            return (f.field == Field::Phrase ? "message" : "response") + std::to_string(i);
        }
    }
    return "<no such rule>";
}

// The field's value as the settings file gives it back to the plug-in: the
// texts that keep line breaks hold them as \r\n.
std::string valueInFile(const FieldInfo& f, const std::string& path) {
    const std::string stored = profileValue(path, f.section, keyOf(f, path).c_str());
    return f.keepsBreaks ? replaceAllOf(stored, "\\r\\n", "\r\n") : stored;
}

class SettingsSurvivalTest : public PluginTest {
  protected:
    HWND showPage() {
        host().showPrefs(kPageName, 1, 0, 0);
        return FindWindowExA(host().prefsParent(), nullptr, "#32770", nullptr);
    }
    void hidePage() {
        ModalCatcher catcher;
        host().showPrefs(kPageName, 0, 0, 0);
        catcher.caught();
    }
};

TEST_F(SettingsSurvivalTest, HostileTextsSurviveUnloadLoadAndUnloadAgain) {
    const std::string high = [] {
        std::string bytes;
        for (int c = 0x80; c <= 0xFF; ++c) {
            bytes += static_cast<char>(c);
        }
        return bytes;
    }();
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> texts = {
        {"blank at the end", "[bot] "},
        {"blank at the start", " ~j"},
        {"blanks at both ends", "  spaced  "},
        {"blanks only", "   "},
        {"tab at either end", "\tx\t"},
        {"in double quotes", "\"quoted\""},
        {"in single quotes", "'single'"},
        {"quote at one end", "\"half"},
        {"quotes and blanks", " \"a\" "},
        {"lone CR", "one\rtwo"},
        {"lone LF", "one\nmessage1=invented"},
        {"CR LF", "first\r\nsecond"},
        {"break at the end", "last\n"},
        {"equals and bracket", "a=b [Tarvolen] c"},
        {"a section line", "[Set Responses]"},
        {"key line after LF", "x\n[Tarvolen]\nDelay=1"},
        {"bytes 0x80-0xFF", high},
        {"semicolon comment", ";not a comment"},
    };

    // Every field takes the case's text at once (the longest case: each
    // field's own longest), so one round trip shows all five.
    std::vector<Case> cases = texts;
    cases.push_back({"longest", ""});
    auto textFor = [&](const Case& c, const FieldInfo& f) {
        return c.text.empty() ? filled(" \"=[" + high + "\t", f.longest - 1) + " " : c.text;
    };
    // The keys every save of this page's settings writes, no more and no
    // fewer: the main section, and the typed rule beside the other.
    std::set<std::string> keys = {
        "Tarvolen/Use Logs",       "Tarvolen/Load On Start", "Tarvolen/Use Set Responses",
        "Tarvolen/Response Count", "Tarvolen/Append Text",   "Tarvolen/Prepend Text",
        "Tarvolen/Curse Count",    "Tarvolen/Delay",         "Tarvolen/Folder",
    };
    for (int i = 0; i < 2; ++i) {
        for (const char* stem : {"message", "response", "exact"}) {
            keys.insert("Set Responses/" + std::string(stem) + std::to_string(i));
        }
    }
    for (const Case& c : cases) {
        writeSettings(settingsLines(1, {{kOtherPhrase, kOtherResponse, 0}}, true, true));
        startPlugin();
        HWND page = showPage();
        ASSERT_NE(page, nullptr) << c.name;
        std::vector<std::string> expected;
        for (const FieldInfo& f : kFields) {
            typeText(page, f.control, textFor(c, f));
            // What the control took is what the user typed, as far as the
            // page lets a user type it.
            expected.push_back(expectedValue(f, itemText(page, f.control)));
        }
        hidePage();
        host().unload();
        const std::string path = settingsPath();
        const std::string first = readFileText(path);
        EXPECT_EQ(keysOf(first), keys) << c.name;

        endPlugin();
        loadPlugin();
        host().unload();
        const std::string second = readFileText(path);
        EXPECT_TRUE(second == first) << c.name << ": load and unload change the file";
        EXPECT_EQ(keysOf(second), keys) << c.name;
        for (std::size_t i = 0; i < std::size(kFields); ++i) {
            const FieldInfo& f = kFields[i];
            const std::string what =
                std::string(f.name) + ", " + c.name + ": \"" + shown(textFor(c, f)) + "\"";
            const std::string got = valueInFile(f, path);
            EXPECT_TRUE(got == expected[i]) << what << "\n  comes back as \"" << shown(got)
                                            << "\"\n  instead of \"" << shown(expected[i]) << "\"";
        }
        endPlugin();
    }
}

TEST_F(SettingsSurvivalTest, AFileLockedAtLoadIsNotReplacedAtUnload) {
    writeSettings(settingsLines(7, {{"hi", "hello", 2}, {"bye", "see you", 0}}, true, true));
    const std::string path = settingsPath();
    const std::string before = readFileText(path);
    ASSERT_FALSE(before.empty());

    HANDLE lock = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    host::StandInHost& h = loadPlugin();
    CloseHandle(lock);
    h.start();
    h.stop();
    h.unload();

    EXPECT_EQ(readFileText(path), before) << "the settings another program held at load";
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"tarvolenvoq.ini"})
        << "no temporary file is left beside the settings";
}

TEST_F(SettingsSurvivalTest, AHugeDelayNeverSendsAtOnce) {
    // A 100-byte reply: the delay per byte times 100 is far past the longest
    // timer period, or wraps to almost nothing in 32 bits.
    const std::string reply(100, 'r');
    struct Case {
        const char* delay;
        bool sendsSoon;
    };
    const Case cases[] = {
        {"2147483648", false},  // 2^31 per byte
        {"4294967295", false},  // the largest Delay
        {"42949673", false},    // times 100 is 2^32 + 4
        {"21474837", false},    // times 100 is just past 2^31
        {"1", true},            // a small delay still answers
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = settingsLines(1, {{"hello", reply, 0}});
        std::replace(lines.begin(), lines.end(), std::string("Delay=1"),
                     std::string("Delay=") + c.delay);
        writeSettings(lines);
        host::StandInHost& h = startPlugin();
        h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
        if (c.sendsSoon) {
            EXPECT_TRUE(h.waitForSent(1, kWaitMs)) << "Delay=" << c.delay;
        } else {
            host::pumpFor(500);
            EXPECT_TRUE(h.sent().empty()) << "Delay=" << c.delay << " sent at once";
        }
        endPlugin();
    }
}

// Values longer than any buffer the plug-in once read them into are read
// whole and written back whole: a folder list of 2,799 bytes (71 folders, the
// one with the logs last), a prefix, a suffix and a rule phrase of 4,000
// bytes each. A load, a visit of the page without edits and an unload leave
// the file byte for byte; the last folder's pairs are learned and the long
// rule answers. Replies that start with '/' go out without the prefix and
// suffix, which would make any other line too long to send.
TEST_F(SettingsSurvivalTest, LongValuesAreKeptWholeThroughLoadPageAndUnload) {
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    writeFileText(logs + "\\fox.log", "fox: are you there\r\nme: /me is here\r\nfox: good\r\n");
    constexpr std::size_t kFolderListBytes = 2799;
    constexpr std::size_t kMissingFolders = 70;
    const std::size_t room = kFolderListBytes - logs.size() - kMissingFolders;
    std::string list;
    for (std::size_t i = 0; i < kMissingFolders; ++i) {
        const std::size_t length = room / kMissingFolders + (i == 0 ? room % kMissingFolders : 0);
        list += filled("D:\\Old chats\\" + std::to_string(i) + "x", length) + ";";
    }
    list += logs;
    ASSERT_EQ(list.size(), kFolderListBytes);
    const std::string prefix = filled("<prefix>", 4000);
    const std::string suffix = filled("<suffix>", 4000);
    const std::string phrase = filled("a long phrase ", 3999) + "z";
    auto fileWith = [&](int responseCount) {
        return iniText({"[Tarvolen]", "Use Logs=1", "Load On Start=1", "Use Set Responses=1",
                        "Response Count=" + std::to_string(responseCount), "Append Text=" + suffix,
                        "Prepend Text=" + prefix, "Curse Count=0", "Delay=1", "Folder=" + list,
                        "[Set Responses]", "message0=" + phrase, "response0=/me knows that one",
                        "exact0=0"});
    };
    const std::string before = fileWith(0);
    writeFileText(settingsPath(), before);

    startPlugin();
    showPage();
    hidePage();
    endPlugin();
    EXPECT_EQ(readFileText(settingsPath()), before) << "a load, a page visit and an unload";

    host::StandInHost& h = startPlugin();
    h.deliverIncoming(kNetwork, kConnection, "pal", "are you there");
    ASSERT_TRUE(h.waitForSent(1, kWaitMs)) << "the pair of the last folder";
    EXPECT_EQ(h.sent()[0].text.value_or(""), "/me is here");
    h.deliverIncoming(kNetwork, kConnection, "pal", phrase.c_str());
    ASSERT_TRUE(h.waitForSent(2, kWaitMs)) << "the rule of a 4,000-byte phrase";
    EXPECT_EQ(h.sent()[1].text.value_or(""), "/me knows that one");
    endPlugin();
    EXPECT_EQ(readFileText(settingsPath()), fileWith(2)) << "only the count changed";
}

}  // namespace
}  // namespace plugintest
