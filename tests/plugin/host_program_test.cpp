// parley-host.exe as a user drives it: messages typed on standard input, and
// the ways to end it. Every way to end it sends the plug-in "stop" and
// "unload", so the settings file is saved; typed bytes reach the plug-in as
// they were typed; --help is an answer, not an error.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "host/message_pump.h"
#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// The longest wait for the host to exit before a case fails.
constexpr int kExitWaitMs = 30000;

// parley-host.exe with its standard input and output in pipes of the test's.
class HostRun {
  public:
    // This creates two pipes. The child reads its standard input from inputRead, which the test
    // feeds through input_, and writes standard output and standard error to outputWrite, which
    // the test reads through output_.
    explicit HostRun(const std::string& arguments) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE inputRead = nullptr, outputWrite = nullptr;
        if (!CreatePipe(&inputRead, &input_, &inherit, 0) ||
            !CreatePipe(&output_, &outputWrite, &inherit, 0)) {
            return;
        }
        // The test's ends are made non-inheritable. If the child held a copy of input_, closing it
        // here would never give the child end of input.
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead;
        startup.hStdOutput = outputWrite;
        startup.hStdError = outputWrite;
        std::string command = "\"" + windowsPath(PARLEY_HOST_EXE) + "\" " + arguments;
        started_ = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &process_);
        // The parent closes the child's ends once the process is started. Closing outputWrite is
        // what lets reads fail after the child exits instead of waiting forever.
        CloseHandle(inputRead);
        CloseHandle(outputWrite);
    }
    // The input is closed first, then a process still running is killed, with up to 10 s to wait
    // for it to end.
    ~HostRun() {
        closeInput();
        if (started_) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
        if (output_ != nullptr) {
            CloseHandle(output_);
        }
    }
    bool started() const { return started_; }

    void type(const std::string& bytes) {
        DWORD written = 0;
        WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
    // The end of the input, as a closed pipe gives it.
    void closeInput() {
        if (input_ != nullptr) {
            CloseHandle(input_);
        }
        input_ = nullptr;
    }

    // Reads the output until the process ends; false when it still runs after
    // timeoutMs.
    bool waitForExit(int timeoutMs) {
        const double until = host::nowMs() + timeoutMs;
        for (;;) {
            const bool ended = WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
            readAvailable();
            if (ended) {
                return true;
            }
            if (host::nowMs() > until) {
                return false;
            }
            Sleep(5);
        }
    }
    // Call this only after waitForExit returned true; while the process runs, GetExitCodeProcess
    // gives STILL_ACTIVE.
    DWORD exitCode() const {
        DWORD code = 0;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }
    const std::string& output() const { return text_; }

  private:
    // PeekNamedPipe is called first so that ReadFile only runs when bytes are waiting and never
    // blocks.
    void readAvailable() {
        DWORD available = 0;
        while (PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char buffer[4096];
            DWORD got = 0;
            if (!ReadFile(output_, buffer, sizeof buffer, &got, nullptr) || got == 0) {
                return;
            }
            text_.append(buffer, got);
        }
    }

    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    bool started_ = false;
    std::string text_;
};

class HostProgramTest : public PluginTest {
  protected:
    // The --wait value goes to the host as is; 0 makes it stop right after the last delivery.
    std::string arguments(int waitMs) const {
        return "--dll \"" + pluginDllPath() + "\" --dir \"" + folder() + "\" --wait " +
               std::to_string(waitMs);
    }
    bool contains(const std::string& text, const std::string& part) const {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(HostProgramTest, EveryWayToEndStopsAndUnloadsThePluginSoItSavesItsSettings) {
    struct Case {
        const char* what;
        std::string typed;
        bool closeInput;  // false: the input stays open, the line alone must end it
    };
    // Two cases end through a closed input, with and without a final line break. The other four
    // end through a line typed while the input stays open, and the "after" line behind it must
    // never be delivered.
    const Case cases[] = {
        {"end of input", "hello\r\n", true},
        {"end of input after a last line without a line break", "hello", true},
        {"/quit", "hello\r\n/quit\r\nafter\r\n", false},
        {"a Ctrl-D typed on a line", "hello\r\n\x04\r\nafter\r\n", false},
        {"a Ctrl-Z typed on a line", "hello\r\n\x1a\r\nafter\r\n", false},
        {"/quit with a line feed only", "hello\n/quit\nafter\n", false},
    };
    for (const Case& c : cases) {
        // A settings file with one key: what unload saves holds them all.
        writeSettings({"[Tarvolen]", "Delay=1"});
        HostRun run(arguments(0));
        ASSERT_TRUE(run.started()) << c.what << ": cannot start " << PARLEY_HOST_EXE;
        run.type(c.typed);
        if (c.closeInput) {
            run.closeInput();
        }
        ASSERT_TRUE(run.waitForExit(kExitWaitMs)) << c.what << ": still running; output:\n"
                                                  << run.output();
        EXPECT_EQ(run.exitCode(), 0u) << c.what << "\n" << run.output();
        // The host echoes each delivered message after "> ", which shows the message reached the
        // plug-in before the end.
        EXPECT_TRUE(contains(run.output(), "> friend: hello")) << c.what << "\n" << run.output();
        EXPECT_FALSE(contains(run.output(), "after"))
            << c.what << ": a line after the end was delivered\n"
            << run.output();
        EXPECT_TRUE(contains(run.output(), " stopped")) << c.what << "\n" << run.output();
        EXPECT_TRUE(contains(run.output(), " unloaded, settings saved")) << c.what << "\n"
                                                                         << run.output();
        EXPECT_TRUE(contains(readFileText(settingsPath()), "Use Logs="))
            << c.what << ": the settings file was not saved";
    }
}

TEST_F(HostProgramTest, HelpIsAnAnswerAndAWrongOptionIsAnError) {
    struct Case {
        const char* arguments;
        DWORD exitCode;
        const char* shows;
    };
    // Help exits with 0 even after other options; an unknown option or a missing value exits with
    // 2. Both print the usage text.
    const Case cases[] = {
        {"--help", 0, "usage: parley-host.exe"},
        {"-h", 0, "usage: parley-host.exe"},
        {"--dll x.dll --help", 0, "usage: parley-host.exe"},
        {"--no-such-option 1", 2, "usage: parley-host.exe"},
        {"--dll", 2, "usage: parley-host.exe"},
    };
    for (const Case& c : cases) {
        HostRun run(c.arguments);
        ASSERT_TRUE(run.started()) << c.arguments;
        // Input is closed so that a host that did start would get end of input and not wait for
        // typing.
        run.closeInput();
        ASSERT_TRUE(run.waitForExit(kExitWaitMs)) << c.arguments << "\n" << run.output();
        EXPECT_EQ(run.exitCode(), c.exitCode) << c.arguments << "\n" << run.output();
        EXPECT_TRUE(contains(run.output(), c.shows)) << c.arguments << "\n" << run.output();
        // No " started" line may appear, since a help or option-error run must not load the
        // plug-in.
        EXPECT_FALSE(contains(run.output(), " started")) << c.arguments << ": the plug-in ran";
    }
}

TEST_F(HostProgramTest, TypedBytesReachThePluginAsTheyWereTyped) {
    // Each message matches its rule only when every byte arrives unchanged.
    struct Case {
        const char* what;
        std::string typed;
        std::string reply;
    };
    const Case cases[] = {
        {"Latin-1 accented letter", "h\xe9llo", "latin one"},
        {"UTF-8 accented letter", "gr\xc3\xbc\xc3\x9f", "utf eight"},
        {"byte 0x1a inside a line",
         "a\x1a"
         "b",
         "sub inside"},
    };
    std::vector<Rule> rules;
    for (const Case& c : cases) {
        // Each typed message becomes its own rule key, so a reply only appears when the key's
        // bytes arrive unchanged.
        rules.push_back({c.typed, c.reply, 0});
    }
    writeSettings(settingsLines(1, rules));
    // A 3000 ms wait gives the queued replies time to go out before stop and unload.
    HostRun run(arguments(3000));
    ASSERT_TRUE(run.started());
    for (const Case& c : cases) {
        run.type(c.typed + "\r\n");
    }
    run.closeInput();
    ASSERT_TRUE(run.waitForExit(kExitWaitMs)) << run.output();
    for (const Case& c : cases) {
        // The echo must show the typed bytes followed directly by "\r\n", so nothing was added,
        // dropped or converted on the way in.
        EXPECT_TRUE(contains(run.output(), "> friend: " + c.typed + "\r\n"))
            << c.what << ": the message shown is not the one typed\n"
            << run.output();
        EXPECT_TRUE(contains(run.output(), c.reply))
            << c.what << ": the plug-in did not get the bytes its rule needs\n"
            << run.output();
    }
}

}  // namespace
}  // namespace plugintest
