/*
 * Builds the command table once and hands it out by reference. Each row comes from makeCommands.
 * Its options are made by three helpers, and each helper fills exactly one member pointer into
 * CompanionOptions plus, at will, a `given` pointer. Its run function is either the command's own
 * function, for chat, or a small adapter that drops the input stream and forwards to the command.
 * runJournal also copies the fields it needs into a JournalOptions. companionCommands builds the
 * vector on its first call and returns the same object afterwards.
 */
#include "cli/command_table.h"

#include "cli/commands.h"
#include "cli/eval.h"
#include "cli/explain.h"
#include "cli/journal_command.h"

// Only `flag` is set; `text`, `number` and `given` stay null. The option's kind is carried by
// which member pointer is non-null, and a flag needs no `given` because being named is already its
// whole value.
CommandOption flagOption(const char* name, const char* help, bool CompanionOptions::*flag) {
    CommandOption option;
    option.name = name;
    option.help = help;
    option.flag = flag;
    return option;
}

// `given` defaults to null. "--contact" and "--file" pass none, so for them only the text itself
// is filled, and an empty value reads the same as the option left out.
CommandOption textOption(const char* name, const char* help, std::string CompanionOptions::*text,
                         bool CompanionOptions::*given) {
    CommandOption option;
    option.name = name;
    option.help = help;
    option.text = text;
    option.given = given;
    return option;
}

// The "--examples" rows pass no `given`, so "--examples 0" and no "--examples" both leave the
// count at whatever CompanionOptions starts with. Only "--delay" records being named.
CommandOption numberOption(const char* name, const char* help,
                           std::uint32_t CompanionOptions::*number, bool CompanionOptions::*given) {
    CommandOption option;
    option.name = name;
    option.help = help;
    option.number = number;
    option.given = given;
    return option;
}

namespace {

// The options of every command that builds its Bot as the plug-in does.
CommandOption settingsOption() {
    // Shared by reply, explain, chat, stats, eval and report. The check, tune and journal commands
    // declare their own "--settings" with their own help text, but they fill the same two fields.
    return textOption("--settings",
                      "Settings file to load as the plug-in loads tarvolenvoq.ini "
                      "(default: tarvolenvoq.ini in the current folder, else the values of a "
                      "missing file)",
                      &CompanionOptions::settingsFile, &CompanionOptions::hasSettingsFile);
}

// Fills both the folder text and hasLogFolders. This lets a command tell "--logs" naming an empty
// list from no "--logs" at all. Every command but check and journal takes it.
CommandOption logsOption() {
    return textOption("--logs",
                      "Chat-log folders, separated by ';', in place of the settings' "
                      "\"Folder\"; switches learned replies on",
                      &CompanionOptions::logFolders, &CompanionOptions::hasLogFolders);
}

// No `given` pointer here: the contact's name lives in `contact`. This is a different field from
// the journal's "--contact" filter, which goes to journalContact.
CommandOption contactOption() {
    return textOption("--contact", "The contact's name (default: friend)",
                      &CompanionOptions::contact);
}

// Each command's own function, called the same way.
int runReply(const CompanionOptions& options, std::istream&, std::ostream& out, std::ostream& err) {
    // Only chat reads `in`. Its function already has the CommandRun shape, so its row names
    // chatCommand directly, and every other command gets an adapter like this one that ignores the
    // stream.
    return replyCommand(options, out, err);
}

int runExplain(const CompanionOptions& options, std::istream&, std::ostream& out,
               std::ostream& err) {
    return explainCommand(options, out, err);
}

int runStats(const CompanionOptions& options, std::istream&, std::ostream& out, std::ostream& err) {
    return statsCommand(options, out, err);
}

int runCheck(const CompanionOptions& options, std::istream&, std::ostream& out, std::ostream& err) {
    return checkCommand(options, out, err);
}

int runEval(const CompanionOptions& options, std::istream&, std::ostream& out, std::ostream& err) {
    return evalCommand(options, out, err);
}

int runTune(const CompanionOptions& options, std::istream&, std::ostream& out, std::ostream& err) {
    return tuneCommand(options, out, err);
}

int runReport(const CompanionOptions& options, std::istream&, std::ostream& out,
              std::ostream& err) {
    return reportCommand(options, out, err);
}

int runJournal(const CompanionOptions& options, std::istream&, std::ostream& out,
               std::ostream& err) {
    // The settings file is copied only when "--settings" was named; otherwise an empty string goes
    // on, whatever settingsFile holds. The contact filter comes from journalContact, not from
    // `contact`, because the journal row fills that field.
    JournalOptions journal;
    journal.settingsFile = options.hasSettingsFile ? options.settingsFile : std::string();
    journal.journalFile = options.journalFile;
    journal.hasSince = options.hasSince;
    journal.since = options.since;
    journal.contact = options.journalContact;
    journal.json = options.json;
    return journalCommand(journal, out, err);
}

// Row order is the order of "parley --help". takesMessage is true only for reply and explain, so
// only they get a MESSAGE or "--file" filled into `message` before running. Chat reads its
// messages line by line from `in` instead. The report row's "FILE" has no leading '-', so it is a
// positional argument that must be given.
std::vector<CompanionCommand> makeCommands() {
    return {
        {"reply",
         "Print the replies to one message, one a line",
         {settingsOption(), logsOption(), contactOption()},
         true,
         runReply},
        {"explain",
         "Show which source answers one message and, for learned replies, why",
         {settingsOption(), logsOption(), contactOption(),
          flagOption("--json",
                     "One JSON object instead of text (UTF-8 as it is; a byte that is not "
                     "UTF-8 as the character of its Latin-1 reading)",
                     &CompanionOptions::json)},
         true,
         runExplain},
        {"chat",
         "Answer messages read one a line, each reply after the plug-in's wait",
         {settingsOption(), logsOption(), contactOption(),
          flagOption("--no-wait", "Print each reply without waiting", &CompanionOptions::noWait),
          numberOption("--delay",
                       "Milliseconds a byte of reply in place of the settings' \"Delay\", for a "
                       "faster preview",
                       &CompanionOptions::delay, &CompanionOptions::hasDelay)},
         false,
         chatCommand},
        {"stats",
         "Print what was learned from the logs and how",
         {settingsOption(), logsOption(),
          flagOption("--json", "One JSON object instead of text", &CompanionOptions::json)},
         false,
         runStats},
        {"check",
         "Find settings that would not do what they seem to (exit code 1 when any)",
         {textOption("--settings",
                     "Settings file to check (default: tarvolenvoq.ini in the current folder)",
                     &CompanionOptions::settingsFile, &CompanionOptions::hasSettingsFile),
          flagOption("--json", "One JSON object instead of lines", &CompanionOptions::json)},
         false,
         runCheck},
        {"eval",
         "Measure how well the learned replies imitate you, holding out each log file",
         {settingsOption(), logsOption(),
          flagOption("--json", "One JSON object instead of text", &CompanionOptions::json),
          flagOption("--compare",
                     "Compare the reply settings side by side and name the one clearly better",
                     &CompanionOptions::compare),
          numberOption("--examples",
                       "Show N held-out messages drawn at random, with the bot's answer",
                       &CompanionOptions::examples)},
         false,
         runEval},
        {"tune",
         "Compare the reply settings; --write puts the one clearly better into the file",
         {textOption("--settings",
                     "Settings file to measure and, with --write, to change (default: "
                     "tarvolenvoq.ini in the current folder)",
                     &CompanionOptions::settingsFile, &CompanionOptions::hasSettingsFile),
          logsOption(),
          flagOption("--write",
                     "Write the recommended settings into the settings file (close the "
                     "messenger first), keeping the old file beside it as FILE.bak",
                     &CompanionOptions::write),
          flagOption("--json", "One JSON object instead of text", &CompanionOptions::json)},
         false,
         runTune},
        {"report",
         "Write one HTML page (FILE) showing how well the bot imitates you",
         {textOption("FILE", "The HTML file to write (replaced when it exists)",
                     &CompanionOptions::reportFile),
          settingsOption(), logsOption(),
          numberOption("--examples", "Examples on the page (default 5)",
                       &CompanionOptions::examples)},
         false,
         runReport},
        {"journal",
         "Show the replies the plug-in sent, from its journal (Reply Journal=1)",
         {textOption("--settings",
                     "The settings file beside which the plug-in keeps the journal (default: "
                     "tarvolenvoq.ini in the current folder)",
                     &CompanionOptions::settingsFile, &CompanionOptions::hasSettingsFile),
          textOption("--file", "The journal file itself, in place of --settings",
                     &CompanionOptions::journalFile),
          textOption("--since",
                     "Only messages from this local time on: YYYY-MM-DD, YYYY-MM-DD HH:MM, "
                     "YYYY-MM-DD HH:MM:SS, or HH:MM today",
                     &CompanionOptions::since, &CompanionOptions::hasSince),
          textOption("--contact", "Only replies to this contact",
                     &CompanionOptions::journalContact),
          flagOption("--json", "One JSON object instead of text", &CompanionOptions::json)},
         false,
         runJournal},
    };
}

}  // namespace

const std::vector<CompanionCommand>& companionCommands() {
    // A function-local static is initialised once, on the first call, and C++11 makes that
    // initialisation thread-safe. The returned reference stays valid until the program ends.
    static const std::vector<CompanionCommand> commands = makeCommands();
    return commands;
}
