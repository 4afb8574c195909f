// The parsing helper of chat-log ingestion (engine/ingestion.cpp), exposed for
// tests. It cannot fail on any input. (The folder list is split by
// splitFolderList, engine/text.h.)
#pragma once

#include <string>
#include <vector>

#include "engine/text.h"

// Splits "[hh:mm] Name: text" or "Name: text" into speaker and text; either may
// come back empty, and then the line is skipped.
void splitLogLine(const std::string& line, std::string& speaker, std::string& text);
