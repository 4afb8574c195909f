// Changing a few keys of the main section of a settings file in place, every
// other byte of the file kept ("parley tune --write"). The plug-in itself
// writes the whole file afresh when it unloads (settings/settings_file.h);
// this edit is for a file a person keeps while the messenger is closed.
#pragma once

#include <string>
#include <vector>

#include "engine/reply_options.h"

// One key of the main section ("[Tarvolen]") and the value to give it, free
// of CR, LF and NUL and without blanks or quotes at either end.
struct SettingsValue {
    std::string key;
    std::string value;
};

// `text` with each key's value replaced: in the first "[Tarvolen]" section
// (names compared as the profile functions compare them), the first line of
// that key keeps its name and everything before the value and gets the new
// value up to its line end; a key the section lacks is added as a new
// "key=value" line after the section's last line that holds anything, and a
// missing section is added at the end, except that a key the save writes only
// when changed (settings/settings_keys.h) is not added with its default
// value, which a missing key already reads as. Every other byte stays as it
// was.
std::string withMainSectionValues(const std::string& text,
                                  const std::vector<SettingsValue>& values);

// Reads the file at `path`, keeps its bytes in a copy at `copyPath`, and puts
// the edited text in its place in one step (platform::replaceFile). False, the
// file unchanged, when it cannot be read or when the copy or the new file
// cannot be written whole.
bool editSettingsFile(const std::string& path, const std::string& copyPath,
                      const std::vector<SettingsValue>& values);

// The keys that choose a learned reply ("Selection", "Min Shared Words",
// "Min Score") with the values of `options`: what "parley tune --write" sets.
// Each is given; withMainSectionValues adds a missing one only when its value
// is not the one a missing key reads as, as the plug-in's save leaves out
// reply settings at their default.
std::vector<SettingsValue> learnedChoiceValues(const ReplyOptions& options);
