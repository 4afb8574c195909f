// The reply journal on the plug-in's side: an entry opened for each answered
// message while its lines wait in the reply queue, and written to the journal
// (engine/journal_file.h) once its last line went out or the queue was
// dropped. Only with "Reply Journal=1"; otherwise nothing is opened and
// nothing touches a file. A journal that cannot be written costs the entry and
// nothing else.
#pragma once

#include <memory>
#include <string>

#include "engine/bot.h"
#include "engine/journal_entry.h"

// One answered message on its way out: shared by its queued lines, freed with
// the last of them.
struct JournalDraft {
    JournalEntry entry;
    std::string path;          // the journal file
    std::uint64_t bound = 0;   // "Journal Size"
    std::size_t nextLine = 0;  // the next line to go out
};

// A draft for `decision` of `bot` (the message `received` from the decision's
// contact on `network`), when the journal is on, the Bot has a settings file
// and at least one line is sent; otherwise null.
std::shared_ptr<JournalDraft> openJournalDraft(const Bot& bot, const Decision& decision,
                                               const std::string& network,
                                               const std::string& received);

// The draft's next line went out now; when it was the last, the entry is
// written.
void noteJournalLineSent(JournalDraft& draft);

// The queue was dropped with the draft's later lines in it: the entry is
// written as dropped.
void noteJournalDropped(JournalDraft& draft);
