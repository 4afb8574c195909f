// "parley report FILE.html": the page of cli/report_page.h.
#include "cli/eval.h"
#include "cli/report_page.h"
#include "platform/files.h"

namespace {

constexpr std::size_t kPageExamples = 5;
constexpr int kNotWritten = 1;

}  // namespace

int reportCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    EvalRequest request;
    request.compared = comparedSettings();
    request.examples = options.examples > 0 ? options.examples : kPageExamples;
    EvalReport report;
    if (!measureBot(options, "report", bot, request, report, err)) {
        return kNotWritten;
    }
    if (!platform::writeFile(options.reportFile,
                             reportPage(report, bot.settings().replyOptions, chartLibrary()))) {
        err << "parley report: cannot write \"" << options.reportFile << "\"\n";
        return kNotWritten;
    }
    out << "Wrote \"" << options.reportFile << "\"\n";
    out.flush();
    return 0;
}
