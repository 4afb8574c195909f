// The companion's commands in one table: each row names a command, says in one
// line what it does, lists the options it takes and the function that runs it.
// The command line (cli/command_line.cpp) reads, checks and explains every
// command from this table alone; a new command is one row here and its own
// file. Rows and options are constants with static lifetime; nobody frees them.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"

// One option of a command: its name as typed, its help, and the one field of
// CompanionOptions it fills: `flag` for an option without a value, `text` or
// `number` for one with a value. A name without a leading '-' ("FILE") is a
// positional argument, which the command line requires. `given`, when set, is made true when the
// command line names the option (a value alone cannot tell "--delay 0" from
// no --delay).
struct CommandOption {
    const char* name = nullptr;
    const char* help = nullptr;
    bool CompanionOptions::*flag = nullptr;
    std::string CompanionOptions::*text = nullptr;
    std::uint32_t CompanionOptions::*number = nullptr;
    bool CompanionOptions::*given = nullptr;
};

CommandOption flagOption(const char* name, const char* help, bool CompanionOptions::*flag);
CommandOption textOption(const char* name, const char* help, std::string CompanionOptions::*text,
                         bool CompanionOptions::*given = nullptr);
CommandOption numberOption(const char* name, const char* help,
                           std::uint32_t CompanionOptions::*number,
                           bool CompanionOptions::*given = nullptr);

// Runs a command once its options (and, for a command that takes one, the
// message) are filled in: results on `out`, notes on `err`. Returns the
// process exit code; throws nothing of its own.
using CommandRun = int (*)(const CompanionOptions& options, std::istream& in, std::ostream& out,
                           std::ostream& err);

struct CompanionCommand {
    const char* name = nullptr;
    const char* help = nullptr;  // one line, for "parley --help"
    std::vector<CommandOption> options;
    // The command answers one message: MESSAGE (its words joined by one
    // blank; '-' alone for standard input) or --file FILE, into
    // CompanionOptions::message before `run`.
    bool takesMessage = false;
    CommandRun run = nullptr;
};

// Every command, in the order "parley --help" lists them.
const std::vector<CompanionCommand>& companionCommands();
