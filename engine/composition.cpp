// Reply composition: one incoming message becomes the texts sent back.
#include "engine/composition.h"

#include <string>
#include <vector>

#include "engine/line_break.h"
#include "engine/maker.h"
#include "engine/text.h"

std::string cleanMessage(const std::string& text) {
    std::string message = stripTags(text);
    toLowerAscii(message);
    return message;
}

// The three fixed replies, tried in this order against the whole message.
std::string triggerReply(const std::string& message) {
    if (message == "tarvolen") {
        return std::string("hey, check out ") + maker::kWebHost;
    }
    if (message == "quentarlow") {
        return "yorl is a wicked genius";
    }
    if (message == "tarvolenvoq") {
        return maker::kPluginPage;
    }
    return std::string();
}

void splitLines(const std::string& text, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t start = 0;
    for (std::size_t end = text.find(kLineBreak); end != std::string::npos;
         end = text.find(kLineBreak, start)) {
        lines.emplace_back(text, start, end - start);
        start = end + kLineBreak.size();
    }
    if (start < text.size()) {
        lines.emplace_back(text, start, std::string::npos);
    }
}
