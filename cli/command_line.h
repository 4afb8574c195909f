// The companion's command line: parses the arguments against the command
// table (cli/command_table.h) and runs the command they name. Usage errors
// never escape as exceptions.
#pragma once

#include <istream>
#include <ostream>

// Runs "parley <command> [options]" for argv[0..argc). Returns the exit code:
// the command's own, 0 after printing help or the version, 1 when the message
// file cannot be read or no message is given, or 2 after printing the error
// (and, but for an unknown command, the usage) on `err` when the arguments are
// wrong (unknown option or command, missing value, extra arguments).
// `terminal` says that a person types at the terminal that shows `out` (see
// chatCommand).
int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, bool terminal = false);
