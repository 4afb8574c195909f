// What the last loadLogs did with each log file it met, so that the companion
// can name the files it cut, did not read, or could not understand. Plain
// values; the learned database keeps one record per file in the order the files were met.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class LogFileOutcome : std::uint8_t {
    ReadWhole,      // read to its end
    CutAtLongLine,  // the reading ended at a line over 2047 bytes
    CutWhenFull,    // read up to the learned database's capacity; the rest was not read
    NotReadFull,    // not opened: the database was already full
    Unreadable,     // could not be opened, or failed part way: it adds nothing
};

struct LogFileRecord {
    std::string path;  // the folder entry, a backslash and the file name
    LogFileOutcome outcome = LogFileOutcome::ReadWhole;
    std::uint32_t pairs = 0;     // pairs it added
    bool byteOrderMark = false;  // began with the UTF-8 mark EF BB BF, which was not read
    bool looksUtf16 = false;     // began with FF FE or FE FF, or with a NUL every other byte
    bool noLogLine = false;      // read whole, yet no pair and no line with a speaker
    bool empty = false;          // no byte but the mark, blanks and line breaks
    bool notText = false;        // its first bytes are not text: a NUL, or many control bytes
    // Lines with a speaker were read, yet none by the contact the file is
    // named after; then `speakers` holds the first few names met (each cut
    // to kSpeakerNameShown bytes), in the order met.
    bool noContactLine = false;
    std::vector<std::string> speakers;
    std::uint32_t repeats = 0;  // pairs that repeat one learned before (skipped or stored)

    static constexpr std::size_t kSpeakersNamed = 5;
    static constexpr std::size_t kSpeakerNameShown = 64;
};
