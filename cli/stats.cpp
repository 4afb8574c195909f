// "parley stats": what the companion's Bot holds and what the log ingestion read.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "cli/log_review.h"
#include "cli/wording.h"
#include "engine/bot.h"
#include "platform/files.h"

namespace {

// Every count of the text form goes through here, so each reads as one "label: value" line.
void printStat(std::ostream& out, const char* label, std::uint64_t value) {
    out << label << ": " << value << '\n';
}

const char* onOff(bool on) {
    return on ? "on" : "off";
}

// Writes the text form in a fixed order: the answered count, the two switches as on or off, the
// rule count, the ingestion counters, the pair figures and capacity, then the repeats sentence
// when there is one, and last what printUnreadLogFiles writes.
void printText(const Bot& bot, std::ostream& out) {
    // The page's status text gives these two counts in its own words; the
    // companion says them plainly (the pairs are the "Pairs" line below).
    out << "The bot has answered " << plural(bot.responseCount(), "message", "messages")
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
    // A store with room gives just "Capacity: 5 pairs"; once hasRoom is false the note follows on
    // the same line, as in "Capacity: 5 pairs, reached: ...".
    out << "Capacity: " << plural(bot.learned().maxPairs(), "pair", "pairs")
        << (bot.learned().hasRoom() ? ""
                                    : ", reached: log files after the one that filled it were "
                                      "not read")
        << '\n';
    // An empty sentence means nothing is said about repeats and no line is printed; a non-empty
    // one gets its full stop here.
    const std::string repeats = repeatsSentence(bot);
    if (!repeats.empty()) {
        out << repeats << ".\n";
    }
    printUnreadLogFiles(bot, out);
}

// The name --json gives an outcome that leaves a part of a file unread.
const char* outcomeName(LogFileOutcome outcome) {
    switch (outcome) {
        case LogFileOutcome::ReadWhole:
            return "read_whole";
        case LogFileOutcome::CutAtLongLine:
            return "cut_at_long_line";
        case LogFileOutcome::CutWhenFull:
            return "cut_at_capacity";
        case LogFileOutcome::NotReadFull:
            return "not_read_full";
        case LogFileOutcome::Unreadable:
            return "unreadable";
    }
    // Reached only for a value outside the cases above, which then gets an empty name.
    return "";
}

// One object per log file record whose outcome is anything but ReadWhole, its path in the
// platform's own form; an empty array when every file was read whole.
nlohmann::json unreadFilesJson(const Bot& bot) {
    nlohmann::json files = nlohmann::json::array();
    for (const LogFileRecord& record : bot.learned().logFileRecords()) {
        if (record.outcome != LogFileOutcome::ReadWhole) {
            files.push_back({{"path", jsonText(platform::nativePath(record.path))},
                             {"outcome", outcomeName(record.outcome)}});
        }
    }
    return files;
}

// The same figures as the text, one key each (README.md lists them).
void printJson(const Bot& bot, std::ostream& out) {
    const IngestStats& stats = bot.learned().ingestStats();
    // The switches stay JSON true and false where the text says on and off, and capacity_reached
    // is the negation of hasRoom, so the two forms agree figure by figure.
    const nlohmann::json json = {{"answered", bot.responseCount()},
                                 {"learned_replies", bot.settings().useLogs},
                                 {"set_responses", bot.settings().useSetResponses},
                                 {"rules", bot.rules().all().size()},
                                 {"folders_searched", stats.foldersSearched},
                                 {"files_read", stats.filesRead},
                                 {"files_cut_at_long_line", stats.filesCut},
                                 {"lines_read", stats.linesRead},
                                 {"lines_skipped", stats.linesSkipped},
                                 {"pairs", bot.learned().count()},
                                 {"capacity", bot.learned().maxPairs()},
                                 {"capacity_reached", !bot.learned().hasRoom()},
                                 {"repeated_pairs", repeatedPairs(bot)},
                                 {"files_not_read_whole", unreadFilesJson(bot)}};
    out << json.dump(2) << '\n';
}

}  // namespace

int statsCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    // The command goes on to print whatever was loaded; what loadBot writes to err is its only
    // report, and the exit status is 0 either way.
    loadBot(options, bot, err);
    if (options.json) {
        printJson(bot, out);
    } else {
        printText(bot, out);
    }
    out.flush();
    return 0;
}
