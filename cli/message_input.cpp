/*
 * Reads one message whole, from a stream or a file, and drops a single final LF or CR LF. "hi\r\n"
 * becomes "hi", while "hi\n\n" keeps one LF.
 */
#include "cli/message_input.h"

#include <iterator>

#include "platform/files.h"

namespace {

void dropFinalLineEnd(std::string& message) {
    if (!message.empty() && message.back() == '\n') {
        message.pop_back();
        // A CR counts only just before the dropped LF; a lone final CR is kept.
        if (!message.empty() && message.back() == '\r') {
            message.pop_back();
        }
    }
}

}  // namespace

std::string messageFromStream(std::istream& in) {
    std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    dropFinalLineEnd(message);
    return message;
}

bool messageFromFile(const std::string& path, std::string& message) {
    if (!platform::readFile(path, message)) {
        return false;
    }
    dropFinalLineEnd(message);
    return true;
}
