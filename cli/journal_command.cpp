/*
 * Handles the journal command. It turns --since into a "YYYY-MM-DD HH:MM:SS" lower bound, prints
 * any settings findings, and reads the journal, either the one given or the one beside the
 * settings file. It then checks --contact against the contacts the journal holds and keeps the
 * entries that pass both filters as pointers into the JournalReading, so the reading must outlive
 * them. The kept entries print as a summary line and day-grouped text, or as one JSON object.
 * Notes on damaged journal lines go to `err` last, on the contact-error path as well as on
 * success.
 */
#include "cli/journal_command.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/json_text.h"
#include "cli/settings_review.h"
#include "engine/decision.h"
#include "cli/wording.h"
#include "engine/code_page.h"
#include "engine/journal_file.h"
#include "engine/text.h"
#include "settings/settings_file.h"

namespace {

// Exit codes. 1 is returned for a missing journal and for a --contact with no entry; 2 is returned
// for a bad --since.
constexpr int kNoJournal = 1;
constexpr int kUsageError = 2;
constexpr const char* kDash = "\xE2\x80\x94";  // an em dash, in UTF-8
// Quoted in the --since error so the user sees every accepted form.
constexpr const char* kSinceForms =
    "YYYY-MM-DD, YYYY-MM-DD HH:MM, YYYY-MM-DD HH:MM:SS or HH:MM (today)";
// The journal's contacts an unknown --contact is answered with.
constexpr std::size_t kContactsNamed = 20;

// Falls back to "1970-01-01" when localtime fails. The 16-byte buffer holds the 10 characters and
// the terminator.
std::string localToday() {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char text[16] = "1970-01-01";
    if (local != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%d", local);
    }
    return text;
}

// A text for a person: in double quotes, control bytes and '\' escaped as the
// journal escapes them, other bytes as they are.
std::string quoted(const std::string& text) {
    return "\"" + escapeJournalText(text) + "\"";
}

// Describes the source by kind. A learned source names its file only when there is one, and its
// line only when that line is above 0. The score is preferred over the similarity, and the
// similarity is read on the hundredths scale. Any other source text is quoted as unknown.
std::string sourceWords(const JournalEntry& entry) {
    if (entry.source == "trigger") {
        return "the trigger word " + quoted(entry.trigger);
    }
    if (entry.source == "rule") {
        return "your rule " + quoted(entry.rule) + " (" + entry.mode + ")";
    }
    if (entry.source == "learned") {
        std::string words = "learned";
        if (!entry.file.empty()) {
            words += " from " + entry.file;
            if (entry.fileLine && *entry.fileLine > 0) {
                words += " line " + std::to_string(*entry.fileLine);
            }
        }
        words += ", where they wrote " + quoted(entry.pair);
        if (entry.score) {
            words += " (score " + std::to_string(*entry.score) + ")";
        } else if (entry.similarity) {
            words += " (similarity " +
                     learnedScoreText(LearnedScore{ScoreScale::Hundredths, *entry.similarity}) +
                     " of 100)";
        }
        return words;
    }
    return "an unknown source " + quoted(entry.source);
}

std::string entryWords(const JournalEntry& entry) {
    // The substr takes HH:MM out of the fixed "YYYY-MM-DD HH:MM:SS" form, so "… 14:03:22" gives
    // "14:03". Lines are joined with " / ".
    std::string text = dateTimeText(entry.received).substr(11, 5) + " to " +
                       escapeJournalText(entry.contact) + ", who wrote " + quoted(entry.message) +
                       ": ";
    bool first = true;
    for (const JournalLine& line : entry.lines) {
        text += (first ? "" : " / ") + quoted(line.text);
        first = false;
    }
    text += std::string(" ") + kDash + " " + sourceWords(entry);
    // A dropped reply says how many of its lines went out, for example "dropped after 1 of 3
    // lines".
    if (entry.dropped) {
        text += "; dropped after " + std::to_string(entry.sentCount()) + " of " +
                plural(entry.lines.size(), "line", "lines");
    }
    return text;
}

// The contacts are counted by their exact text, not by contactKey, so two spellings of one name
// count as two.
struct Summary {
    std::size_t messages = 0;
    std::set<std::string> contacts;
    std::size_t linesSent = 0;
    std::size_t dropped = 0;
};

Summary summarize(const std::vector<const JournalEntry*>& entries) {
    Summary summary;
    for (const JournalEntry* entry : entries) {
        ++summary.messages;
        summary.contacts.insert(entry->contact);
        summary.linesSent += entry->sentCount();
        summary.dropped += entry->dropped ? 1 : 0;
    }
    return summary;
}

// "since" is the normalized --since when one was given. Otherwise it is the first shown entry's
// time, and it is left out when there is neither.
std::string summaryLine(const Summary& summary, const std::vector<const JournalEntry*>& entries,
                        const std::string& from) {
    std::string line = plural(summary.messages, "answered message", "answered messages") + ", " +
                       plural(summary.contacts.size(), "contact", "contacts") + ", " +
                       plural(summary.linesSent, "line sent", "lines sent") + ", " +
                       plural(summary.dropped, "reply dropped", "replies dropped");
    if (!from.empty()) {
        line += ", since " + from;
    } else if (!entries.empty()) {
        line += ", since " + dateTimeText(entries.front()->received);
    }
    return line;
}

// A date header is printed before the first entry and again whenever an entry's date differs from
// the one before it.
void printText(const std::vector<const JournalEntry*>& entries, const std::string& summary,
               std::ostream& out) {
    out << summary << "\n";
    std::string day;
    for (const JournalEntry* entry : entries) {
        const std::string date = dateTimeText(entry->received).substr(0, 10);
        if (date != day) {
            out << date << "\n";
            day = date;
        }
        out << "  " << entryWords(*entry) << "\n";
    }
}

// Adds the fields that belong to the entry's source. Missing optional numbers become JSON null,
// and a line carries "time" only when it was sent.
nlohmann::json entryJson(const JournalEntry& entry) {
    nlohmann::json lines = nlohmann::json::array();
    for (const JournalLine& line : entry.lines) {
        nlohmann::json item = {{"text", jsonText(line.text)}, {"sent", line.sent}};
        if (line.sent) {
            item["time"] = timeOfDayText(line.sentAt);
        }
        lines.push_back(item);
    }
    nlohmann::json json = {{"time", dateTimeText(entry.received)},
                           {"contact", jsonText(entry.contact)},
                           {"network", jsonText(entry.network)},
                           {"message", jsonText(entry.message)},
                           {"source", jsonText(entry.source)},
                           {"lines", lines},
                           {"dropped", entry.dropped}};
    if (entry.source == "trigger") {
        json["trigger"] = jsonText(entry.trigger);
    } else if (entry.source == "rule") {
        json["rule"] = jsonText(entry.rule);
        json["mode"] = entry.mode;
    } else if (entry.source == "learned") {
        json["score"] = entry.score ? nlohmann::json(*entry.score) : nlohmann::json();
        json["similarity"] =
            entry.similarity ? nlohmann::json(*entry.similarity) : nlohmann::json();
        json["shared_words"] =
            entry.sharedWords ? nlohmann::json(*entry.sharedWords) : nlohmann::json();
        json["file"] = jsonText(entry.file);
        json["line"] = entry.fileLine ? nlohmann::json(*entry.fileLine) : nlohmann::json();
        json["pair"] = jsonText(entry.pair);
    }
    return json;
}

// "since" is always the first shown entry's time, or "" when there is none, even when --since was
// given. The file and damage fields describe the whole journal read, not only the shown entries.
void printJson(const std::vector<const JournalEntry*>& entries, const Summary& summary,
               const JournalReading& reading, std::ostream& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const JournalEntry* entry : entries) {
        list.push_back(entryJson(*entry));
    }
    nlohmann::json files = nlohmann::json::array();
    for (const std::string& file : reading.filesRead) {
        files.push_back(jsonText(file));
    }
    const nlohmann::json json = {
        {"answered_messages", summary.messages},
        {"contacts", summary.contacts.size()},
        {"lines_sent", summary.linesSent},
        {"replies_dropped", summary.dropped},
        {"since", entries.empty() ? "" : dateTimeText(entries.front()->received)},
        {"files", files},
        {"damaged_lines", reading.damagedLines},
        {"last_entry_torn", reading.lastLineTorn},
        {"entries", list}};
    out << json.dump(2) << "\n";
}

// An explicit journal file wins. Otherwise the journal is beside the settings file, or beside
// kSettingsFileName as a relative path in the current folder.
std::string journalPath(const JournalOptions& options) {
    if (!options.journalFile.empty()) {
        return options.journalFile;
    }
    return journalPathBeside(options.settingsFile.empty() ? kSettingsFileName
                                                          : options.settingsFile);
}

// Gregorian rule: 1900 is not a leap year, and 2000 is.
bool isLeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Whether "YYYY-MM-DD HH:MM:SS" names a day of the calendar and a time of day.
bool isRealDateTime(const std::string& text) {
    // The text fits "9999-99-99 99:99:99": every place read is a digit.
    const auto number = [&](std::size_t at, std::size_t count) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    };
    static constexpr unsigned kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const unsigned year = number(0, 4);
    const unsigned month = number(5, 2);
    const unsigned day = number(8, 2);
    // Month 0 and months past 12 are rejected here, before they could index kDaysIn out of range.
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    // February gains a day only in leap years, so February 29th fails in a year that is not
    // divisible by 4.
    const unsigned days = kDaysIn[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    // Hours run 0–23, and minutes and seconds run 0–59; a seconds value of 60 is refused.
    return day <= days && number(11, 2) < 24 && number(14, 2) < 60 && number(17, 2) < 60;
}

// A contact's name as --contact compares it.
std::string contactKey(const std::string& name) {
    return caselessName(normalizeName(name));
}

// The contacts the journal holds, each once (by contactKey), in the order met.
std::string knownContacts(const JournalReading& reading) {
    std::set<std::string> seen;
    std::string names;
    std::size_t listed = 0;
    for (const JournalEntry& entry : reading.entries) {
        if (!seen.insert(contactKey(entry.contact)).second) {
            continue;
        }
        if (listed++ < kContactsNamed) {
            names += (names.empty() ? "" : ", ") + escapeJournalText(entry.contact);
        }
    }
    if (listed > kContactsNamed) {
        names += " and " + std::to_string(listed - kContactsNamed) + " more";
    }
    return names;
}

bool holdsContact(const JournalReading& reading, const std::string& key) {
    for (const JournalEntry& entry : reading.entries) {
        if (contactKey(entry.contact) == key) {
            return true;
        }
    }
    return false;
}

// damagedLines includes the torn last line. That line is reported on its own, so it is subtracted
// here to avoid counting it twice.
void reportDamage(const JournalReading& reading, std::ostream& err) {
    if (reading.lastLineTorn) {
        err << "parley: the journal's last entry is cut short (the messenger stopped while "
               "writing it); skipped\n";
    }
    const std::size_t others = reading.damagedLines - (reading.lastLineTorn ? 1 : 0);
    if (others > 0) {
        err << "parley: " << plural(others, "damaged line", "damaged lines")
            << " of the journal skipped (cut short or edited)\n";
    }
}

}  // namespace

bool journalSinceTime(const std::string& since, const std::string& today, std::string& from) {
    // A '9' in the pattern stands for any digit, and every other character must match exactly. The
    // lengths must be equal, so "7:30" matches nothing and "07:30" is required.
    const auto fits = [&](const char* pattern) {
        const std::string form = pattern;
        if (since.size() != form.size()) {
            return false;
        }
        for (std::size_t i = 0; i < form.size(); ++i) {
            const bool digit = since[i] >= '0' && since[i] <= '9';
            if (form[i] == '9' ? !digit : since[i] != form[i]) {
                return false;
            }
        }
        return true;
    };
    // The forms are tried in turn and each is widened to the full form. "07:30" becomes today + "
    // 07:30:00".
    if (fits("9999-99-99")) {
        from = since + " 00:00:00";
    } else if (fits("9999-99-99 99:99")) {
        from = since + ":00";
    } else if (fits("9999-99-99 99:99:99")) {
        from = since;
    } else if (fits("99:99")) {
        from = today + " " + since + ":00";
    } else {
        return false;
    }
    // `from` is already filled when this rejects the text, for example "2021-13-01 00:00:00".
    return isRealDateTime(from);
}

int journalCommand(const JournalOptions& options, std::ostream& out, std::ostream& err) {
    std::string from;
    // An explicit but empty --since also reaches journalSinceTime. It fits no form, so it ends in
    // the usage error.
    if ((options.hasSince || !options.since.empty()) &&
        !journalSinceTime(options.since, localToday(), from)) {
        err << "parley: --since \"" << options.since << "\" is no real date and time: give "
            << kSinceForms << "\n";
        return kUsageError;
    }
    // Settings findings are printed only for a settings file that was named.
    if (!options.settingsFile.empty()) {
        for (const SettingsFinding& finding : journalSettingFindings(options.settingsFile)) {
            err << "parley: " << findingLine(finding) << "\n";
        }
    }
    const std::string path = journalPath(options);
    const JournalReading reading = readJournal(path);
    // An empty filesRead list means neither journal file could be read.
    if (reading.filesRead.empty()) {
        err << "parley: no journal at \"" << path
            << "\" (the plug-in keeps one with Reply Journal=1)\n";
        return kNoJournal;
    }
    const std::string contact = contactKey(options.contact);
    // A known contact is still accepted when --since leaves none of its entries. That case prints
    // a summary of zero.
    if (!contact.empty() && !holdsContact(reading, contact)) {
        const std::string known = knownContacts(reading);
        err << "parley: no entry of the journal is to \"" << escapeJournalText(options.contact)
            << "\"; "
            << (known.empty() ? "the journal holds no entry yet"
                              : "the contacts it holds are: " + known)
            << "\n";
        reportDamage(reading, err);
        return kNoJournal;
    }
    std::vector<const JournalEntry*> shown;
    for (const JournalEntry& entry : reading.entries) {
        // A string comparison is enough here because both sides use the same zero-padded,
        // fixed-width layout, which sorts like time.
        if ((from.empty() || dateTimeText(entry.received) >= from) &&
            (contact.empty() || contactKey(entry.contact) == contact)) {
            shown.push_back(&entry);
        }
    }
    const Summary summary = summarize(shown);
    if (options.json) {
        printJson(shown, summary, reading, out);
    } else {
        printText(shown, summaryLine(summary, shown, from), out);
    }
    reportDamage(reading, err);
    out.flush();
    return 0;
}
