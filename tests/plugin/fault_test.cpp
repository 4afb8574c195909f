// Faults of files and of the host process, met by the real DLL: settings files
// that are missing, empty, binary, read-only or 10 MB long; saves that cannot
// complete; log folders with folders, binary files, huge lines, files without
// a final line break and a file past the learned capacity; and the host killed
// at random moments while it unloads the plug-in, a hundred times over. The
// plug-in keeps working, and the settings file on disk is always a whole one:
// never missing, never partial, never without a setting it held. Killed during
// a flood of messages with the reply journal on, the host leaves a journal
// whose every complete entry reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/journal_file.h"
#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

constexpr int kWaitMs = 20000;
constexpr int kQuietMs = 300;
const char kTrigger[] = "tarvolen";

// A settings file with one rule, the way a save writes it.
std::vector<std::string> ruleSettings() {
    return settingsLines(1, {{"hello", "hi from the file"}});
}

class FaultTest : public PluginTest {
  protected:
    // Delivers `text` from "pal" and gives the reply sent, or "" for none.
    std::string replyTo(host::StandInHost& h, const std::string& text) {
        return plugintest::replyTo(h, "pal", text, kWaitMs, kQuietMs);
    }
    void TearDown() override {
        PluginTest::TearDown();
        std::error_code error;
        std::filesystem::remove_all(folder(), error);  // sub-folders some tests made
    }
};

TEST_F(FaultTest, UnusableSettingsFilesGiveTheDefaultsAndAreReplacedByAWholeOne) {
    std::string binary;
    for (int i = 0; i < 65536; ++i) {
        binary.push_back(static_cast<char>(i % 251 == '[' ? 0 : i % 251));
    }
    struct Case {
        const char* what;
        bool present;
        std::string contents;
    };
    const Case cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"binary", true, binary},
    };
    for (const Case& c : cases) {
        DeleteFileA(settingsPath().c_str());
        if (c.present) {
            writeFileText(settingsPath(), c.contents);
        }
        host::StandInHost& h = startPlugin();
        // The defaults: set responses and logs off, trigger words still answered
        // (after 2000 ms per byte, the default delay: not waited for here).
        h.deliverIncoming(kNetwork, kConnection, "pal", "hello");
        host::pumpFor(kQuietMs);
        EXPECT_TRUE(h.sent().empty()) << c.what;
        endPlugin();
        const std::string saved = readFileText(settingsPath());
        EXPECT_NE(saved.find("Delay=2000"), std::string::npos) << c.what << ":\n" << saved;
        EXPECT_NE(saved.find("Folder=0"), std::string::npos) << c.what << ":\n" << saved;
    }
}

TEST_F(FaultTest, ReadOnlySettingsFileIsReadAndNoSettingIsLost) {
    writeSettings(ruleSettings());
    const std::string before = readFileText(settingsPath());
    SetFileAttributesA(settingsPath().c_str(), FILE_ATTRIBUTE_READONLY);
    host::StandInHost& h = startPlugin();
    EXPECT_EQ(replyTo(h, "hello"), "hi from the file");
    endPlugin();
    const std::string after = readFileText(settingsPath());
    SetFileAttributesA(settingsPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    // Windows will not replace a read-only file and keeps the previous one;
    // Wine replaces it with the new one. Either way it is whole and holds
    // every setting.
    if (after != before) {
        for (const char* line : {"Use Set Responses=1\r\n", "Response Count=1\r\n", "Delay=1\r\n",
                                 "message0=hello\r\n", "response0=hi from the file\r\n"}) {
            EXPECT_NE(after.find(line), std::string::npos) << line << " in\n" << after;
        }
    }
    EXPECT_EQ(folderEntries(folder()), std::vector<std::string>{"tarvolenvoq.ini"});
}

TEST_F(FaultTest, TenMegabyteSettingsFileIsReadAndSavedBackWithoutItsJunk) {
    // 6 MB of keys nobody knows, then the settings with a folder list of 4 MB:
    // the list is read and written back whole, the rule after it still found,
    // and the keys nobody knows dropped.
    std::vector<std::string> lines = ruleSettings();
    lines.insert(lines.begin() + 1, "Folder=" + std::string(4u << 20, 'f'));
    std::string junk = "[Junk]";
    const std::string junkLine = "\r\nkey=" + std::string(120, 'j');
    while (junk.size() < (6u << 20)) {
        junk += junkLine;
    }
    lines.insert(lines.begin(), junk);
    writeSettings(lines);
    host::StandInHost& h = startPlugin();
    EXPECT_EQ(replyTo(h, "hello"), "hi from the file");
    endPlugin();
    const std::string saved = readFileText(settingsPath());
    EXPECT_LT(saved.size(), (4u << 20) + 8192u);
    EXPECT_NE(saved.find("message0=hello"), std::string::npos) << saved.substr(0, 200);
    EXPECT_NE(saved.find("Folder=" + std::string(4u << 20, 'f') + "\r\n"), std::string::npos);
}

TEST_F(FaultTest, SaveThatCannotCompleteKeepsThePreviousFile) {
    // The temporary name is taken by a folder: the new file cannot be written,
    // and the previous one must stay as it was, byte for byte.
    writeSettings(ruleSettings());
    const std::string before = readFileText(settingsPath());
    ASSERT_TRUE(CreateDirectoryA((settingsPath() + ".new").c_str(), nullptr));
    host::StandInHost& h = startPlugin();
    EXPECT_EQ(replyTo(h, "hello"), "hi from the file");
    endPlugin();
    EXPECT_EQ(readFileText(settingsPath()), before);
}

TEST_F(FaultTest, SettingsFolderGoneBeforeUnloadIsNoFault) {
    const std::string plugins = folder() + "\\plugins";
    ASSERT_TRUE(CreateDirectoryA(plugins.c_str(), nullptr));
    host::StandInHost& h = newHost();
    h.load(plugins.c_str());
    h.start();
    ASSERT_TRUE(RemoveDirectoryA(plugins.c_str()));
    h.stop();
    EXPECT_EQ(h.unload(), 0);
    EXPECT_EQ(GetFileAttributesA(plugins.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FaultTest, BadLogFoldersAndFilesLeaveTheGoodPairs) {
    // One good pair, in a file that ends without a line break; around it a
    // missing folder, a folder named like a log, a binary file and a file
    // whose line of 1 MB ends it before its pair is complete.
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((logs + "\\x.log").c_str(), nullptr));
    writeFileText(logs + "\\x.log\\x.log", "x: inside\r\nme: never\r\nx: a\r\n");
    std::string binary;
    for (int i = 0; i < 65536; ++i) {
        binary.push_back(static_cast<char>(i % 253 == ':' ? 0 : i % 253));
    }
    writeFileText(logs + "\\bin.log", binary);
    writeFileText(logs + "\\big.log", "big: hello\r\nme: never\r\nbig: " +
                                          std::string(1u << 20, 'x') + "\r\nme: never\r\n");
    writeFileText(logs + "\\fox.log", "fox: are you there\r\nme: yes i am\r\nfox: good");
    writeSettings({"[Tarvolen]", "Use Logs=1", "Load On Start=1", "Delay=1",
                   "Folder=" + folder() + "\\missing;" + logs});

    host::StandInHost& h = startPlugin();
    EXPECT_EQ(replyTo(h, "are you there"), "yes i am");
    EXPECT_EQ(replyTo(h, "hello"), "") << "the pair cut by the 1 MB line is not stored";
}

TEST_F(FaultTest, LogBeyondTheCapacityIsReadUpToIt) {
    // One file of 40,000 pairs ("qN" answered "aN"), then a file whose one
    // pair would answer "z1". The first 30,000 pairs are learned: a stored
    // message is the only one that matches itself as a whole word, so its
    // own answer comes back; a message past the capacity only ties with
    // every stored message of its length and gets one of their answers.
    const std::string logs = folder() + "\\logs";
    ASSERT_TRUE(CreateDirectoryA(logs.c_str(), nullptr));
    std::string big;
    for (int i = 1; i <= 40000; ++i) {
        const std::string n = std::to_string(i);
        big += "fox: q" + n + "\r\nme: a" + n + "\r\n";
    }
    writeFileText(logs + "\\fox.log", big + "fox: end\r\n");
    writeFileText(logs + "\\zebra.log", "zebra: z1\r\nme: never learned\r\nzebra: end\r\n");
    writeSettings({"[Tarvolen]", "Use Logs=1", "Load On Start=1", "Delay=1", "Folder=" + logs});

    host::StandInHost& h = startPlugin();
    EXPECT_EQ(replyTo(h, "q1"), "a1");
    EXPECT_EQ(replyTo(h, "q30000"), "a30000") << "the last pair within the capacity";
    for (const char* past : {"q30001", "q40000"}) {
        const std::string reply = replyTo(h, past);
        EXPECT_EQ(reply.rfind("a", 0), 0u) << past << ": " << reply;
        EXPECT_NE(reply, std::string("a") + (past + 1)) << past << " is past the capacity";
    }
    const std::string reply = replyTo(h, "z1");
    EXPECT_EQ(reply.rfind("a", 0), 0u) << "z1: " << reply;
}

// --- The host killed during "unload" -------------------------------------------

// parley-host.exe playing one message to the plug-in in `folder`, with its
// output in a pipe; ended by TerminateProcess or by itself.
class HostProcess {
  public:
    HostProcess(const std::string& folder, const std::string& scenario) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        if (!CreatePipe(&read_, &write, &inherit, 0)) {
            return;
        }
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = write;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::string command = "\"" + windowsPath(PARLEY_HOST_EXE) + "\" --dll \"" +
                              pluginDllPath() + "\" --dir \"" + folder + "\" --scenario \"" +
                              scenario + "\" --wait 0";
        started_ = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &process_);
        CloseHandle(write);
    }
    ~HostProcess() {
        if (started_) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        if (read_) {
            CloseHandle(read_);
        }
    }
    bool started() const { return started_; }

    // Reads the output until the whole line that shows the message delivered
    // ("> ...") came; false on timeout or when the process ended first.
    bool waitForDelivery(int timeoutMs) {
        const double until = host::nowMs() + timeoutMs;
        while (host::nowMs() < until) {
            DWORD available = 0;
            if (!PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr)) {
                return false;
            }
            if (available == 0) {
                Sleep(1);
                continue;
            }
            char buffer[512];
            DWORD got = 0;
            ReadFile(read_, buffer, sizeof buffer, &got, nullptr);
            output_.append(buffer, got);
            const std::size_t line = output_.rfind("> ", 0) == 0 ? 0 : output_.find("\n> ");
            if (line != std::string::npos && output_.find('\n', line + 1) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Kills the process (it may have ended already); true when it was still running.
    bool kill() {
        const bool running = WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, 10000);
        return running;
    }
    // Waits for the process to end by itself; the milliseconds it took.
    double waitForExit() {
        const double from = host::nowMs();
        WaitForSingleObject(process_.hProcess, 30000);
        return host::nowMs() - from;
    }
    const std::string& output() const { return output_; }

    // Reads and drops the output for `ms` milliseconds, or until the process
    // ended when `ms` is negative, so that a long run never blocks on a full
    // pipe; the milliseconds it took.
    double drainOutput(int ms) {
        const double from = host::nowMs();
        for (;;) {
            if (ms >= 0 && host::nowMs() - from >= ms) {
                break;
            }
            DWORD available = 0;
            if (!PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr)) {
                break;  // the process ended and closed its end
            }
            if (available == 0) {
                Sleep(1);
                continue;
            }
            char buffer[4096];
            DWORD got = 0;
            ReadFile(read_, buffer, sizeof buffer, &got, nullptr);
        }
        return host::nowMs() - from;
    }

  private:
    HANDLE read_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
    std::string output_;
};

std::string withResponseCount(const std::string& file, int from, int to) {
    const std::string key = "Response Count=";
    std::string changed = file;
    const std::size_t at = changed.find(key + std::to_string(from) + "\r\n");
    if (at == std::string::npos) {
        return std::string();
    }
    changed.replace(at + key.size(), std::to_string(from).size(), std::to_string(to));
    return changed;
}

TEST_F(FaultTest, HostKilledDuringUnloadLeavesTheWholeOldOrTheWholeNewFile) {
    // Each run queues the reply to one trigger word, so its unload writes the
    // settings with "Response Count" one higher; with "--wait 0" the host goes
    // from the delivery straight to "stop" and "unload". Killed at any moment
    // from the delivery to its exit, the file must be the whole previous one
    // or the whole new one.
    const std::string scenario = folder() + "\\scenario.txt";
    writeFileText(scenario, std::string(kTrigger) + "\r\n");
    writeSettings(ruleSettings());

    // One run to the end: the file as a save writes it, and how long the
    // host takes from the delivery to its exit (stop, unload, exit).
    double exitMs = 0;
    {
        HostProcess run(folder(), scenario);
        ASSERT_TRUE(run.started()) << "cannot start " << PARLEY_HOST_EXE;
        ASSERT_TRUE(run.waitForDelivery(kWaitMs)) << run.output();
        exitMs = run.waitForExit();
    }
    std::string current = readFileText(settingsPath());
    int count = 1;
    ASSERT_FALSE(withResponseCount(current, count, count + 1).empty()) << current;

    constexpr int kRuns = 100;
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> delay(0, static_cast<int>(exitMs) + 5);
    int keptOld = 0, gotNew = 0, endedFirst = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int killAfterMs = delay(random);
        const std::string next = withResponseCount(current, count, count + 1);
        bool wasRunning = false;
        {
            HostProcess child(folder(), scenario);
            ASSERT_TRUE(child.started());
            ASSERT_TRUE(child.waitForDelivery(kWaitMs)) << "run " << run << ": " << child.output();
            Sleep(killAfterMs);
            wasRunning = child.kill();
        }
        const std::string onDisk = readFileText(settingsPath());
        if (onDisk == current) {
            ++keptOld;
        } else {
            ASSERT_EQ(onDisk, next) << "run " << run << ", killed after " << killAfterMs
                                    << " ms: the file is neither the old nor the new one";
            ++gotNew;
            current = next;
            ++count;
        }
        if (!wasRunning) {
            ++endedFirst;
        }
    }
    std::printf(
        "[ killed  ] %d runs over %.0f ms of unload: %d kept the old file, %d wrote the "
        "new one, %d ended before the kill\n",
        kRuns, exitMs, keptOld, gotNew, endedFirst);
    RecordProperty("kill_runs", kRuns);
    RecordProperty("kill_kept_old", keptOld);
    RecordProperty("kill_got_new", gotNew);
    // The rule the file held survived every kill.
    host::StandInHost& h = startPlugin();
    EXPECT_EQ(replyTo(h, "hello"), "hi from the file");
}

TEST_F(FaultTest, HostKilledDuringAFloodLeavesAJournalWhoseCompleteEntriesRead) {
    // 10,000 messages from 100 contacts with "--wait 0": the replies pile up,
    // some go out, and "unload" drops the rest, each journalled. Killed at a
    // random moment of the run, a few times over, the journal reads: every
    // line but a torn last one is a whole entry of the flood.
    constexpr int kMessages = 10000;
    const std::string scenario = folder() + "\\flood.txt";
    std::string lines;
    for (int i = 0; i < kMessages; ++i) {
        lines += "c" + std::to_string(i % 100) + "> hello " + std::to_string(i) + "\r\n";
    }
    writeFileText(scenario, lines);
    std::vector<std::string> settings = settingsLines(1, {{"hello", "hi from the file", 1}});
    settings.insert(settings.begin() + 1, "Reply Journal=1");
    writeSettings(settings);
    const std::string journal = folder() + "\\" + kJournalFileName;

    double runMs = 0;
    {
        HostProcess run(folder(), scenario);
        ASSERT_TRUE(run.started()) << "cannot start " << PARLEY_HOST_EXE;
        ASSERT_TRUE(run.waitForDelivery(kWaitMs)) << run.output();
        runMs = run.drainOutput(-1);
    }
    JournalReading whole = readJournal(journal);
    EXPECT_EQ(whole.entries.size(), static_cast<std::size_t>(kMessages));
    EXPECT_EQ(whole.damagedLines, 0u);

    constexpr int kRuns = 3;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delay(0, static_cast<int>(runMs));
    for (int run = 0; run < kRuns; ++run) {
        DeleteFileA(journal.c_str());
        DeleteFileA(olderJournalPath(journal).c_str());
        const int killAfterMs = delay(random);
        {
            HostProcess child(folder(), scenario);
            ASSERT_TRUE(child.started());
            ASSERT_TRUE(child.waitForDelivery(kWaitMs)) << "run " << run;
            child.drainOutput(killAfterMs);
            child.kill();
        }
        const JournalReading reading = readJournal(journal);
        EXPECT_EQ(reading.damagedLines, reading.lastLineTorn ? 1u : 0u)
            << "run " << run << ", killed after " << killAfterMs << " ms";
        EXPECT_LE(reading.entries.size(), static_cast<std::size_t>(kMessages));
        for (const JournalEntry& entry : reading.entries) {
            ASSERT_EQ(entry.message.rfind("hello ", 0), 0u) << "run " << run;
            const int number = std::atoi(entry.message.c_str() + 6);
            EXPECT_EQ(entry.contact, "c" + std::to_string(number % 100)) << "run " << run;
            EXPECT_EQ(entry.lines.size(), 1u);
        }
        std::printf("[ killed  ] flood run %d killed after %d of %.0f ms: %zu entries, %s\n", run,
                    killAfterMs, runMs, reading.entries.size(),
                    reading.lastLineTorn ? "the last one torn" : "none torn");
    }
}

}  // namespace
}  // namespace plugintest
