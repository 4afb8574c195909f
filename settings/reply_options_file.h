// The opt-in reply settings in the settings file: six keys of the main section,
// after the others, in this order: "Selection", "Min Shared Words", "Learn
// Across Contacts", "Ignore Contacts", "Max Replies Per Contact", "Reply
// Window". Called by the settings file's load and save.
#pragma once

#include <functional>
#include <string>

#include "engine/reply_options.h"
#include "settings/settings_edit.h"

// The value of one key of the main section as the settings file reads it, ""
// when the key is missing.
using ValueReader = std::function<std::string(const char* key)>;

// Reads the six keys through `read`. A missing or empty key gives its default;
// a value that is not a whole number in the key's range gives the default and
// a sentence in options.warnings. Never fails.
ReplyOptions readReplyOptions(const ValueReader& read);

// Writes, through `write(key, value)`, each key whose value differs from its
// default, in the order above: a file of default settings stays as it was.
void writeReplyOptions(const ReplyOptions& options,
                       const std::function<void(const char* key, const std::string& value)>& write);

// The keys that choose a learned reply ("Selection", "Min Shared Words") with
// the values of `options`, both always: what "parley tune --write" sets.
std::vector<SettingsValue> learnedChoiceValues(const ReplyOptions& options);
