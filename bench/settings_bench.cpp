// The settings file with many rules: loading it into a new Bot and saving it
// again, as the plug-in does at load and unload, for 5,000 to 40,000 rules
// made of the real logs' pairs (a message as the phrase, its answer as the
// response), so that the cost per rule shows whether it stays linear.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <iomanip>
#include <map>
#include <memory>
#include <string>

#include "bench_data.h"
#include "bench_runs.h"
#include "engine/bot.h"
#include "platform/files.h"
#include "settings/settings_file.h"
#include "support/reference_responder.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRuleCounts[] = {5000, 10000, 20000, 40000};
constexpr std::size_t kGoalRules = 20000;

// A folder of its own holding a settings file of `rules` rules; removed at exit.
struct SettingsFolder {
    explicit SettingsFolder(std::size_t rules)
        : path((fs::temp_directory_path() / ("parley-bench-settings-" + std::to_string(rules)))
                   .string()) {
        fs::create_directories(path);
        Bot bot;
        loadSettings(bot, path);
        std::size_t made = 0;
        for (const reference::Pair& pair : fullDatabase(rules)) {
            // Phrases repeat in the logs; a number keeps each rule its own.
            made += bot.rules().store(pair.message + " " + std::to_string(made), pair.response,
                                      static_cast<std::int32_t>(made % 4));
        }
        saveSettings(bot);
        std::string text;
        platform::readFile(bot.settings().filePath, text);
        bytes = text.size();
    }
    ~SettingsFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
    std::size_t bytes = 0;
};

SettingsFolder& folderFor(std::size_t rules) {
    static std::map<std::size_t, std::unique_ptr<SettingsFolder>> folders;
    auto& folder = folders[rules];
    if (!folder) {
        folder = std::make_unique<SettingsFolder>(rules);
    }
    return *folder;
}

std::string benchmarkName(std::size_t rules) {
    return "settings/load_and_save/" + std::to_string(rules);
}

}  // namespace

void registerSettingsBenchmarks() {
    for (const std::size_t rules : kRuleCounts) {
        benchmark::RegisterBenchmark(benchmarkName(rules).c_str(), [rules](
                                                                       benchmark::State& state) {
            const SettingsFolder& folder = folderFor(rules);
            for (auto _ : state) {
                Bot bot;
                loadSettings(bot, folder.path);
                benchmark::DoNotOptimize(bot.rules().all().size());
                saveSettings(bot);
            }
            state.counters["bytes"] = static_cast<double>(folder.bytes);
        })->Unit(benchmark::kMillisecond);
    }
}

void reportSettings(const Results& results, std::ostream& out) {
    out << "Settings file, load and save (goal: " << kGoalRules
        << " rules well under a second; cost per rule flat as the file grows):\n";
    for (const std::size_t rules : kRuleCounts) {
        const auto found = results.find(benchmarkName(rules));
        if (found == results.end()) {
            continue;
        }
        out << "  " << std::setw(6) << rules << " rules, " << std::setw(8) << folderFor(rules).bytes
            << " bytes: " << std::fixed << std::setprecision(1) << found->second * 1e3 << " ms, "
            << std::setprecision(2) << found->second * 1e6 / static_cast<double>(rules)
            << " us per rule\n";
    }
}

}  // namespace bench
