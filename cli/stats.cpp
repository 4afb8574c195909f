// "parley stats": what the companion's Bot holds and what the log ingestion read.
#include <cstdint>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/log_review.h"
#include "cli/wording.h"
#include "engine/bot.h"

namespace {

void printStat(std::ostream& out, const char* label, std::uint64_t value) {
    out << label << ": " << value << '\n';
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

int statsCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    // The page's status text gives these two counts in its own words; the
    // companion says them plainly (the pairs are the "Pairs" line below).
    const std::int32_t answered = bot.responseCount();
    out << "The bot has answered " << answered << (answered == 1 ? " message" : " messages")
        << " so far.\n";
    const IngestStats& stats = bot.learned().ingestStats();
    out << "Learned replies: " << onOff(bot.settings().useLogs) << '\n';
    out << "Set responses: " << onOff(bot.settings().useSetResponses) << '\n';
    printStat(out, "Rules", bot.rules().all().size());
    printStat(out, "Folders searched", stats.foldersSearched);
    printStat(out, "Files read", stats.filesRead);
    printStat(out, "Files cut at an over-long line", stats.filesCut);
    printStat(out, "Lines read", stats.linesRead);
    printStat(out, "Lines skipped", stats.linesSkipped);
    printStat(out, "Pairs", bot.learned().count());
    printStat(out, "Pairs repeating an earlier one", repeatedPairs(bot));
    out << "Capacity: " << plural(bot.learned().maxPairs(), "pair", "pairs")
        << (bot.learned().hasRoom() ? ""
                                    : ", reached: log files after the one that filled it were "
                                      "not read")
        << '\n';
    const std::string repeats = repeatsSentence(bot);
    if (!repeats.empty()) {
        out << repeats << ".\n";
    }
    printUnreadLogFiles(bot, out);
    out.flush();
    return 0;
}
