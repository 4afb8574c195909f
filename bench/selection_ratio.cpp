// parley_selection_bench: learned selection over 30,000 pairs made of the real
// chat logs, the plain scan of every pair beside Bot::chooseLearned, message by
// message on real chat lines, and beside Selection=2 (3-grams); the heap the
// database and its index take per pair, under each rule; and loading the logs
// plus the first reply (which builds the index) beside reading the same files. Builds natively and
// for 32-bit Windows (run there under Wine); it times with the wall clock and keeps each message's
// fastest repetition, the one least disturbed by other programs.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "bench_data.h"
#include "engine/bot.h"
#include "engine/random.h"
#include "support/chosen_response.h"
#include "support/reference_grams.h"
#include "support/reference_responder.h"
#include "support/test_data.h"

// Every allocation of the program goes through these, so that the bytes the
// program holds can be read at any point: each block carries its size in front.
// Kept out of line, so that the compiler does not see the block's header from
// the caller's side.
namespace {
std::size_t heldBytes = 0;
constexpr std::size_t kHeader = 16;  // keeps the block's alignment
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    heldBytes += size;
    return static_cast<char*>(block) + kHeader;
}
[[gnu::noinline]] void operator delete(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    char* block = static_cast<char*>(pointer) - kHeader;
    heldBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* pointer) noexcept {
    operator delete(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace {

constexpr std::size_t kDatabaseSize = 30000;
// Stored and reworded lines taken from each folder of logs, unless the first
// argument gives another count (a smaller mix for a slow emulator).
constexpr std::size_t kLinesPerSource = 20;
constexpr int kScanRepetitions = 2;
constexpr int kIndexBatches = 5;
constexpr double kIndexBatchSeconds = 0.01;
constexpr int kLoadRepetitions = 5;
constexpr double kGoalMedian = 1000;
constexpr double kGoalSlowestTenth = 300;
constexpr double kGoalLoad = 2;
constexpr double kGoalGramMedian = 50;
constexpr std::uint32_t kCheckState = 12345;

double now() {
#ifdef _WIN32
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#else
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#endif
}

// Seconds per call of `run`, the fastest of `batches` batches of enough calls
// to last `batchSeconds`.
template <typename Run>
double fastestPerCall(Run run, int batches, double batchSeconds) {
    std::size_t calls = 1;
    for (;;) {
        const double start = now();
        for (std::size_t i = 0; i < calls; ++i) {
            run();
        }
        if ((now() - start) >= batchSeconds) {
            break;
        }
        calls *= 2;
    }
    double fastest = 1e9;
    for (int batch = 0; batch < batches; ++batch) {
        const double start = now();
        for (std::size_t i = 0; i < calls; ++i) {
            run();
        }
        fastest = std::min(fastest, (now() - start) / static_cast<double>(calls));
    }
    return fastest;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The ratio that nine messages in ten reach or beat.
double slowestTenth(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 10];
}

struct Timing {
    const bench::Message* message;
    double scan;
    double index;
    bool same;
};

// Times one message both ways; the first scan also checks that both give the
// same reply and leave the generator in the same state.
Timing timeMessage(const std::vector<reference::Pair>& database, const Bot& bot,
                   const bench::Message& message) {
    Timing timing{&message, 1e9, 0, false};
    for (int i = 0; i < kScanRepetitions; ++i) {
        reference::Generator generator{kCheckState};
        const double start = now();
        const std::string expected = reference::learnedReply(database, message.text, generator);
        timing.scan = std::min(timing.scan, (now() - start));
        if (i == 0) {
            setRandomState(kCheckState);
            timing.same =
                chosenResponse(bot, message.text) == expected && randomState() == generator.state;
        }
    }
    timing.index = fastestPerCall([&] { chosenResponse(bot, message.text); }, kIndexBatches,
                                  kIndexBatchSeconds);
    return timing;
}

// Goals of the median and the slowest tenth; a goal of 0 is not shown.
struct Goals {
    double median;
    double slowestTenth;
};

void reportLines(const char* title, const std::vector<Timing>& timings,
                 Goals goals = {kGoalMedian, kGoalSlowestTenth}) {
    std::vector<double> ratios, scans, indexes;
    for (const Timing& timing : timings) {
        ratios.push_back(timing.scan / timing.index);
        scans.push_back(timing.scan);
        indexes.push_back(timing.index);
    }
    const double middle = median(ratios);
    const double tenth = slowestTenth(ratios);
    std::cout << std::fixed << std::setprecision(0) << "  " << title << ", " << timings.size()
              << " messages: median " << middle << " x (goal " << goals.median << ": "
              << (middle >= goals.median ? "met" : "NOT met") << "), slowest tenth " << tenth
              << " x";
    if (goals.slowestTenth > 0) {
        std::cout << " (goal " << goals.slowestTenth << ": "
                  << (tenth >= goals.slowestTenth ? "met" : "NOT met") << ")";
    }
    std::cout << ", slowest " << *std::min_element(ratios.begin(), ratios.end()) << " x\n"
              << std::setprecision(2) << "    plain scan " << median(scans) * 1e3 << " ms, index "
              << median(indexes) * 1e6 << " us per message (medians); slowest "
              << *std::max_element(indexes.begin(), indexes.end()) * 1e6 << " us\n";
}

void reportOdd(const std::vector<Timing>& timings) {
    std::cout << "  odd messages:";
    for (const Timing& timing : timings) {
        std::cout << std::setprecision(0) << " " << timing.message->kind << " "
                  << timing.scan / timing.index << " x (" << std::setprecision(2)
                  << timing.index * 1e6 << " us);";
    }
    std::cout << "\n";
}

// Splits timings into the real chat lines and the odd messages.
void splitTimings(const std::vector<Timing>& all, std::vector<Timing>& real,
                  std::vector<Timing>& odd) {
    for (const Timing& timing : all) {
        const std::string& kind = timing.message->kind;
        (kind == "stored" || kind == "reworded" ? real : odd).push_back(timing);
    }
}

std::vector<Timing> selection(const std::vector<reference::Pair>& database,
                              const std::vector<bench::Message>& mix) {
    const std::size_t before = heldBytes;
    auto* bot = new Bot;
    for (const reference::Pair& pair : database) {
        bot->learned().add(pair.message, pair.response);
    }
    chosenResponse(*bot, "");  // builds the index
    const double perPair = static_cast<double>(heldBytes - before) / database.size();

    std::vector<Timing> all, real, odd;
    std::size_t same = 0;
    for (const bench::Message& message : mix) {
        all.push_back(timeMessage(database, *bot, message));
        same += all.back().same;
    }
    splitTimings(all, real, odd);
    std::map<std::string, std::vector<Timing>> byKind;
    for (const Timing& timing : real) {
        byKind[timing.message->kind].push_back(timing);
    }

    std::cout << "Selection over " << database.size() << " pairs made of the real logs, "
              << mix.size() << " messages (" << same << " with the same reply and generator "
              << "state as the plain scan); ratio = plain scan time / index time, per message:\n";
    reportLines("real chat lines", real);
    for (const auto& [kind, timings] : byKind) {
        reportLines(kind.c_str(), timings);
    }
    reportOdd(odd);
    std::cout << std::setprecision(0) << "  heap per learned pair with its index: " << perPair
              << " bytes (texts, pairs and index, as allocated)\n";
    delete bot;
    return all;
}

ReplyOptions gramOptions() {
    ReplyOptions options;
    options.selection = ReplyOptions::kGrams;
    return options;
}

// Selection=2 on the same database and messages, timed against the plain scan
// of the default rule already timed for each message; every choice (reply and
// generator state) is checked against the plain scan of the 3-gram rule.
void gramSelection(const std::vector<reference::Pair>& database,
                   const std::vector<Timing>& defaultTimings) {
    const std::size_t before = heldBytes;
    auto* bot = new Bot;
    for (const reference::Pair& pair : database) {
        bot->learned().add(pair.message, pair.response);
    }
    bot->settings().replyOptions = gramOptions();
    bot->chooseLearned("friend", "hello there");  // builds the 3-gram index
    const double perPair = static_cast<double>(heldBytes - before) / database.size();
    bot->chooseLearned("friend", "");  // nothing shared: builds the default rule's index too
    const double withDefault = static_cast<double>(heldBytes - before) / database.size();

    const reference::GramScan plain(database);
    std::vector<Timing> all, real, odd;
    std::size_t same = 0;
    for (const Timing& scanned : defaultTimings) {
        const std::string& text = scanned.message->text;
        reference::Generator generator{kCheckState};
        setRandomState(kCheckState);
        const LearnedChoice choice = bot->chooseLearned("friend", text);
        const long expected = reference::gramChoice(database, plain, text, generator);
        same += (choice.candidates.empty() ? -1L : static_cast<long>(choice.chosen)) == expected &&
                randomState() == generator.state;
        Timing timing = scanned;
        timing.index = fastestPerCall([&] { bot->chooseLearned("friend", text); }, kIndexBatches,
                                      kIndexBatchSeconds);
        all.push_back(timing);
    }
    splitTimings(all, real, odd);
    std::cout << "Selection=2 (3-grams of messages and responses) over the same pairs and "
              << all.size() << " messages (" << same
              << " with the same choice and generator state as its plain scan); ratio = plain "
                 "scan of the default rule / Selection=2 time, per message:\n";
    reportLines("real chat lines", real, {kGoalGramMedian, 0});
    reportOdd(odd);
    std::cout << std::setprecision(0)
              << "  heap per learned pair with both 3-gram indexes: " << perPair
              << " bytes (texts, pairs and indexes, as allocated); " << withDefault
              << " with the default rule's index too (built when nothing is shared)\n";
    delete bot;
}

// The folders that hold log files, ";"-joined as the settings give them.
std::string logFolders(const std::vector<bench::LogFile>& files) {
    std::map<std::string, bool> folders;
    for (const bench::LogFile& file : files) {
        folders[file.path.substr(0, file.path.find_last_of("/\\"))] = true;
    }
    std::string joined;
    for (const auto& folder : folders) {
        joined += (joined.empty() ? "" : ";") + folder.first;
    }
    return joined;
}

void load() {
    const std::vector<bench::LogFile>& files = bench::logFiles();
    double reading = 1e9, loading = 1e9, gramLoading = 1e9;
    std::size_t pairs = 0;
    std::vector<char> block(1 << 16);
    for (int i = 0; i < kLoadRepetitions; ++i) {
        double start = now();
        volatile std::size_t lines = bench::readAndCountLines(files, block);
        (void)lines;
        reading = std::min(reading, (now() - start));
        Bot bot;
        bot.settings().logFolders = logFolders(files);
        start = now();
        bot.learned().loadLogs(bot.settings().logFolders);
        chosenResponse(bot, "hello there");
        loading = std::min(loading, (now() - start));
        pairs = bot.learned().count();
        Bot grams;
        grams.settings().logFolders = logFolders(files);
        grams.settings().replyOptions = gramOptions();
        start = now();
        grams.learned().loadLogs(grams.settings().logFolders);
        grams.chooseLearned("friend", "hello there");
        gramLoading = std::min(gramLoading, (now() - start));
    }
    const double ratio = loading / reading;
    std::cout << std::fixed << std::setprecision(2) << "Load of the real logs (" << files.size()
              << " files, " << pairs << " pairs): loadLogs and the first reply " << loading * 1e3
              << " ms, reading the files " << reading * 1e3 << " ms: " << ratio
              << " x (goal at most " << kGoalLoad
              << " x: " << (ratio <= kGoalLoad ? "met" : "NOT met") << ")\n"
              << "  Selection=2: loadLogs and the first reply (which builds the 3-gram index) "
              << gramLoading * 1e3 << " ms: " << gramLoading / reading << " x\n";
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 0;
    std::cout << "Logs from " << testDataDir() << std::endl;
    const std::vector<reference::Pair> database = bench::fullDatabase(kDatabaseSize);
    const std::vector<bench::Message> mix =
        bench::realLineMix(lines > 0 ? static_cast<std::size_t>(lines) : kLinesPerSource);
    const std::vector<Timing> timings = selection(database, mix);
    std::cout << std::flush;
    gramSelection(database, timings);
    std::cout << std::flush;
    load();
    return 0;
}
