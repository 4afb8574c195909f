#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/message_input.h"
#include "cli/options.h"
#include "cli/settings_location.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kInputError = 1;
// The version of the plug-in whose behaviour this companion previews.
constexpr const char* kVersion = "parley 1.0";
constexpr const char* kStandardInput = "-";

constexpr const char* kMessageHelp =
    "MESSAGE is passed on byte for byte; several words without quotes are joined by one blank "
    "(parley reply did you fix your wifi?). One that begins with '-' follows '--' (parley reply "
    "-- \"-1 from me\"); MESSAGE '-' alone reads the message from standard input and --file FILE "
    "from a file, either without its final line end. Options may come before, between or after "
    "the words of MESSAGE.";

// The message of a command that takes one: the positional words or --file.
struct MessageSource {
    std::vector<std::string> words;
    std::string file;
    CLI::Option* fileOption = nullptr;
    CLI::Option* wordsOption = nullptr;
};

void addMessageOptions(CLI::App& command, MessageSource& source) {
    source.wordsOption =
        command.add_option("MESSAGE", source.words,
                           "The contact's message, one or more words ('-' alone: standard input)");
    source.fileOption =
        command.add_option("--file", source.file, "Read the contact's message from this file");
    source.fileOption->excludes(source.wordsOption);
}

void addOption(CLI::App& command, const CommandOption& option, CompanionOptions& options) {
    if (option.flag != nullptr) {
        command.add_flag(option.name, options.*option.flag, option.help);
    } else if (option.text != nullptr) {
        CLI::Option* added = command.add_option(option.name, options.*option.text, option.help);
        if (option.name[0] != '-') {
            added->required();
        }
    } else if (option.number != nullptr) {
        command.add_option(option.name, options.*option.number, option.help);
    }
}

// Records which of the command's options the command line named.
void noteGivenOptions(const CLI::App& parsed, const CompanionCommand& command,
                      CompanionOptions& options) {
    for (const CommandOption& option : command.options) {
        if (option.given != nullptr && parsed.count(option.name) > 0) {
            options.*option.given = true;
        }
    }
}

std::string joinedWords(const std::vector<std::string>& words) {
    std::string message;
    for (std::size_t i = 0; i < words.size(); ++i) {
        message += (i == 0 ? "" : " ") + words[i];
    }
    return message;
}

// Fills options.message from the words, the file or standard input the
// command line names. Returns 0, or the exit code after a note on `err`: a
// usage error when there is no message, kInputError when the file cannot be
// read.
int takeMessage(const MessageSource& source, CompanionOptions& options, std::istream& in,
                std::ostream& err) {
    if (source.fileOption->count() > 0) {
        if (messageFromFile(source.file, options.message)) {
            return 0;
        }
        err << "parley: cannot read the message file \"" << source.file << "\"\n";
        return kInputError;
    }
    if (source.words.empty()) {
        err << "parley: no message: give MESSAGE, '-' for standard input, or --file FILE "
               "(parley --help)\n";
        return kUsageError;
    }
    if (source.words.size() == 1 && source.words.front() == kStandardInput) {
        options.message = messageFromStream(in);
    } else {
        options.message = joinedWords(source.words);
    }
    return 0;
}

// Whether the command reads a settings file (it has the option --settings).
bool readsSettings(const CompanionCommand& command) {
    return std::any_of(
        command.options.begin(), command.options.end(),
        [](const CommandOption& option) { return std::string(option.name) == "--settings"; });
}

// "reply, explain, chat, stats, check and eval".
std::string commandNames() {
    const std::vector<CompanionCommand>& commands = companionCommands();
    std::string names;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        names += i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ";
        names += commands[i].name;
    }
    return names;
}

// A first argument that is neither an option nor a command: named, so that a
// misspelt command does not read as an unexpected argument.
bool isUnknownCommand(int argc, const char* const* argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return false;
    }
    const std::vector<CompanionCommand>& commands = companionCommands();
    return std::none_of(commands.begin(), commands.end(), [&](const CompanionCommand& command) {
        return std::string(argv[1]) == command.name;
    });
}

// One parser a row of the command table; `messages` has a place for each row.
std::vector<CLI::App*> addCommands(CLI::App& app, CompanionOptions& options,
                                   std::vector<MessageSource>& messages) {
    std::vector<CLI::App*> parsers;
    for (const CompanionCommand& command : companionCommands()) {
        CLI::App* parser = app.add_subcommand(command.name, command.help);
        for (const CommandOption& option : command.options) {
            addOption(*parser, option, options);
        }
        // A subcommand starts with its parent's footer: only the commands that
        // take a message keep the words on the message.
        parser->footer(command.takesMessage ? kMessageHelp : "");
        if (command.takesMessage) {
            addMessageOptions(*parser, messages[parsers.size()]);
        }
        parsers.push_back(parser);
    }
    return parsers;
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, bool terminal) {
    if (isUnknownCommand(argc, argv)) {
        err << "parley: unknown command \"" << argv[1] << "\": the commands are " << commandNames()
            << " (parley --help)\n";
        return kUsageError;
    }
    CompanionOptions options;
    options.terminal = terminal;
    CLI::App app{"Previews the responder's replies from a settings file and chat logs.", "parley"};
    // A message such as "/me waves" is text, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.require_subcommand(1, 1);
    app.failure_message(CLI::FailureMessage::help);
    app.set_version_flag("--version", kVersion);
    app.footer(std::string("'parley COMMAND --help' lists the options of COMMAND. ") +
               kMessageHelp);
    const std::vector<CompanionCommand>& commands = companionCommands();
    // Sized once: the parsers keep the addresses of each command's fields.
    std::vector<MessageSource> messages(commands.size());
    const std::vector<CLI::App*> parsers = addCommands(app, options, messages);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : kUsageError;
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!parsers[i]->parsed()) {
            continue;
        }
        noteGivenOptions(*parsers[i], commands[i], options);
        if (readsSettings(commands[i]) && !locateSettingsFile(options, err)) {
            return kSettingsFileError;
        }
        if (commands[i].takesMessage) {
            if (const int code = takeMessage(messages[i], options, in, err)) {
                return code;
            }
        }
        return commands[i].run(options, in, out, err);
    }
    return kUsageError;  // require_subcommand(1, 1) leaves no way here
}
