// "Which setting suits my logs?" in the reply settings dialog, through the
// real DLL in the stand-in host: its outcome is `parley tune`'s on the same
// logs, "Use these settings" fills the fields with `tune`'s recommendation,
// the host answers messages while it runs, and Stop, Cancel and unload end
// it; logs that cannot be compared get a sentence that says why.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "boundary/resource.h"
#include "host/message_pump.h"
#include "support/dialog_driver.h"
#include "support/page_driver.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr char kCaption[] = "Reply settings";
constexpr int kRunMs = 600000;
constexpr int kWaitMs = 20000;
constexpr char kComparing[] = "Comparing the reply settings on your logs...";

std::string sourcePath(const char* relative) {
    return windowsPath(std::string(PARLEY_SOURCE_DIR) + "/" + relative);
}

// Every folder of the IRC logs: a comparison that takes a while.
std::string allIrcLogs() {
    std::string folders;
    for (const char* user : {"ActionParsnip", "Dr_Willis", "Seveas", "bazhang", "ikonia"}) {
        folders += (folders.empty() ? "" : ";") +
                   sourcePath((std::string("tests/data/irc-ubuntu/") + user).c_str());
    }
    return folders;
}

// Waits until the comparison has ended (its button is enabled again).
bool waitForOutcome(HWND dialog, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (isEnabled(dialog, IDC_RS_COMPARE) && itemText(dialog, IDC_RS_RESULT) != kComparing) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class SettingsComparisonTest : public PluginTest {
  protected:
    HWND openPage(const std::string& folders) {
        std::vector<std::string> lines = settingsLines(1, {{"hello", "hi there", 0}}, true);
        lines.insert(lines.begin() + 1, "Folder=" + folders);
        writeSettings(lines);
        startPlugin();
        host().showPrefs(kPageName, 1, 0, 0);
        return FindWindowExA(host().prefsParent(), nullptr, "#32770", nullptr);
    }
    // The dialog opened from `page`, `act` driving it; Cancel afterwards.
    void inDialog(HWND page, const std::function<void(HWND)>& act) {
        const DialogVisit visit = driveDialog(
            kCaption, [page] { click(page, IDC_REPLY_SETTINGS); },
            [&](HWND dialog, DialogVisit&) { act(dialog); });
        EXPECT_TRUE(visit.found);
    }
    // `parley tune` on this test's settings file: its standard output.
    std::string tune() {
        const std::vector<std::string> args = {"parley", "tune", "--settings", settingsPath()};
        const CompanionRun run = runCompanion(args);
        return run.out + run.err;
    }
};

// The fields "Use these settings" filled, as tune names settings.
std::string filledSettings(HWND dialog) {
    int selection = 0;
    for (int i = 0; i < 3; ++i) {
        selection = isChecked(dialog, IDC_RS_CHOICE_FIRST + i) ? i : selection;
    }
    const std::string shared = itemText(dialog, IDC_RS_MIN_SHARED);
    const std::string score = itemText(dialog, IDC_RS_MIN_SCORE);
    std::string text = "Selection=" + std::to_string(selection);
    if (shared != "0" || score == "0") {
        text += ", Min Shared Words=" + shared;
    }
    if (score != "0") {
        text += ", Min Score=" + score;
    }
    return text;
}

TEST_F(SettingsComparisonTest, TheOutcomeIsTunesOnTheSameLogs) {
    for (const char* logs : {"samples/logs", "tests/data/irc-ubuntu/ikonia"}) {
        SCOPED_TRACE(logs);
        HWND page = openPage(sourcePath(logs));
        ASSERT_NE(page, nullptr);
        const std::string tuned = tune();
        inDialog(page, [&](HWND dialog) {
            click(dialog, IDC_RS_COMPARE);
            ASSERT_TRUE(waitForOutcome(dialog, kRunMs));
            const std::string said = itemText(dialog, IDC_RS_RESULT);
            const bool recommended = tuned.find("Recommended: ") != std::string::npos;
            ASSERT_EQ(isEnabled(dialog, IDC_RS_USE), recommended) << said << "\n" << tuned;
            if (recommended) {
                EXPECT_NE(said.find("Clearly closer to your own words"), std::string::npos) << said;
                click(dialog, IDC_RS_USE);
                EXPECT_NE(tuned.find("Recommended: " + filledSettings(dialog) + "."),
                          std::string::npos)
                    << filledSettings(dialog) << "\n"
                    << tuned;
            } else {
                EXPECT_NE(said.find("None is clearly better"), std::string::npos) << said;
            }
        });
        endPlugin();
    }
}

// The comparison learns the logs as the plug-in does: under Skip Repeats=1
// the 50 repeats of one exchange are learned once, and it measures the 3
// exchanges the plug-in answers from, not 52.
TEST_F(SettingsComparisonTest, ItLearnsTheLogsUnderSkipRepeatsAsThePluginDoes) {
    const std::string logs = folder() + "\\repeats";
    CreateDirectoryA(logs.c_str(), nullptr);
    std::string owl;
    for (int i = 0; i < 50; ++i) {
        owl += "[09:00] Owl: how is the weather\r\n[09:01] Me: sunny all day\r\n";
    }
    // An exchange is learned once the contact writes again: each file ends so.
    writeFileText(logs + "\\owl.log", owl +
                                          "[09:02] Owl: and tomorrow\r\n[09:03] Me: rain\r\n"
                                          "[09:04] Owl: ok\r\n");
    writeFileText(logs + "\\wren.log",
                  "[10:00] Wren: how is the weather\r\n[10:01] Me: sunny all day\r\n"
                  "[10:02] Wren: see you\r\n[10:03] Me: bye then\r\n[10:04] Wren: ok\r\n");
    const struct {
        const char* skipRepeats;
        const char* measured;
    } cases[] = {{"0", "measured on 53 messages of 2 log files."},
                 {"1", "measured on 3 messages of 2 log files."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skipRepeats);
        std::vector<std::string> lines = settingsLines(1, {{"hello", "hi there", 0}}, true);
        lines.insert(lines.begin() + 1, "Folder=" + logs);
        lines.insert(lines.begin() + 1, std::string("Skip Repeats=") + c.skipRepeats);
        writeSettings(lines);
        startPlugin();
        host().showPrefs(kPageName, 1, 0, 0);
        HWND page = FindWindowExA(host().prefsParent(), nullptr, "#32770", nullptr);
        ASSERT_NE(page, nullptr);
        inDialog(page, [&](HWND dialog) {
            click(dialog, IDC_RS_COMPARE);
            ASSERT_TRUE(waitForOutcome(dialog, kRunMs));
            const std::string said = itemText(dialog, IDC_RS_RESULT);
            EXPECT_NE(said.find(c.measured), std::string::npos) << said;
        });
        endPlugin();
    }
}

// Logs that cannot be compared, and a start that comes twice.
TEST_F(SettingsComparisonTest, LogsThatCannotBeComparedAreSaidSo) {
    struct Case {
        const char* what;
        std::string folders;
        const char* said;
    };
    const Case cases[] = {
        {"no folder", "", "Found 0 log files"},
        {"a folder that vanished", sourcePath("tests/data/no-such-folder"), "Found 0 log files"},
        {"one log file", folder() + "\\one", "Found 1 log file in the log folders;"},
    };
    CreateDirectoryA((folder() + "\\one").c_str(), nullptr);
    writeFileText(folder() + "\\one\\owl.log",
                  "[09:00] Owl: how is the weather\r\n[09:01] Me: sunny all day\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND page = openPage(c.folders);
        ASSERT_NE(page, nullptr);
        inDialog(page, [&](HWND dialog) {
            // A second start while the first runs is not taken.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RS_COMPARE, BN_CLICKED), 0);
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RS_COMPARE, BN_CLICKED), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ASSERT_TRUE(waitForOutcome(dialog, kRunMs));
            EXPECT_NE(itemText(dialog, IDC_RS_RESULT).find(c.said), std::string::npos)
                << itemText(dialog, IDC_RS_RESULT);
            EXPECT_FALSE(isEnabled(dialog, IDC_RS_USE));
        });
        endPlugin();
    }
}

// While the comparison runs the host's thread answers a message; Stop ends
// the comparison.
TEST_F(SettingsComparisonTest, TheHostAnswersWhileItRunsAndStopEndsIt) {
    HWND page = openPage(allIrcLogs());
    ASSERT_NE(page, nullptr);
    const ThreadInvoker invoker;
    inDialog(page, [&](HWND dialog) {
        click(dialog, IDC_RS_COMPARE);
        EXPECT_EQ(itemText(dialog, IDC_RS_RESULT), kComparing);
        bool answered = false;
        invoker.run([&] {
            const std::size_t before = host().sent().size();
            host().deliverIncoming(kNetwork, kConnection, "pal", "hello");
            answered = host().waitForSent(before + 1, kWaitMs);
        });
        EXPECT_TRUE(answered);
        EXPECT_TRUE(isEnabled(dialog, IDC_RS_STOP)) << "still comparing";
        click(dialog, IDC_RS_STOP);
        EXPECT_EQ(itemText(dialog, IDC_RS_RESULT), "Stopped.");
        EXPECT_TRUE(isEnabled(dialog, IDC_RS_COMPARE));
        EXPECT_FALSE(isEnabled(dialog, IDC_RS_USE));
    });
}

// Cancel, "stop" and unload while the comparison runs: "stop" takes the
// host's registrations back and leaves the comparison (which never touches
// the answering Bot) running; Cancel and unload end it and close the dialog,
// and nothing of it is left running when the plug-in is freed.
TEST_F(SettingsComparisonTest, CancelStopAndUnloadWhileItRuns) {
    enum class Interrupt { Cancel, StopThenCancel, Unload };
    for (const Interrupt interrupt :
         {Interrupt::Cancel, Interrupt::StopThenCancel, Interrupt::Unload}) {
        SCOPED_TRACE(static_cast<int>(interrupt));
        HWND page = openPage(allIrcLogs());
        ASSERT_NE(page, nullptr);
        const ThreadInvoker invoker;
        inDialog(page, [&](HWND dialog) {
            click(dialog, IDC_RS_COMPARE);
            ASSERT_TRUE(isEnabled(dialog, IDC_RS_STOP));
            if (interrupt == Interrupt::Unload) {
                invoker.run([&] { host().unload(); });
            } else {
                if (interrupt == Interrupt::StopThenCancel) {
                    invoker.run([&] { host().stop(); });
                    EXPECT_TRUE(isEnabled(dialog, IDC_RS_STOP)) << "still comparing";
                }
                PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
            }
            EXPECT_TRUE(waitClosed(dialog, kWaitMs));
        });
        endPlugin();
    }
}

}  // namespace
}  // namespace plugintest
