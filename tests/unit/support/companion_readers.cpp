#include "support/companion_readers.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "cli/bot_loader.h"
#include "cli/commands.h"
#include "cli/explain.h"
#include "engine/bot.h"
#include "engine/random.h"

namespace companion {
namespace {

Lines printedLines(const std::string& text) {
    Lines lines;
    std::istringstream printed(text);
    for (std::string line; std::getline(printed, line);) {
        lines.push_back(line);
    }
    return lines;
}

void load(const CompanionOptions& options, Bot& bot) {
    std::ostringstream err;
    loadBot(options, bot, err);
    setRandomState(1);
}

// Runs `command` once a message on one loaded Bot and reads each output with
// `read`.
template <typename Command, typename Read>
std::vector<Lines> byMessage(CompanionOptions base, const std::vector<std::string>& messages,
                             Command command, Read read) {
    Bot bot;
    load(base, bot);
    std::vector<Lines> replies;
    for (const std::string& message : messages) {
        base.message = message;
        std::ostringstream out;
        command(bot, base, out);
        replies.push_back(read(out.str()));
    }
    return replies;
}

}  // namespace

std::vector<Lines> byReply(const CompanionOptions& base, const std::vector<std::string>& messages) {
    return byMessage(
        base, messages,
        [](Bot& bot, const CompanionOptions& options, std::ostream& out) {
            replyWith(bot, options, out);
        },
        printedLines);
}

std::vector<Lines> byChat(const CompanionOptions& base, const std::vector<std::string>& messages) {
    Bot bot;
    load(base, bot);
    CompanionOptions options = base;
    options.noWait = true;
    std::string input;
    for (const std::string& message : messages) {
        input += message + "\n";
    }
    std::istringstream in(input);
    std::ostringstream out;
    chatWith(bot, options, in, out);
    std::vector<Lines> replies;
    for (const std::string& line : printedLines(out.str())) {
        if (line.rfind("> ", 0) == 0) {
            replies.emplace_back();
        } else if (!replies.empty() && line.rfind("  [", 0) == 0) {
            replies.back().push_back(line.substr(line.find("] ") + 2));
        }
    }
    return replies;
}

std::vector<Lines> byExplainJson(const CompanionOptions& base,
                                 const std::vector<std::string>& messages) {
    CompanionOptions options = base;
    options.json = true;
    return byMessage(options, messages, explainWith, [](const std::string& out) {
        return nlohmann::json::parse(out).at("replies").get<Lines>();
    });
}

}  // namespace companion
