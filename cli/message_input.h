// Where the one message of "reply" and "explain" comes from: the command line,
// a file, or standard input (a message of a megabyte is no argument any
// system passes).
#pragma once

#include <istream>
#include <string>

// The message named "-": the whole of `in`. Without its final line end (one
// LF or CR LF), which a file or a pipe adds and no typed message holds; every
// other byte is kept, line breaks inside included.
std::string messageFromStream(std::istream& in);

// The whole file `path` as above. False, with `message` empty, when it cannot
// be read.
bool messageFromFile(const std::string& path, std::string& message);
