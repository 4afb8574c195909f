/*
 * Converts bytes to UTF-8 through utf8Text, reading invalid bytes as Latin-1.
 */
#include "cli/json_text.h"

#include "cli/utf8_text.h"

std::string jsonText(std::string_view bytes) {
    return utf8Text(bytes, latin1Text);
}
