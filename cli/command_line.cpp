#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/eval.h"
#include "cli/explain.h"
#include "cli/options.h"

namespace {

constexpr int kUsageError = 2;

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

}  // namespace

int runCommandLine(int argc, const char* const* argv, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    CompanionOptions options;
    CLI::App app{"Previews the responder's replies from a settings file and chat logs.", "parley"};
    // A message such as "/me waves" is text, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.require_subcommand(1, 1);
    app.failure_message(CLI::FailureMessage::help);

    CLI::App* reply = app.add_subcommand("reply", "Print the replies to one message, one a line");
    addBotOptions(*reply, options);
    addContactOption(*reply, options);
    reply->add_option("MESSAGE", options.message, "The contact's message")->required();

    CLI::App* stats = app.add_subcommand("stats", "Print the database statistics");
    addBotOptions(*stats, options);

    CLI::App* chat = app.add_subcommand(
        "chat", "Answer messages read one a line, each reply after the plug-in's wait");
    addBotOptions(*chat, options);
    addContactOption(*chat, options);
    chat->add_flag("--no-wait", options.noWait, "Print each reply without waiting");

    CLI::App* explain = app.add_subcommand(
        "explain", "Show which source answers one message and, for learned replies, why");
    addBotOptions(*explain, options);
    addContactOption(*explain, options);
    explain->add_flag("--json", options.json, "One JSON object instead of text");
    explain->add_option("MESSAGE", options.message, "The contact's message")->required();

    CLI::App* eval = app.add_subcommand(
        "eval", "Measure how well the learned replies imitate you, holding out each log file");
    addBotOptions(*eval, options);
    eval->add_flag("--json", options.json, "One JSON object instead of text");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error, out, err);
        return code == 0 ? 0 : kUsageError;
    }
    for (CLI::App* command : {reply, stats, chat, explain, eval}) {
        options.hasSettingsFile = options.hasSettingsFile || command->count("--settings") > 0;
        options.hasLogFolders = options.hasLogFolders || command->count("--logs") > 0;
    }

    if (reply->parsed()) {
        return replyCommand(options, out, err);
    }
    if (explain->parsed()) {
        return explainCommand(options, out, err);
    }
    if (eval->parsed()) {
        return evalCommand(options, out, err);
    }
    if (stats->parsed()) {
        return statsCommand(options, out, err);
    }
    return chatCommand(options, in, out, err);
}
