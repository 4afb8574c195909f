// "parley reply": the replies to one message, exactly as the plug-in sends them:
// only the lines that are sent go to standard output; a line the plug-in does
// not send is named on standard error with the reason.
#include <string>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "engine/bot.h"

void replyWith(Bot& bot, const CompanionOptions& options, std::ostream& out, std::ostream* err) {
    const Decision decision = answerAs(bot, options, options.message);
    for (const ReplyLine& line : decision.lines) {
        if (line.sent) {
            out << line.text << '\n';
        } else if (err) {
            *err << "parley: not sent: " << notSentReason(line) << '\n';
        }
    }
    out.flush();
}

int replyCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    replyWith(bot, options, out, &err);
    return 0;
}
