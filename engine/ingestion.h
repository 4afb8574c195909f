// The parsing helpers of chat-log ingestion (engine/ingestion.cpp), shared with
// the companion and exposed for tests. Neither can fail on any input.
#pragma once

#include <string>
#include <vector>

// The folders of a list "A;B;...", in order; empty entries are skipped.
std::vector<std::string> splitFolderList(const std::string& list);

// Splits "[hh:mm] Name: text" or "Name: text" into speaker and text; either may
// come back empty, and then the line is skipped.
void splitLogLine(const std::string& line, std::string& speaker, std::string& text);
