// Runs the companion's command line in the test's process, as "parley ARGS"
// with `input` on standard input, and keeps what it printed.
#pragma once

#include <string>
#include <vector>

struct ParleyOutcome {
    int code = -1;
    std::string out;
    std::string err;
};

// `args` are the arguments after "parley".
ParleyOutcome runParleyLine(const std::vector<std::string>& args, const std::string& input = "");
