// One thing said about a settings file: a value that does not read as it seems,
// a line the plug-in ignores, a choice that may surprise. Plain values.
#pragma once

#include <string>

// A problem makes the plug-in do other than the file seems to say; a note is a
// deliberate choice with a risk worth knowing.
enum class FindingKind { Problem, Note };

// Named by the key it concerns ("Delay", "message3", "Folder", "[Tarvolen]").
struct SettingsFinding {
    std::string key;
    std::string text;  // one sentence, no line break
    FindingKind kind = FindingKind::Problem;
};
