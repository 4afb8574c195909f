// What the companion says about the log files of a loaded Bot: the files the
// ingestion cut, did not read, or could not understand, taken from the records
// the Bot keeps of its last load (engine/log_file_record.h). Nothing is read
// again; values only, nothing to free.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/bot.h"

struct LogFinding {
    enum class Kind {
        Problem,  // the file, or a part of it, adds nothing: worth mending
        Note,     // read as it should be, by a deliberate but unusual rule
    };
    Kind kind = Kind::Problem;
    std::string path;
    std::string text;           // one sentence, without the path
    bool fromCapacity = false;  // cut or not read because the database was full
};

// One finding for each log file that needs a word, in the order the files
// were met: problems for a file in UTF-16, one that is not text, an empty
// one, one with no line in the log format, one with no line by the contact it
// is named after, one that could not be read, one cut at an over-long line,
// and one cut or not read because the database was full; a note for a UTF-8
// byte-order mark. Then, as a note on the key Skip Repeats (its `path`), the
// repeatsSentence when there is one.
std::vector<LogFinding> reviewLogFiles(const Bot& bot);

// How many pairs met by the last load repeat an earlier one (the same
// message and response): stored under Skip Repeats=0, skipped under 1.
std::uint32_t repeatedPairs(const Bot& bot);

// About the repeats, for stats and check: under Skip Repeats=1 how many were
// skipped ("" for none); under 0, when 100 or more pairs, and a tenth or more
// of them, repeat an earlier one, "28,102 of 30,000 pairs repeat an earlier
// one; Skip Repeats=1 would make room" ("" otherwise).
std::string repeatsSentence(const Bot& bot);

// "path: text" for a problem, "path: note: text" for a note.
std::string logFindingLine(const LogFinding& finding);

// For `parley stats`: how many files were cut and not read because the
// database was full, then one line for each file cut or not read and why.
void printUnreadLogFiles(const Bot& bot, std::ostream& out);

// One sentence saying which files the full database left out (read up to the
// capacity, or not read at all), or "" when it was not full.
std::string capacitySentence(const Bot& bot);
