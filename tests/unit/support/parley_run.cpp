/*
 * Runs the command line in this process on string streams and returns its exit code with what it
 * wrote to output and error.
 */
#include "support/parley_run.h"

#include <sstream>

#include "cli/command_line.h"

ParleyOutcome runParleyLine(const std::vector<std::string>& args, const std::string& input) {
    std::vector<const char*> argv = {"parley"};
    for (const std::string& arg : args) {
        // The pointers stay valid as long as `args` lives.
        argv.push_back(arg.c_str());
    }
    std::istringstream in(input);
    std::ostringstream out, err;
    ParleyOutcome outcome;
    outcome.code = runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}
