// parley-host.exe: runs a plug-in DLL the way a messenger would and plays a
// scenario of incoming private messages to it.
//
//   parley-host.exe [--dll PATH] [--dir FOLDER] [--scenario FILE] [--contact NAME]
//                   [--network NET] [--wait MS]
//
// Loads the DLL (default parleymatic.dll) with FOLDER (default the current
// folder) as the plug-in's directory, sends "load" and "start", then delivers
// each message of the scenario (or of standard input) and prints every reply
// the plug-in sends, with the milliseconds from the delivery of the latest
// message to the send. After each message it waits until no reply came for MS
// milliseconds (default: from the folder's settings file, 64 times the "Delay"
// per byte plus one second, at most a minute), then sends "stop" and "unload".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "host/message_pump.h"
#include "host/scenario.h"
#include "host/stand_in_host.h"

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
constexpr int kDefaultDelay = 2000;
constexpr int kWaitBytes = 64;
constexpr int kWaitFloorMs = 1000;
constexpr int kWaitCapMs = 60000;

void usage() {
    std::fprintf(stderr,
                 "usage: parley-host.exe [--dll PATH] [--dir FOLDER] [--scenario FILE]\n"
                 "                       [--contact NAME] [--network NET] [--wait MS]\n"
                 "Scenario lines: 'name> text', or 'text' from the --contact; '#' starts a "
                 "comment.\n");
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (flag == "--dll")
            options.dll = value;
        else if (flag == "--dir")
            options.dir = value;
        else if (flag == "--scenario")
            options.scenario = value;
        else if (flag == "--contact")
            options.contact = value;
        else if (flag == "--network")
            options.network = value;
        else if (flag == "--wait")
            options.waitMs = std::atoi(value.c_str());
        else
            return false;
    }
    return true;
}

std::string currentFolder() {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return buffer;
}

// The quiet time after which no more replies are expected for a message: long
// enough for a reply of kWaitBytes bytes at the folder's configured delay.
int defaultWaitMs(const std::string& folder) {
    const std::string ini = folder + "\\tarvolenvoq.ini";
    const UINT delay = GetPrivateProfileIntA("Tarvolen", "Delay", kDefaultDelay, ini.c_str());
    const long long wait = static_cast<long long>(delay) * kWaitBytes + kWaitFloorMs;
    return static_cast<int>(wait < kWaitCapMs ? wait : kWaitCapMs);
}

class Player {
  public:
    Player(host::StandInHost& host, int waitMs) : host_(host), waitMs_(waitMs) {}

    void play(const host::ScenarioLine& line, const std::string& network) {
        std::printf("> %s: %s\n", line.contact.c_str(), line.text.c_str());
        std::fflush(stdout);
        deliveredAt_ = host::nowMs();
        host_.deliverIncoming(network.c_str(), kConnection, line.contact.c_str(),
                              line.text.c_str());
        drain();
    }

    // Prints replies until none came for the quiet time.
    void drain() {
        for (;;) {
            const std::size_t seen = host_.sent().size();
            host_.waitForSent(seen + 1, waitMs_);
            for (std::size_t i = printed_; i < host_.sent().size(); ++i)
                print(host_.sent()[i]);
            printed_ = host_.sent().size();
            if (printed_ == seen)
                return;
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

// One line for a life-cycle event: the requests the plug-in made while the host
// sent it, in order, with repeats folded ("listAddEntry x4").
void reportEvent(const host::StandInHost& host, const char* event, std::size_t from) {
    std::string line = std::string("== ") + event + ":";
    const std::vector<std::string> names = host.requestNames(from);
    for (std::size_t i = 0; i < names.size();) {
        std::size_t same = i;
        while (same < names.size() && names[same] == names[i])
            ++same;
        line += (i == 0 ? " " : ", ") + names[i];
        if (same - i > 1)
            line += " x" + std::to_string(same - i);
        i = same;
    }
    if (names.empty())
        line += " no request";
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The plug-in's name and version as it wrote them into the load record.
std::string pluginIdentity(const host::StandInHost& host) {
    const std::vector<unsigned char>& info = host.pluginInfo();
    auto textAt = [&info](std::size_t offset, std::size_t size) {
        if (info.size() < offset + size)
            return std::string();
        const char* start = reinterpret_cast<const char*>(info.data() + offset);
        return std::string(start, strnlen(start, size));
    };
    return textAt(148, 256) + " " + textAt(660, 64);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage();
        return 2;
    }
    if (options.dir.empty())
        options.dir = currentFolder();
    if (options.waitMs < 0)
        options.waitMs = defaultWaitMs(options.dir);

    std::ifstream file;
    if (!options.scenario.empty()) {
        file.open(options.scenario, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", options.scenario.c_str());
            return 2;
        }
    }
    std::istream& input = options.scenario.empty() ? std::cin : file;

    host::StandInHost host;
    if (!host.loadLibrary(options.dll)) {
        std::fprintf(stderr, "%s\n", host.library().error().c_str());
        return 2;
    }
    host.load(options.dir.c_str());
    reportEvent(host, "load", 0);
    std::printf("   %s, settings from %s\\tarvolenvoq.ini\n", pluginIdentity(host).c_str(),
                options.dir.c_str());
    std::size_t mark = host.journal().size();
    host.start();
    reportEvent(host, "start", mark);
    Player player(host, options.waitMs);
    std::string line;
    while (std::getline(input, line)) {
        if (auto message = host::parseScenarioLine(line, options.contact))
            player.play(*message, options.network);
    }
    mark = host.journal().size();
    host.stop();
    reportEvent(host, "stop", mark);
    mark = host.journal().size();
    host.unload();
    reportEvent(host, "unload", mark);
    host.freeLibrary();
    return 0;
}
