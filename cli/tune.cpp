// "parley tune": the comparison of reply settings, and with --write the
// recommended ones written into the settings file (settings/settings_edit.h).
#include <string>

#include "cli/eval.h"
#include "cli/eval_words.h"
#include "platform/files.h"
#include "settings/settings_edit.h"
#include "settings/settings_file.h"

namespace {

constexpr const char* kCopySuffix = ".bak";
constexpr int kMostCopies = 1000;
constexpr int kNothingWritten = 1;

// A name beside `file` that holds nothing yet: FILE.bak, FILE.bak2, ...; ""
// when every one is taken.
std::string freeCopyPath(const std::string& file) {
    for (int number = 1; number <= kMostCopies; ++number) {
        const std::string path =
            file + kCopySuffix + (number == 1 ? std::string() : std::to_string(number));
        if (!platform::pathExists(path)) {
            return path;
        }
    }
    return "";
}

}  // namespace

int tuneCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    CompanionOptions measured = options;
    measured.hasSettingsFile = true;
    measured.settingsFile = options.hasSettingsFile ? options.settingsFile : kSettingsFileName;
    const std::string& file = measured.settingsFile;
    Bot bot;
    EvalRequest request;
    request.compared = comparedSettings();
    EvalReport report;
    if (!measureBot(measured, "tune", bot, request, report, err)) {
        return kNothingWritten;
    }
    printComparison(report, out);
    if (!options.write) {
        if (report.recommended) {
            out << "To write it into \"" << file << "\": close the messenger, then run parley "
                << "tune --write.\n";
        }
        out.flush();
        return 0;
    }
    if (bot.settings().fileState != SettingsFileState::Read) {
        err << "parley tune: cannot read the settings file \"" << file << "\": nothing written\n";
        return kNothingWritten;
    }
    if (!report.recommended) {
        err << "parley tune: no setting is clearly better than the default on these logs: "
               "nothing written\n";
        return kNothingWritten;
    }
    out << "The messenger must be closed first: the plug-in writes its settings when it "
           "unloads, and would put the old ones back.\n";
    const EvalSettings& chosen = report.compared[*report.recommended].settings;
    const std::string copy = freeCopyPath(file);
    if (copy.empty() ||
        !editSettingsFile(file, copy,
                          learnedChoiceValues(withSettings(bot.settings().replyOptions, chosen)))) {
        err << "parley tune: cannot write the settings file \"" << file
            << "\" or its copy: nothing changed\n";
        return kNothingWritten;
    }
    out << "Wrote " << describeSettings(chosen) << " into \"" << file
        << "\"; every other line is as it was, and the old file is kept as \"" << copy << "\".\n";
    out.flush();
    return 0;
}
