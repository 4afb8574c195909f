/*
 * Turns the records a Bot keeps of its last log load into sentences for the user; no file is read
 * again. reviewLogFiles goes file by file. It adds at most one content finding, chosen by a fixed
 * priority, then one for how the reading ended, then a note for a byte-order mark. It closes with
 * the repeats sentence. printUnreadLogFiles gives `parley stats` counts and one line per file not
 * read whole. capacitySentence sums up in one line what the full database left out.
 */
#include "cli/log_review.h"

#include <cstddef>
#include <utility>

#include "cli/wording.h"
#include "platform/files.h"
#include "settings/settings_file.h"
#include "settings/settings_keys.h"

namespace {

// How a user writes a log line, as docs/USER-README.txt describes it.
constexpr const char* kLineFormat =
    "\"[hh:mm] Name: text\" or \"Name: text\", Name being the contact the file is named "
    "after, or anyone else for you";

// The files a sentence names; parley stats lists them all.
constexpr std::size_t kFilesNamed = 5;
// Cut from the end of the file name by contactOf, which does not check that the name really ends
// in ".log".
constexpr std::size_t kLogExtensionLength = 4;  // ".log"
// Repeats are worth a word under Skip Repeats=0 when there are this many at
// least, and one pair in kRepeatsShare or more repeats.
constexpr std::uint64_t kRepeatsWorthSaying = 100;
// Used as a ratio: the repeats are said when repeats × 10 ≥ pairs.
constexpr std::uint64_t kRepeatsShare = 10;

// A file's path as the system spells it (the ingestion joins a folder and a
// name with a backslash, which POSIX reads as '/').
std::string shownPath(const LogFileRecord& record) {
    return platform::nativePath(record.path);
}

// The contact a file is named after: its name without the folder and ".log".
std::string contactOf(const LogFileRecord& record) {
    // Either separator counts, so "logs\Ann.log" and "logs/Ann.log" both give "Ann".
    const std::size_t slash = record.path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? record.path : record.path.substr(slash + 1);
    // A name of four bytes or fewer gives an empty contact instead of a negative size.
    name.resize(name.size() > kLogExtensionLength ? name.size() - kLogExtensionLength : 0);
    return name;
}

// The speakers are listed in the record's order, joined by ", ".
std::string noContactLineText(const LogFileRecord& record) {
    std::string text = "no line is by " + contactOf(record) + "; the lines are by: ";
    for (std::size_t i = 0; i < record.speakers.size(); ++i) {
        text += (i == 0 ? "" : ", ") + record.speakers[i];
    }
    return text;
}

// What a file's content is, when it is no chat log at all ("" when it may be).
std::string contentText(const LogFileRecord& record) {
    // Only the first condition that holds is reported: UTF-16, then not text, then empty, then no
    // log line, then no line by the contact.
    if (record.looksUtf16) {
        return "is saved in UTF-16, which is not read: save it as UTF-8 or ANSI";
    }
    if (record.notText) {
        return "is not a text file";
    }
    if (record.empty) {
        return "is empty";
    }
    if (record.noLogLine) {
        return std::string("holds no line in the log format: each line reads ") + kLineFormat;
    }
    if (record.noContactLine) {
        return noContactLineText(record);
    }
    return "";
}

std::string capacityText(const Bot& bot) {
    // The shift rounds down to whole MiB, so a limit under 1 MiB shows as 0 MB.
    return std::to_string(bot.learned().maxPairs()) + " pairs, or " +
           std::to_string(bot.learned().maxTextBytes() >> 20) + " MB of texts";
}

// The finding an outcome gives, if any ("" for a file read whole).
std::string outcomeText(const Bot& bot, LogFileOutcome outcome) {
    switch (outcome) {
        case LogFileOutcome::ReadWhole:
            return "";
        case LogFileOutcome::CutAtLongLine:
            return "has a line over 2047 bytes: the reading of the file ended there";
        case LogFileOutcome::CutWhenFull:
            return "was read up to the capacity of the learned database (" + capacityText(bot) +
                   "): the rest of it was not read";
        case LogFileOutcome::NotReadFull:
            return "was not read: the learned database was full (" + capacityText(bot) + ")";
        case LogFileOutcome::Unreadable:
            return "could not be read as a file (a folder, no permission, or held open by "
                   "another program)";
    }
    // Not reached for the five listed outcomes; it gives every path a return value.
    return "";
}

void add(std::vector<LogFinding>& findings, LogFinding::Kind kind, const LogFileRecord& record,
         std::string text, bool fromCapacity = false) {
    findings.push_back(LogFinding{kind, shownPath(record), std::move(text), fromCapacity});
}

}  // namespace

std::vector<LogFinding> reviewLogFiles(const Bot& bot) {
    std::vector<LogFinding> findings;
    // Records come in the order the load met the files, and the findings keep it.
    for (const LogFileRecord& record : bot.learned().logFileRecords()) {
        const std::string content = contentText(record);
        if (!content.empty()) {
            add(findings, LogFinding::Kind::Problem, record, content);
        }
        // A file that is not text has no lines: its over-long "line" is not
        // worth a second word.
        const std::string outcome =
            record.notText && record.outcome == LogFileOutcome::CutAtLongLine
                ? std::string()
                : outcomeText(bot, record.outcome);
        if (!outcome.empty()) {
            // The flag is set only for the two outcomes a full database causes, so those findings
            // can be told apart from the others.
            add(findings, LogFinding::Kind::Problem, record, outcome,
                record.outcome == LogFileOutcome::CutWhenFull ||
                    record.outcome == LogFileOutcome::NotReadFull);
        }
        if (record.byteOrderMark) {
            add(findings, LogFinding::Kind::Note, record,
                "begins with a UTF-8 byte-order mark, which is not read as a part of its first "
                "line");
        }
    }
    const std::string repeats = repeatsSentence(bot);
    if (!repeats.empty()) {
        // The key's name stands in the path field, so logFindingLine prints it as "<key>: note:
        // ...".
        findings.push_back(
            LogFinding{LogFinding::Kind::Note, setting_names::kSkipRepeats, repeats, false});
    }
    return findings;
}

std::uint32_t repeatedPairs(const Bot& bot) {
    return bot.learned().ingestStats().repeats;
}

std::string repeatsSentence(const Bot& bot) {
    // Widened to 64 bits, so repeats × kRepeatsShare cannot overflow even at the 32-bit maximum.
    const std::uint64_t repeats = repeatedPairs(bot);
    if (repeats == 0) {
        return "";
    }
    // When repeats are skipped, any nonzero count is worth saying.
    if (bot.learned().ingestOptions().skipRepeats) {
        return groupedNumber(repeats) + (repeats == 1 ? " pair" : " pairs") +
               " repeating an earlier one " + (repeats == 1 ? "was" : "were") +
               " not stored again (" + setting_names::kSkipRepeats + "=1)";
    }
    const std::uint64_t pairs = bot.learned().count();
    // Silent below 100 repeats or below a tenth of the pairs. For example, 150 repeats of 1,400
    // pairs give 1,500 ≥ 1,400 and are said; of 2,000 pairs, 1,500 < 2,000 and nothing is said.
    if (repeats < kRepeatsWorthSaying || repeats * kRepeatsShare < pairs) {
        return "";
    }
    return groupedNumber(repeats) + " of " + groupedNumber(pairs) + " pairs " +
           (repeats == 1 ? "repeats" : "repeat") + " an earlier one; " +
           setting_names::kSkipRepeats + "=1 would make room";
}

std::string logFindingLine(const LogFinding& finding) {
    return finding.path + (finding.kind == LogFinding::Kind::Note ? ": note: " : ": ") +
           finding.text;
}

void printUnreadLogFiles(const Bot& bot, std::ostream& out) {
    std::size_t cut = 0;
    std::size_t notRead = 0;
    for (const LogFileRecord& record : bot.learned().logFileRecords()) {
        // A true comparison adds 1, a false one 0.
        cut += record.outcome == LogFileOutcome::CutWhenFull;
        notRead += record.outcome == LogFileOutcome::NotReadFull;
    }
    // Both counts are printed even when they are zero.
    out << "Files cut at the capacity: " << cut << '\n';
    out << "Files not read, the database being full: " << notRead << '\n';
    for (const LogFileRecord& record : bot.learned().logFileRecords()) {
        switch (record.outcome) {
            case LogFileOutcome::ReadWhole:
                break;
            case LogFileOutcome::CutAtLongLine:
                // A file that is not text ends as CutAtLongLine too; here it is named by its real
                // cause instead.
                out << (record.notText ? "Not a text file: " : "Cut at an over-long line: ")
                    << shownPath(record) << '\n';
                break;
            case LogFileOutcome::CutWhenFull:
                out << "Cut at the capacity (" << capacityText(bot) << "): " << shownPath(record)
                    << '\n';
                break;
            case LogFileOutcome::NotReadFull:
                out << "Not read, the database being full: " << shownPath(record) << '\n';
                break;
            case LogFileOutcome::Unreadable:
                out << "Could not be read: " << shownPath(record) << '\n';
                break;
        }
    }
}

std::string capacitySentence(const Bot& bot) {
    std::string cut;
    std::string notRead;
    std::size_t notReadCount = 0;
    for (const LogFileRecord& record : bot.learned().logFileRecords()) {
        if (record.outcome == LogFileOutcome::CutWhenFull) {
            // If more than one file was cut, the last one met is the one named.
            cut = shownPath(record);
        } else if (record.outcome == LogFileOutcome::NotReadFull) {
            // At most kFilesNamed paths are named, but every file is counted. With 7 not read,
            // five are named, followed by "and 2 more".
            if (notReadCount < kFilesNamed) {
                notRead += (notReadCount == 0 ? "" : ", ") + shownPath(record);
            }
            ++notReadCount;
        }
    }
    if (cut.empty() && notReadCount == 0) {
        return "";
    }
    std::string sentence = "the learned database was full (" + capacityText(bot) + ")";
    if (!cut.empty()) {
        sentence += ": " + cut + " was read up to it";
    }
    if (notReadCount > 0) {
        // After a cut file the list joins with ", and "; without one it follows the capacity
        // directly with ": ".
        sentence += std::string(cut.empty() ? ": " : ", and ") +
                    plural(notReadCount, "log file", "log files") +
                    (notReadCount == 1 ? " was" : " were") + " not read: " + notRead;
        if (notReadCount > kFilesNamed) {
            sentence += " and " + std::to_string(notReadCount - kFilesNamed) +
                        " more (parley stats lists them)";
        }
    }
    return sentence;
}
