// "parley tune": the comparison of reply settings, and with --write the
// recommended ones written into the settings file (settings/settings_edit.h).
#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/eval.h"
#include "cli/eval_words.h"
#include "cli/json_text.h"
#include "cli/settings_review.h"
#include "platform/files.h"
#include "settings/settings_edit.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

namespace {

// The copy kept before editing is named by this suffix, numbered from the second on; kMostCopies
// bounds that search, and kNothingWritten is the exit status of a failed measurement and of every
// outcome succeeded rejects.
constexpr const char* kCopySuffix = ".bak";
constexpr int kMostCopies = 1000;
constexpr int kNothingWritten = 1;

// A name beside `file` that holds nothing yet: FILE.bak, FILE.bak2, ...; ""
// when every one is taken.
std::string freeCopyPath(const std::string& file) {
    // Tries FILE.bak, then FILE.bak2 up to FILE.bak1000, so an existing copy is never the name
    // returned; with all thousand present the empty name makes writeRecommended report
    // CannotWrite.
    for (int number = 1; number <= kMostCopies; ++number) {
        const std::string path =
            file + kCopySuffix + (number == 1 ? std::string() : std::to_string(number));
        if (!platform::pathExists(path)) {
            return path;
        }
    }
    return "";
}

// The problems `parley check` finds in `file` (notes left out); those of its
// log folders only when they are the ones measured (no --logs).
std::vector<SettingsFinding> fileProblems(const std::string& file, bool logFoldersGiven) {
    // The error_code form keeps a failure from throwing; the current folder then comes back empty
    // and is passed on as it is.
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    std::vector<SettingsFinding> problems = reviewSettings(file, current);
    // Keeps only problems, and with --logs also drops the Folder findings, since the log folders
    // measured are then not the file's.
    problems.erase(
        std::remove_if(problems.begin(), problems.end(),
                       [&](const SettingsFinding& finding) {
                           return finding.kind != FindingKind::Problem ||
                                  (logFoldersGiven && finding.key == setting_names::kFolder);
                       }),
        problems.end());
    return problems;
}

// What `parley tune` did with the settings file.
struct TuneResult {
    // The outcomes in the order writeRecommended tests for them; only NotAsked, AlreadySet and
    // Written count as success in succeeded.
    enum class Write {
        NotAsked,       // no --write
        NothingBetter,  // no setting recommended
        AlreadySet,     // the file already holds the recommended settings
        CannotRead,     // the settings file could not be read
        FileProblems,   // parley check finds problems in the file
        CannotWrite,    // writing the file or its copy failed
        Written,
    };
    Write write = Write::NotAsked;
    std::string file, copy;
    std::vector<SettingsFinding> problems;
};

// Written breaks out to the name after the switch, as would any value outside the cases.
const char* writeName(TuneResult::Write write) {
    switch (write) {
        case TuneResult::Write::NotAsked:
            return "not_asked";
        case TuneResult::Write::NothingBetter:
            return "nothing_recommended";
        case TuneResult::Write::AlreadySet:
            return "already_set";
        case TuneResult::Write::CannotRead:
            return "cannot_read";
        case TuneResult::Write::FileProblems:
            return "file_problems";
        case TuneResult::Write::CannotWrite:
            return "cannot_write";
        case TuneResult::Write::Written:
            break;
    }
    return "written";
}

// Decides and, when it may, writes the recommended settings into the file.
void writeRecommended(const Bot& bot, const EvalReport& report, const CompanionOptions& options,
                      TuneResult& result) {
    // Without --write nothing is decided and result.write stays NotAsked, so the printers show
    // only the comparison and, when there is a recommendation, the hint to run with --write.
    if (!options.write) {
        return;
    }
    if (!report.recommended) {
        result.write = TuneResult::Write::NothingBetter;
        return;
    }
    const EvalSettings& chosen = report.compared[*report.recommended].settings;
    // The checks run cheapest first: an unread file stops before anything is compared, a file
    // already holding the choice is not reviewed, and the review runs only when a write would
    // follow. The assignment inside the condition keeps the problems in result so both printers
    // can list them.
    if (bot.settings().fileState != SettingsFileState::Read) {
        result.write = TuneResult::Write::CannotRead;
    } else if (settingsOf(bot.settings().replyOptions) == chosen) {
        result.write = TuneResult::Write::AlreadySet;
    } else if (!(result.problems = fileProblems(result.file, options.hasLogFolders)).empty()) {
        result.write = TuneResult::Write::FileProblems;
    } else {
        // An empty copy name short-circuits the edit, so the file is not edited without a fresh
        // name for its copy; editSettingsFile receives the values learnedChoiceValues gives for
        // the current reply options combined with the chosen settings.
        result.copy = freeCopyPath(result.file);
        const bool written =
            !result.copy.empty() && editSettingsFile(result.file, result.copy,
                                                     learnedChoiceValues(withSettings(
                                                         bot.settings().replyOptions, chosen)));
        result.write = written ? TuneResult::Write::Written : TuneResult::Write::CannotWrite;
    }
}

// The comparison always comes first; outcomes that succeed or need a user step go to out, and each
// refusal goes to err, ending in nothing written or nothing changed.
void printTuneText(const EvalReport& report, const TuneResult& result, std::ostream& out,
                   std::ostream& err) {
    printComparison(report, out);
    // Empty without a recommendation; the two cases that print it, AlreadySet and Written, are
    // reached only when there is one.
    const std::string chosen =
        report.recommended ? describeSettings(report.compared[*report.recommended].settings) : "";
    const std::string& file = result.file;
    switch (result.write) {
        case TuneResult::Write::NotAsked:
            if (report.recommended) {
                out << "To write it into \"" << file << "\": close the messenger, then run parley "
                    << "tune --write.\n";
            }
            break;
        case TuneResult::Write::NothingBetter:
            err << "parley tune: no setting is clearly better than the default on these logs: "
                   "nothing written\n";
            break;
        case TuneResult::Write::AlreadySet:
            out << "\"" << file << "\" already holds " << chosen
                << ": nothing to change, nothing written.\n";
            break;
        case TuneResult::Write::CannotRead:
            err << "parley tune: cannot read the settings file \"" << file
                << "\": nothing written\n";
            break;
        case TuneResult::Write::FileProblems:
            err << "parley tune: \"" << file << "\" has problems that parley check finds; mend "
                << "them first (nothing written):\n";
            for (const SettingsFinding& problem : result.problems) {
                err << "  " << findingLine(problem) << "\n";
            }
            break;
        case TuneResult::Write::CannotWrite:
            err << "parley tune: cannot write the settings file \"" << file
                << "\" or its copy: nothing changed\n";
            break;
        case TuneResult::Write::Written:
            out << "The messenger must be closed first: the plug-in writes its settings when it "
                   "unloads, and would put the old ones back.\n";
            out << "Wrote " << chosen << " into \"" << file
                << "\"; every other line is as it was, and the old file is kept as \""
                << result.copy << "\".\n";
            break;
    }
}

// Adds the file, the current settings, the outcome name, the copy (null when none was made) and
// the problems onto the comparison document; problems is an empty array unless the review found
// some.
void printTuneJson(const EvalReport& report, const Bot& bot, const TuneResult& result,
                   std::ostream& out) {
    nlohmann::json problems = nlohmann::json::array();
    for (const SettingsFinding& problem : result.problems) {
        problems.push_back(jsonText(findingLine(problem)));
    }
    nlohmann::json document = comparisonDocument(report);
    document["settings_file"] = jsonText(result.file);
    document["current"] = settingsJson(settingsOf(bot.settings().replyOptions));
    document["write"] = writeName(result.write);
    document["copy"] =
        result.copy.empty() ? nlohmann::json(nullptr) : nlohmann::json(jsonText(result.copy));
    document["problems"] = problems;
    out << document.dump(2) << "\n";
}

bool succeeded(TuneResult::Write write) {
    return write == TuneResult::Write::NotAsked || write == TuneResult::Write::AlreadySet ||
           write == TuneResult::Write::Written;
}

}  // namespace

int tuneCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    // A copy of the options with the settings file always named, kSettingsFileName when none was
    // given, so the file measured and the file written are the same; writeRecommended still reads
    // the caller's options for --write and --logs.
    CompanionOptions measured = options;
    measured.hasSettingsFile = true;
    measured.settingsFile = options.hasSettingsFile ? options.settingsFile : kSettingsFileName;
    Bot bot;
    EvalRequest request;
    request.compared = comparedSettings();
    EvalReport report;
    // A failed measurement ends the command with exit status 1 before anything is printed on out.
    if (!measureBot(measured, "tune", bot, request, report, err)) {
        return kNothingWritten;
    }
    TuneResult result;
    result.file = measured.settingsFile;
    writeRecommended(bot, report, options, result);
    if (options.json) {
        printTuneJson(report, bot, result, out);
    } else {
        printTuneText(report, result, out, err);
    }
    out.flush();
    // NothingBetter, CannotRead, FileProblems and CannotWrite give exit status 1.
    return succeeded(result.write) ? 0 : kNothingWritten;
}
