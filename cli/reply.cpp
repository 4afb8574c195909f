// "parley reply": the replies to one message, exactly as the plug-in sends them.
#include <string>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "engine/bot.h"

void replyWith(Bot& bot, const CompanionOptions& options, std::ostream& out) {
    for (const std::string& reply : answerAs(bot, options, options.message).texts()) {
        out << reply << '\n';
    }
    out.flush();
}

int replyCommand(const CompanionOptions& options, std::ostream& out, std::ostream& err) {
    Bot bot;
    loadBot(options, bot, err);
    replyWith(bot, options, out);
    return 0;
}
