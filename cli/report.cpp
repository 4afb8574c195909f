// "parley report FILE.html": the page of cli/report_page.h.
#include "cli/eval.h"
#include "cli/report_page.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kPageExamples = 5;
constexpr int kNotWritten = 1;
// The page is written beside FILE under this suffix, then put in its place in
// one step: a stop or a full disk leaves the old FILE (or none), never half a page.
constexpr const char* kPartSuffix = ".part";

}  // namespace

int reportCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& file = options.reportFile;
    const std::string part = file + kPartSuffix;
    // Whether the page can be written at all, before the long evaluation.
    if (!platform::writeFile(part, "")) {
        err << "parley report: cannot write \"" << file
            << "\" (does its folder exist, and may it be written to?): nothing measured\n";
        return kNotWritten;
    }
    Bot bot;
    EvalRequest request;
    request.compared = comparedSettings();
    request.examples = options.examples > 0 ? options.examples : kPageExamples;
    EvalReport report;
    if (!measureBot(options, "report", bot, request, report, err)) {
        platform::deleteFile(part);
        return kNotWritten;
    }
    if (!platform::writeFile(part,
                             reportPage(report, bot.settings().replyOptions, chartLibrary())) ||
        !platform::replaceFile(part, file)) {
        platform::deleteFile(part);
        err << "parley report: cannot write \"" << file << "\"\n";
        return kNotWritten;
    }
    out << "Wrote \"" << file << "\"\n";
    out.flush();
    return 0;
}
