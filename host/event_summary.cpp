/*
 * Turns the requests a plug-in made while handling one event into a list a user reads.
 * summarizeRequests walks the requests in order and skips queries. It folds every listAddEntry and
 * listRemoveEntry into one slot, reserved where the first of them appears. Every other request is
 * added once, under the words describe gives it, and joinWithAnd joins the resulting parts with
 * commas and a final "and".
 */
#include "host/event_summary.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Requests that only ask or update: nothing a user would call registered.
bool isQuery(const std::string& name) {
    return name == "listGetSectionCount" || name == "listUpdateIcon";
}

// The words for a request that is not part of the contact-list section.
std::string describe(const JournalEntry& request) {
    const std::string& name = request.name;
    if (name == "prefsInitialize") {
        return "preference page";
    }
    if (name == "editAliasRegister" || name == "editAliasUnregister") {
        const OptText alias = request.text(edit_alias::kAlias);
        // The alias text itself leads: an alias "/x" gives "/x alias", and a null alias pointer
        // gives just "alias".
        return alias ? *alias + " alias" : "alias";
    }
    if (name == "keyboardAliasUnregister") {
        return "keyboard alias";
    }
    if (name == "contactlistEnumerate") {
        return "contact list read";
    }
    if (name == "messageBroadcastEnable" || name == "messageBroadcastDisable") {
        return "message listener";
    }
    if (name == "dialogAdd" || name == "dialogRemove") {
        return "dialog";
    }
    if (name == "systraySetAlert") {
        return "tray alert";
    }
    if (name == "messageSend") {
        return "message sent";
    }
    // A request not matched above is shown by its own name.
    return name;
}

// Keeps first-seen order and drops repeats, so a dialogAdd followed by a dialogRemove yields a
// single "dialog".
void addOnce(std::vector<std::string>& parts, const std::string& part) {
    if (std::find(parts.begin(), parts.end(), part) == parts.end()) {
        parts.push_back(part);
    }
}

}  // namespace

std::string joinWithAnd(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            // Only the last separator is " and ": for three items, i=1 adds ", " and i=2 adds "
            // and ", giving "a, b and c". One item gets no separator, and an empty list gives an
            // empty string.
            out += i + 1 == items.size() ? " and " : ", ";
        }
        out += items[i];
    }
    return out;
}

std::string summarizeRequests(const std::vector<const JournalEntry*>& requests) {
    std::vector<std::string> parts;
    std::vector<std::string> entries;  // the section's entries, by their labels
    std::size_t sectionAt = std::string::npos;
    for (const JournalEntry* request : requests) {
        const std::string& name = request->name;
        if (isQuery(name)) {
            continue;
        }
        if (name == "listAddEntry" || name == "listRemoveEntry") {
            // The slot is reserved at the first list request and filled after the loop. This keeps
            // the section at its place among the parts, even though its text depends on entries
            // seen later.
            if (sectionAt == std::string::npos) {
                sectionAt = parts.size();
                parts.emplace_back();
            }
            // An entry under another one is an item of the section; its label
            // is its second text, or its first when it has none.
            const bool item = name == "listAddEntry" &&
                              request->record.i32(list_entry::kSectionId) != -1 &&
                              request->record.i32(list_entry::kParentId) != -1;
            if (item) {
                const OptText label = request->text(list_entry::kText2)
                                          ? request->text(list_entry::kText2)
                                          : request->text(list_entry::kText1);
                // An item with neither text pointer set adds no label but still counts toward the
                // section.
                if (label) {
                    entries.push_back(*label);
                }
            }
            continue;
        }
        addOnce(parts, describe(*request));
    }
    if (sectionAt != std::string::npos) {
        // A section made only of removals or top-level entries still reads "contact-list section",
        // with no "with" part.
        parts[sectionAt] = "contact-list section";
        if (!entries.empty()) {
            parts[sectionAt] += " with " + joinWithAnd(entries);
        }
    }
    return joinWithAnd(parts);
}

}  // namespace host
