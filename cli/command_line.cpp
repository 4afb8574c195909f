#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "cli/commands.h"
#include "cli/eval.h"
#include "cli/explain.h"
#include "cli/message_input.h"
#include "cli/options.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kInputError = 1;
// The version of the plug-in whose behaviour this companion previews.
constexpr const char* kVersion = "parley 1.0";
constexpr const char* kStandardInput = "-";

constexpr const char* kMessageHelp =
    "MESSAGE is passed on byte for byte. One that begins with '-' follows '--' (parley reply -- "
    "\"-1 from me\"); MESSAGE '-' reads the message from standard input and --file FILE from a "
    "file, either without its final line end. Options may come before or after MESSAGE.";

void addBotOptions(CLI::App& command, CompanionOptions& options) {
    command.add_option("--settings", options.settingsFile,
                       "Settings file to load as the plug-in loads tarvolenvoq.ini "
                       "(default: the values of a missing file)");
    command.add_option("--logs", options.logFolders,
                       "Chat-log folders, separated by ';', in place of the settings' "
                       "\"Folder\"; switches learned replies on");
}

void addContactOption(CLI::App& command, CompanionOptions& options) {
    command.add_option("--contact", options.contact, "The contact's name")->capture_default_str();
}

// The message of "reply" and "explain": the positional MESSAGE or --file.
struct MessageSource {
    std::string file;
    CLI::Option* fileOption = nullptr;
    CLI::Option* messageOption = nullptr;
};

void addMessageOptions(CLI::App& command, CompanionOptions& options, MessageSource& source) {
    source.messageOption = command.add_option("MESSAGE", options.message,
                                              "The contact's message ('-': standard input)");
    source.fileOption =
        command.add_option("--file", source.file, "Read the contact's message from this file");
    source.fileOption->excludes(source.messageOption);
    command.footer(kMessageHelp);
}

// Fills options.message from the file or standard input the command line
// names. Returns 0, or the exit code after a note on `err`: a usage error when
// there is no message, kInputError when the file cannot be read.
int takeMessage(const MessageSource& source, CompanionOptions& options, std::istream& in,
                std::ostream& err) {
    if (source.fileOption->count() > 0) {
        if (messageFromFile(source.file, options.message)) {
            return 0;
        }
        err << "parley: cannot read the message file \"" << source.file << "\"\n";
        return kInputError;
    }
    if (source.messageOption->count() == 0) {
        err << "parley: no message: give MESSAGE, '-' for standard input, or --file FILE "
               "(parley --help)\n";
        return kUsageError;
    }
    if (options.message == kStandardInput) {
        options.message = messageFromStream(in);
    }
    return 0;
}

const char* const kCommands[] = {"reply", "explain", "chat", "stats",
                                 "check", "eval",    "tune", "report"};

// A first argument that is neither an option nor a command: named, so that a
// misspelt command does not read as an unexpected argument.
bool isUnknownCommand(int argc, const char* const* argv) {
    if (argc < 2 || argv[1][0] == '-') {
        return false;
    }
    return std::none_of(std::begin(kCommands), std::end(kCommands),
                        [&](const char* command) { return std::string(argv[1]) == command; });
}

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err, bool terminal) {
    if (isUnknownCommand(argc, argv)) {
        err << "parley: unknown command \"" << argv[1]
            << "\": the commands are reply, explain, chat, stats, check, eval, tune and report "
               "(parley --help)\n";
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
    app.footer(kMessageHelp);

    MessageSource replyMessage, explainMessage;
    CLI::App* reply = app.add_subcommand("reply", "Print the replies to one message, one a line");
    addBotOptions(*reply, options);
    addContactOption(*reply, options);
    addMessageOptions(*reply, options, replyMessage);

    CLI::App* explain = app.add_subcommand(
        "explain", "Show which source answers one message and, for learned replies, why");
    addBotOptions(*explain, options);
    addContactOption(*explain, options);
    explain->add_flag("--json", options.json,
                      "One JSON object instead of text (UTF-8 as it is; a byte that is not "
                      "UTF-8 as the character of its Latin-1 reading)");
    addMessageOptions(*explain, options, explainMessage);

    CLI::App* chat = app.add_subcommand(
        "chat", "Answer messages read one a line, each reply after the plug-in's wait");
    addBotOptions(*chat, options);
    addContactOption(*chat, options);
    chat->add_flag("--no-wait", options.noWait, "Print each reply without waiting");
    chat->add_option("--delay", options.delay,
                     "Milliseconds a byte of reply in place of the settings' \"Delay\", for a "
                     "faster preview");

    CLI::App* stats = app.add_subcommand("stats", "Print the database statistics");
    addBotOptions(*stats, options);

    CLI::App* check = app.add_subcommand(
        "check", "Find settings that would not do what they seem to (exit code 1 when any)");
    check->add_option("--settings", options.settingsFile,
                      "Settings file to check (default: tarvolenvoq.ini in the current folder)");

    CLI::App* eval = app.add_subcommand(
        "eval", "Measure how well the learned replies imitate you, holding out each log file");
    addBotOptions(*eval, options);
    eval->add_flag("--json", options.json, "One JSON object instead of text");
    eval->add_flag("--compare", options.compare,
                   "Compare the reply settings side by side and name the one clearly better");
    eval->add_option("--examples", options.examples,
                     "Show N held-out messages drawn at random, with the bot's answer");

    CLI::App* tune = app.add_subcommand(
        "tune", "Compare the reply settings; --write puts the one clearly better into the file");
    addBotOptions(*tune, options);
    tune->get_option("--settings")
        ->description(
            "Settings file to measure and, with --write, to change (default: "
            "tarvolenvoq.ini in the current folder)");
    tune->add_flag("--write", options.write,
                   "Write the recommended settings into the settings file (close the messenger "
                   "first), keeping the old file beside it as FILE.bak");

    CLI::App* report =
        app.add_subcommand("report", "Write one HTML page showing how well the bot imitates you");
    addBotOptions(*report, options);
    report->add_option("FILE", options.reportFile, "The page to write (FILE.html)")->required();
    report->add_option("--examples", options.examples, "Examples on the page (default 5)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : kUsageError;
    }
    for (CLI::App* command : {reply, stats, chat, explain, check, eval, tune, report}) {
        options.hasSettingsFile = options.hasSettingsFile || command->count("--settings") > 0;
        if (command != check) {
            options.hasLogFolders = options.hasLogFolders || command->count("--logs") > 0;
        }
    }
    options.hasDelay = chat->count("--delay") > 0;

    if (reply->parsed()) {
        if (const int code = takeMessage(replyMessage, options, in, err)) {
            return code;
        }
        return replyCommand(options, out, err);
    }
    if (explain->parsed()) {
        if (const int code = takeMessage(explainMessage, options, in, err)) {
            return code;
        }
        return explainCommand(options, out, err);
    }
    if (eval->parsed()) {
        return evalCommand(options, out, err);
    }
    if (tune->parsed()) {
        return tuneCommand(options, out, err);
    }
    if (report->parsed()) {
        return reportCommand(options, out, err);
    }
    if (stats->parsed()) {
        return statsCommand(options, out, err);
    }
    if (check->parsed()) {
        return checkCommand(options, out, err);
    }
    return chatCommand(options, in, out, err);
}
