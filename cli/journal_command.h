// "parley journal": the reply journal the plug-in keeps with "Reply Journal=1"
// (engine/journal_file.h), read back for a person or a program.
#pragma once

#include <ostream>
#include <string>

struct JournalOptions {
    // Where the journal is: beside `settingsFile` (as the plug-in writes it),
    // or the journal file `journalFile` itself; neither: beside
    // "tarvolenvoq.ini" in the current folder.
    std::string settingsFile;
    std::string journalFile;
    // Only entries of messages that arrived at or after this local time
    // ("YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" or "HH:MM",
    // today), when given; a given one must be a real date and time.
    bool hasSince = false;
    std::string since;
    // Only entries to this contact, compared without regard to blanks and to
    // capitals (accented ones too, in Windows-1252 or UTF-8; code_page.h);
    // empty: all.
    std::string contact;
    bool json = false;
};

// Reads both files of the journal, older first, and prints a one-line summary
// (answered messages, contacts, lines sent, replies dropped, since when) and
// then each entry in plain words, or one JSON object with --json. Damaged
// lines (a last entry cut short by a crash) are skipped and reported on
// `err`. Returns 0; 1 when no journal file exists, or when no entry is to the
// --contact given (`err` then names the contacts the journal holds); 2 for a
// --since that is no real time (said on `err`).
int journalCommand(const JournalOptions& options, std::ostream& out, std::ostream& err);

// The form of --since as the journal's own "YYYY-MM-DD HH:MM:SS", with
// `today` ("YYYY-MM-DD") for a time of day alone; false when it is none of
// the forms above, or names no real date or time (a 13th month, February
// 30th, 25:99).
bool journalSinceTime(const std::string& since, const std::string& today, std::string& from);
