// The lines of a settings file that the load never reads: keys no version of
// the plug-in knows (with the nearest known key), rules outside [Set
// Responses], settings of one section written under another, sections the
// plug-in does not read, repeated keys and lines without '='. The plug-in
// writes its settings afresh at unload, so every such line is gone after its
// next save; the companion's check says so before that happens.
#pragma once

#include <string>
#include <vector>

#include "settings/settings_finding.h"

// One finding (a problem) for each such line of `text`, a settings file's
// bytes as the profile functions parse them (platform::profileTextAsRead), in
// file order. Comment lines (';' or '#' first) are passed over. Takes any
// bytes; never fails.
std::vector<SettingsFinding> ignoredLineFindings(const std::string& text);

// The known key nearest to `name` in `section` by edit distance, without
// regard to ASCII case ("Ignore Contact" gives "Ignore Contacts"), or "" when
// none is near enough to be what was meant.
std::string nearestSettingKey(const std::string& section, const std::string& name);
