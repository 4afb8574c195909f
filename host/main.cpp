// parley-host.exe: runs a plug-in DLL the way a messenger would and plays a
// scenario of incoming private messages to it.
//
//   parley-host.exe [--dll PATH] [--dir FOLDER] [--scenario FILE] [--contact NAME]
//                   [--network NET] [--wait MS]
//   parley-host.exe --help
//
// Loads the DLL (default parleymatic.dll) with FOLDER (default the current
// folder) as the plug-in's directory, sends "load" and "start", then delivers
// each message of the scenario (or of standard input) and prints every reply
// the plug-in sends, with the milliseconds from the delivery of the latest
// message to the send, or "(no reply)" when none came. After each message it
// waits until no reply came for MS milliseconds (default: from the folder's
// settings file, 64 times the "Delay" per byte plus one second, at most a
// minute). At the end of the input, at a line "/quit" or a line holding only a
// Ctrl-D or Ctrl-Z character, and on Ctrl-C, it sends "stop" and "unload" (the
// plug-in saves its settings) and exits 0. Each life-cycle event is shown as
// one line saying what the plug-in registered or removed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/bot.h"
#include "host/console_input.h"
#include "host/event_summary.h"
#include "host/message_pump.h"
#include "host/scenario.h"
#include "host/stand_in_host.h"
#include "settings/settings_file.h"

namespace {

struct Options {
    std::string dll = "parleymatic.dll";
    std::string dir;
    std::string scenario;
    std::string contact = "friend";
    std::string network = "NET";
    int waitMs = -1;
};

constexpr int kConnection = 1;
constexpr int kWaitBytes = 64;
constexpr int kWaitFloorMs = 1000;
constexpr int kWaitCapMs = 60000;

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: parley-host.exe [--dll PATH] [--dir FOLDER] [--scenario FILE]\n"
                 "                       [--contact NAME] [--network NET] [--wait MS]\n"
                 "       parley-host.exe --help\n"
                 "Loads the plug-in DLL (default parleymatic.dll) with FOLDER (default the\n"
                 "current folder) as its directory and delivers each line of FILE, or of\n"
                 "standard input, as a private message; prints each reply it sends.\n"
                 "Lines: 'name> text' from contact 'name', or 'text' from the --contact\n"
                 "(default friend); '#' starts a comment. End with end of input, '/quit',\n"
                 "Ctrl-Z or Ctrl-D and Enter, or Ctrl-C: the plug-in is stopped and unloaded,\n"
                 "and saves its settings.\n"
                 "--wait MS: how long to wait for more replies after each message (default\n"
                 "from the settings file's Delay).\n");
}

enum class Parsed { Run, Help, Bad };

Parsed parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h" || flag == "/?") {
            return Parsed::Help;
        }
        if (i + 1 >= argc) {
            return Parsed::Bad;
        }
        const std::string value = argv[++i];
        if (flag == "--dll") {
            options.dll = value;
        } else if (flag == "--dir") {
            options.dir = value;
        } else if (flag == "--scenario") {
            options.scenario = value;
        } else if (flag == "--contact") {
            options.contact = value;
        } else if (flag == "--network") {
            options.network = value;
        } else if (flag == "--wait") {
            options.waitMs = std::atoi(value.c_str());
        } else {
            return Parsed::Bad;
        }
    }
    return Parsed::Run;
}

std::string currentFolder() {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return buffer;
}

// The quiet time after which no more replies are expected for a message: long
// enough for a reply of kWaitBytes bytes at the folder's configured delay.
// The delay is read as the plug-in reads it, from the same settings file.
int defaultWaitMs(const std::string& folder) {
    Bot bot;
    loadSettings(bot, folder);
    const long long wait =
        static_cast<long long>(bot.settings().replyDelay) * kWaitBytes + kWaitFloorMs;
    return static_cast<int>(wait < kWaitCapMs ? wait : kWaitCapMs);
}

class Player {
  public:
    Player(host::StandInHost& host, int waitMs) : host_(host), waitMs_(waitMs) {}

    void play(const host::ScenarioLine& line, const std::string& network) {
        std::printf("> %s: %s\n", line.contact.c_str(), line.text.c_str());
        std::fflush(stdout);
        deliveredAt_ = host::nowMs();
        const std::size_t before = printed_;
        host_.deliverIncoming(network.c_str(), kConnection, line.contact.c_str(),
                              line.text.c_str());
        drain();
        if (printed_ == before) {
            std::printf("  (no reply)\n");
            std::fflush(stdout);
        }
    }

    // Prints replies until none came for the quiet time, or a stop is asked.
    void drain() {
        for (;;) {
            const std::size_t seen = host_.sent().size();
            host::pumpUntil([&] { return host_.sent().size() > seen || host::stopAsked(); },
                            waitMs_);
            for (std::size_t i = printed_; i < host_.sent().size(); ++i) {
                print(host_.sent()[i]);
            }
            printed_ = host_.sent().size();
            if (printed_ == seen || host::stopAsked()) {
                return;
            }
        }
    }

  private:
    void print(const host::SentMessage& reply) const {
        std::printf("< %s (%.0f ms): %s\n", reply.contact.value_or("(null)").c_str(),
                    reply.atMs - deliveredAt_, reply.text.value_or("(null)").c_str());
        std::fflush(stdout);
    }

    host::StandInHost& host_;
    int waitMs_;
    double deliveredAt_ = 0;
    std::size_t printed_ = 0;
};

// One line for a life-cycle event: what the plug-in registered or removed
// while the host sent it, in plain words.
void reportEvent(const host::StandInHost& host, const std::string& event, const char* verb,
                 std::size_t from) {
    const std::string what = host::summarizeRequests(host.requests(from));
    std::printf("%s%s%s%s\n", event.c_str(), what.empty() ? "" : ": ", what.empty() ? "" : verb,
                what.c_str());
    std::fflush(stdout);
}

// True for a line that ends the input: "/quit", or a Ctrl-D (EOT) or Ctrl-Z
// (SUB) character typed on a line of its own.
bool isEndLine(std::string line) {
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line == "/quit" || line == "\x04" || line == "\x1a";
}

// The settings file's last write, to tell whether unload saved it.
FILETIME lastWrite(const std::string& path) {
    FILETIME written = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        written = data.ftLastWriteTime;
    }
    return written;
}

// A text the plug-in wrote into a field of the load record, of `room` bytes.
std::string identityText(const host::StandInHost& host, std::size_t offset, std::size_t room) {
    const std::vector<unsigned char>& info = host.pluginInfo();
    if (info.size() < offset + room) {
        return std::string();
    }
    const char* start = reinterpret_cast<const char*>(info.data() + offset);
    return std::string(start, strnlen(start, room));
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    switch (parseOptions(argc, argv, options)) {
        case Parsed::Help:
            usage(stdout);
            return 0;
        case Parsed::Bad:
            usage(stderr);
            return 2;
        case Parsed::Run:
            break;
    }
    if (options.dir.empty()) {
        options.dir = currentFolder();
    }
    if (options.waitMs < 0) {
        options.waitMs = defaultWaitMs(options.dir);
    }

    std::ifstream file;
    if (!options.scenario.empty()) {
        file.open(options.scenario, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", options.scenario.c_str());
            return 2;
        }
    }
    host::catchConsoleStop();
    host::StandardInput input;

    host::StandInHost host;
    if (!host.loadLibrary(options.dll)) {
        std::fprintf(stderr, "%s\n", host.library().error().c_str());
        return 2;
    }
    const std::string settings = options.dir + "\\tarvolenvoq.ini";
    host.load(options.dir.c_str());
    namespace pi = host::plugin_info;
    std::string who = identityText(host, pi::kName, pi::kCompany - pi::kName);
    if (who.empty()) {
        who = "The plug-in";
    }
    const std::string version = identityText(host, pi::kVersion, pi::kDescription - pi::kVersion);
    reportEvent(host, who + (version.empty() ? "" : " " + version) + " loaded", "", 0);
    std::printf("   settings from %s\n", settings.c_str());
    std::size_t mark = host.journal().size();
    host.start();
    reportEvent(host, who + " started", "", mark);
    if (options.scenario.empty() && input.isConsole()) {
        std::printf(
            "Type a message from %s and press Enter ('name> text' for another "
            "contact); /quit, Ctrl-Z or Ctrl-C ends.\n",
            options.contact.c_str());
        std::fflush(stdout);
    }
    Player player(host, options.waitMs);
    std::string line;
    auto nextLine = [&] {
        return options.scenario.empty() ? input.readLine(line)
                                        : static_cast<bool>(std::getline(file, line));
    };
    while (!host::stopAsked() && nextLine() && !isEndLine(line)) {
        if (auto message = host::parseScenarioLine(line, options.contact)) {
            player.play(*message, options.network);
        }
    }
    mark = host.journal().size();
    host.stop();
    reportEvent(host, who + " stopped", "removed ", mark);
    mark = host.journal().size();
    const FILETIME before = lastWrite(settings);
    host.unload();
    const FILETIME after = lastWrite(settings);
    const bool saved = CompareFileTime(&before, &after) != 0;
    reportEvent(host, who + (saved ? " unloaded, settings saved" : " unloaded"), "", mark);
    host.freeLibrary();
    host::consoleStopDone();
    return 0;
}
