// The line break of every multi-line text the responder keeps: a response's
// lines, the user's lines joined by ingestion, and the settings file's lines.
#pragma once

#include <string_view>

inline constexpr std::string_view kLineBreak = "\r\n";
