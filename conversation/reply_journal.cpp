/*
 * Builds a journal draft for an answered message and writes it exactly once: when its last queued
 * line is noted as sent, or when the queue is dropped. nextLine counts the lines noted so far, and
 * reaching the line count marks the entry as written.
 */
#include "conversation/reply_journal.h"

#include <windows.h>

#include "engine/decision.h"
#include "engine/journal_file.h"

namespace {

JournalTime localNow() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    JournalTime time;
    time.year = now.wYear;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    time.millisecond = now.wMilliseconds;
    return time;
}

// One append on the host's thread; a failure loses this entry only.
void writeEntry(const JournalDraft& draft) {
    appendJournalLine(draft.path, draft.bound, formatJournalEntry(draft.entry));
}

}  // namespace

std::shared_ptr<JournalDraft> openJournalDraft(const Bot& bot, const Decision& decision,
                                               const std::string& network,
                                               const std::string& received) {
    if (!bot.settings().replyOptions.journal || bot.settings().filePath.empty() ||
        !decision.answered()) {
        return nullptr;
    }
    std::shared_ptr<JournalDraft> draft = std::make_shared<JournalDraft>();
    draft->entry = journalEntryFor(decision, network, received, localNow());
    draft->path = journalPathBeside(bot.settings().filePath);
    draft->bound = bot.settings().replyOptions.journalSize;
    return draft;
}

void noteJournalLineSent(JournalDraft& draft) {
    std::vector<JournalLine>& lines = draft.entry.lines;
    if (draft.nextLine >= lines.size()) {
        return;
    }
    lines[draft.nextLine].sent = true;
    lines[draft.nextLine].sentAt = localNow();
    // With three lines, the third call raises nextLine to 3 and writes the entry.
    if (++draft.nextLine == lines.size()) {
        writeEntry(draft);
    }
}

void noteJournalDropped(JournalDraft& draft) {
    if (draft.nextLine >= draft.entry.lines.size()) {
        return;  // written already
    }
    draft.entry.dropped = true;
    writeEntry(draft);
    // Moved to the end so that the calls for this draft's other queued lines, which share it,
    // return at once instead of writing again.
    draft.nextLine = draft.entry.lines.size();
}
