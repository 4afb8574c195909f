// Faults of files met by the portable core: settings files that are missing,
// empty, binary, read-only, huge or in the way of a save, and log folders that
// are missing, cannot be listed, or hold a folder named like a log, a binary
// file, a line of 1 MB or a file without a final line break. Each gives the
// defined result, and no setting already on disk is lost. Runs natively (POSIX
// platform layer) and under Wine (the Win32 one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/bot.h"
#include "settings/settings_file.h"
#include "platform/files.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const char kSettingsName[] = "tarvolenvoq.ini";

const char kSavedSettings[] =
    "[Tarvolen]\r\nUse Logs=1\r\nLoad On Start=0\r\nUse Set Responses=1\r\n"
    "Response Count=41\r\nAppend Text= ~\r\nPrepend Text=Hi\\r\\n\r\nCurse Count=2\r\n"
    "Delay=250\r\nFolder=C:\\logs\r\n[Set Responses]\r\nmessage0=hello\r\n"
    "response0=hi %n\r\nexact0=1\r\n";

std::string fileBytes(const std::string& path) {
    std::string contents;
    platform::readFile(path, contents);
    return contents;
}

// Every setting of a Bot in one line, to compare two Bots and to show in a
// failure message.
std::string describe(const Bot& bot) {
    std::string text = "logs=" + std::to_string(bot.settings().useLogs) +
                       " start=" + std::to_string(bot.settings().loadOnStart) +
                       " rules=" + std::to_string(bot.settings().useSetResponses) +
                       " responses=" + std::to_string(bot.responseCount()) +
                       " curses=" + std::to_string(bot.curseCount()) +
                       " delay=" + std::to_string(bot.settings().replyDelay) + " prepend=[" +
                       bot.settings().prependText.substr(0, 40) + "] (" +
                       std::to_string(bot.settings().prependText.size()) + ") append=[" +
                       bot.settings().appendText + "] folder=[" + bot.settings().logFolders + "]";
    for (const auto& [message, rule] : bot.rules().all()) {
        text += " {" + message + "|" + rule.response + "|" + std::to_string(rule.mode) + "}";
    }
    return text;
}

std::string loadedFrom(const std::string& folder) {
    Bot bot;
    loadSettings(bot, folder);
    return describe(bot);
}

std::string defaults() {
    return loadedFrom(TempFolder().path());
}

// Files made read-only the way each system knows: the read-only attribute on
// Windows, the permission bits on POSIX.
void makeReadOnly(const std::string& path) {
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool canCreateFileIn(const std::string& folder) {
    const std::string probe = folder + "/probe";
    const bool created = static_cast<bool>(std::ofstream(probe));
    std::error_code error;
    fs::remove(probe, error);
    return created;
}

void makeWritable(const std::string& path) {
    std::error_code error;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
}

// --- Settings file ---------------------------------------------------------

struct UnreadableCase {
    const char* name;
    std::string contents;
};

TEST(SettingsFaults, FilesWithoutSettingsGiveTheDefaults) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        const char c = static_cast<char>((i * 7919) & 0xFF);
        binary.push_back(c == '[' ? '\0' : c);  // no byte can open a section
    }
    const std::vector<UnreadableCase> cases = {
        {"empty", ""},
        {"binary", binary},
        {"line breaks only", "\r\n\n\r\r\n"},
        {"unclosed section", "[Tarvolen\r\nUse Logs=1\r\n"},
    };
    const std::string expected = defaults();
    for (const UnreadableCase& c : cases) {
        TempFolder folder;
        folder.writeFile(kSettingsName, c.contents);
        EXPECT_EQ(loadedFrom(folder.path()), expected) << c.name;
    }
}

TEST(SettingsFaults, FolderInPlaceOfTheFileGivesTheDefaultsAndStays) {
    TempFolder folder;
    const std::string inTheWay = folder.makeFolder(kSettingsName);
    Bot bot;
    loadSettings(bot, folder.path());
    EXPECT_EQ(describe(bot), defaults());
    saveSettings(bot);
    EXPECT_TRUE(fs::is_directory(inTheWay));
    EXPECT_FALSE(fs::exists(inTheWay + ".new")) << "the temporary file is cleaned away";
}

TEST(SettingsFaults, ReadOnlyFileIsReadAndASaveKeepsAWholeFile) {
    TempFolder folder;
    const std::string path = folder.writeFile(kSettingsName, kSavedSettings);
    makeReadOnly(path);
    Bot bot;
    loadSettings(bot, folder.path());
    const std::string before = describe(bot);
    EXPECT_EQ(bot.settings().replyDelay, 250u) << before;
    EXPECT_EQ(bot.rules().all().size(), 1u) << before;

    // Windows refuses to replace a read-only file, POSIX does not ask: either
    // way the file is one whole settings file afterwards, never a part of one.
    bot.settings().useLogs = false;
    saveSettings(bot);
    const std::string after = loadedFrom(folder.path());
    Bot changed;
    loadSettings(changed, folder.path());
    EXPECT_TRUE(after == before || !changed.settings().useLogs) << after;
    EXPECT_EQ(changed.settings().replyDelay, 250u) << after;
    EXPECT_EQ(changed.rules().all().size(), 1u) << after;
    EXPECT_FALSE(fs::exists(path + ".new"));
    makeWritable(path);
}

TEST(SettingsFaults, SaveIntoAFolderThatIsGoneWritesNothingAndDoesNotFail) {
    TempFolder folder;
    const std::string settingsFolder = folder.makeFolder("plugins");
    Bot bot;
    loadSettings(bot, settingsFolder);
    fs::remove_all(settingsFolder);
    saveSettings(bot);
    EXPECT_FALSE(fs::exists(settingsFolder));
}

TEST(SettingsFaults, SaveIntoAReadOnlyFolderKeepsThePreviousFile) {
    TempFolder folder;
    const std::string settingsFolder = folder.makeFolder("plugins");
    const std::string path = settingsFolder + "/" + kSettingsName;
    folder.writeFile(std::string("plugins/") + kSettingsName, kSavedSettings);
    Bot bot;
    loadSettings(bot, settingsFolder);
    const std::string before = describe(bot);
    makeReadOnly(settingsFolder);
    // A process that may write anyway (an administrator, or Windows, which
    // ignores the attribute on folders) sees an ordinary save.
    const bool folderRefusesWrites = !canCreateFileIn(settingsFolder);
    bot.settings().prependText = "changed";
    saveSettings(bot);
    const std::string after = loadedFrom(settingsFolder);
    makeWritable(settingsFolder);
    if (folderRefusesWrites) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(fileBytes(path), kSavedSettings);
    } else {
        Bot saved;
        loadSettings(saved, settingsFolder);
        EXPECT_EQ(saved.settings().prependText, "changed") << after;
    }
    EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST(SettingsFaults, TenMegabyteFileIsReadAndSavedBackWhole) {
    // A file of 10 MB: a value of 4 MB and keys nobody knows: the value is read
    // whole, the keys after it are still found, and the save writes only what
    // the Bot holds, the long value whole.
    std::string contents = "[Tarvolen]\r\nPrepend Text=" + std::string(4 << 20, 'p') + "\r\n";
    contents += "Delay=250\r\n[Junk]\r\n";
    const std::string junkLine = "key=" + std::string(120, 'j') + "\r\n";
    while (contents.size() < (10u << 20)) {
        contents += junkLine;
    }
    contents += "[Set Responses]\r\nmessage0=hello\r\nresponse0=hi\r\n";
    TempFolder folder;
    const std::string path = folder.writeFile(kSettingsName, contents);

    Bot bot;
    loadSettings(bot, folder.path());
    EXPECT_EQ(bot.settings().prependText, std::string(4 << 20, 'p'));
    EXPECT_EQ(bot.settings().replyDelay, 250u);
    ASSERT_EQ(bot.rules().all().size(), 1u);
    EXPECT_EQ(bot.rules().responseFor("hello").response, "hi");
    const std::string loaded = describe(bot);

    saveSettings(bot);
    const std::string saved = fileBytes(path);
    EXPECT_LT(saved.size(), (4u << 20) + 4096u);
    EXPECT_NE(saved.find("Prepend Text=" + std::string(4 << 20, 'p') + "\r\n"), std::string::npos);
    EXPECT_EQ(loadedFrom(folder.path()), loaded);
}

// A settings file that is there but cannot be read at load (another program
// holds it open; no permission) gives the defaults, and the save at unload
// leaves it byte for byte: it holds settings this Bot never saw.
#ifdef _WIN32
TEST(SettingsFaults, FileHeldOpenAtLoadSurvivesTheSave) {
    TempFolder folder;
    const std::string path = folder.writeFile(kSettingsName, kSavedSettings);
    // Opened without sharing, as a backup tool or an editor may hold it.
    const HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    Bot bot;
    EXPECT_EQ(loadSettings(bot, folder.path()), SettingsFileState::Unreadable);
    CloseHandle(held);
    EXPECT_EQ(bot.settings().fileState, SettingsFileState::Unreadable);
    EXPECT_EQ(describe(bot), defaults());
    saveSettings(bot);
    EXPECT_EQ(fileBytes(path), kSavedSettings);
    EXPECT_FALSE(fs::exists(path + ".new"));
}
#else
// Runs `body` in a child process and gives its exit status (-1 when it did not
// exit normally), so that a process limit or a changed user ends with it.
template <typename Body>
int inChildProcess(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(SettingsFaults, FileThatCannotBeReadAtLoadSurvivesTheSave) {
    TempFolder folder;
    const std::string path = folder.writeFile(kSettingsName, kSavedSettings);
    fs::permissions(path, fs::perms::none);
    // The save's own way in stays open: anyone may write into the folder.
    fs::permissions(folder.path(), fs::perms::all);
    const int status = inChildProcess([&] {
        // An administrator reads every file: the child gives up that right.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 2;
        }
        Bot bot;
        if (loadSettings(bot, folder.path()) != SettingsFileState::Unreadable ||
            describe(bot) != defaults()) {
            return 3;
        }
        bot.settings().useLogs = true;
        saveSettings(bot);
        return 0;
    });
    fs::permissions(path, fs::perms::owner_all);
    EXPECT_EQ(status, 0) << "2: could not change user; 3: not read as unreadable";
    EXPECT_EQ(fileBytes(path), kSavedSettings);
    EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST(SettingsFaults, SaveWhoseWritesFailPartWayKeepsThePreviousFile) {
    // A file-size limit below the new file's size: the write of the temporary
    // file stops part way, as on a disk that fills up.
    const std::size_t limits[] = {1, 100, sizeof(kSavedSettings) - 1, 4000};
    for (const std::size_t limit : limits) {
        TempFolder folder;
        const std::string path = folder.writeFile(kSettingsName, kSavedSettings);
        const int status = inChildProcess([&] {
            Bot bot;
            loadSettings(bot, folder.path());
            for (int i = 0; i < 100; ++i) {
                bot.rules().store("rule " + std::to_string(i), "a reply to it", 0);
            }
            if (settingsText(bot).size() <= limit) {
                return 2;
            }
            signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
            const rlimit fileSize{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) {
                return 3;
            }
            saveSettings(bot);
            return 0;
        });
        EXPECT_EQ(status, 0) << "limit " << limit;
        EXPECT_EQ(fileBytes(path), kSavedSettings) << "limit " << limit;
        EXPECT_FALSE(fs::exists(path + ".new")) << "limit " << limit;
    }
}
#endif

// --- Log folders -------------------------------------------------------------

const char kFoxLog[] = "Fox: are you there\r\nme: yes\r\nFox: good\r\n";

class LogFaults : public ::testing::Test {
  protected:
    // Loads the logs of `folders` (entries relative to the test folder) into bot_.
    void load(const std::vector<std::string>& folders) {
        std::string list;
        for (const std::string& entry : folders) {
            list += root_.path() + "/" + entry + ";";
        }
        bot_.settings().logFolders = list;
        bot_.learned().loadLogs(bot_.settings().logFolders);
    }
    std::string pairs() const {
        std::string text;
        for (const LearnedPair& pair : bot_.learned().pairs()) {
            text.append("{").append(pair.message).append("|").append(pair.response).append("}");
        }
        return text;
    }

    TempFolder root_;
    Bot bot_;
};

TEST_F(LogFaults, FoldersThatCannotBeSearchedAddNothingAndTheNextIsRead) {
    root_.writeFile("good/fox.log", kFoxLog);
    root_.writeFile("plain.log", kFoxLog);  // a file given as a folder
    load({"missing", "plain.log", "good"});
    EXPECT_EQ(pairs(), "{are you there|yes\r\n}");
}

TEST_F(LogFaults, FolderNamedLikeALogIsSkipped) {
    root_.makeFolder("logs/a.log");
    root_.writeFile("logs/a.log/fox.log", "Fox: inside\r\nme: no\r\nFox: x\r\n");
    root_.writeFile("logs/fox.log", kFoxLog);
    load({"logs"});
    EXPECT_EQ(pairs(), "{are you there|yes\r\n}");
    EXPECT_EQ(bot_.learned().ingestStats().filesRead, 1u);
}

TEST_F(LogFaults, BinaryFileGivesItsPairsByteForByteAndNothingElse) {
    std::string noise;
    for (int i = 1; i < 256; ++i) {
        noise.push_back(static_cast<char>(i == '\n' ? 0 : i));
    }
    root_.writeFile("logs/bin.log",
                    noise + "\nbin: \x80\xff caf\xe9\nme: \xfe\xfd\nbin: x\n" + noise);
    root_.writeFile("logs/fox.log", kFoxLog);
    load({"logs"});
    EXPECT_EQ(pairs(), "{\x80\xff caf\xe9|\xfe\xfd\r\n}{are you there|yes\r\n}");
}

TEST_F(LogFaults, MegabyteLineEndsOnlyItsFile) {
    // The pair still pending at the long line is dropped like the last pair of
    // a file; nothing after the line is read.
    root_.writeFile("logs/big.log", "big: first\r\nme: one\r\nbig: second\r\nme: two\r\n" +
                                        std::string(1 << 20, 'x') +
                                        "\r\nbig: never\r\nme: never\r\nbig: x\r\n");
    root_.writeFile("logs/fox.log", kFoxLog);
    load({"logs"});
    EXPECT_EQ(pairs(), "{first|one\r\n}{are you there|yes\r\n}");
    EXPECT_EQ(bot_.learned().ingestStats().filesCut, 1u);
}

TEST_F(LogFaults, LastLineWithoutLineBreakIsStillALine) {
    root_.writeFile("logs/fox.log", "Fox: are you there\r\nme: yes\r\nFox: good");
    load({"logs"});
    EXPECT_EQ(pairs(), "{are you there|yes\r\n}");
}

TEST_F(LogFaults, UnreadableFileAddsNothingOrEverythingAndTheNextIsRead) {
    const std::string locked = root_.writeFile("logs/a.log", "a: hi\r\nme: there\r\na: bye\r\n");
    root_.writeFile("logs/fox.log", kFoxLog);
    fs::permissions(locked, fs::perms::none);
    // A process that may read anyway (an administrator; Windows has no
    // unreadable mode bit) reads the file whole.
    const bool readable = !fileBytes(locked).empty();
    load({"logs"});
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(pairs(), std::string(readable ? "{hi|there\r\n}" : "") + "{are you there|yes\r\n}");
}

}  // namespace
