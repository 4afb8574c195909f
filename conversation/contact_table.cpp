/*
 * Fills the contact table from the host's enumeration callback and looks names up in it.
 * onContactListEnumerate only writes entries and answerName only reads them, falling back to the
 * given name at each level that has no match.
 */
#include "conversation/contact_table.h"

#include <map>

#include "boundary/host_api.h"
#include "boundary/host_text.h"
#include "engine/text.h"

namespace {

// Normalised contact name -> network -> the normalised name to answer.
using Networks = std::map<std::string, std::string>;
std::map<std::string, Networks> contactTable;

}  // namespace

int __cdecl onContactListEnumerate(int, char*, char* event, void* data, void*) {
    const ContactRecord* contact = static_cast<const ContactRecord*>(data);
    if (contact == nullptr || contact->network == nullptr || contact->contactName == nullptr ||
        contact->mappedName == nullptr) {
        return 0;
    }
    if (!sameText(event, "enum_add")) {
        return 0;
    }
    std::string name = normalizeName(contact->contactName);
    std::string mapped = normalizeName(contact->mappedName);
    std::string network = contact->network;
    if (!name.empty() && !network.empty() && !mapped.empty()) {
        // A later "enum_add" for the same name and network overwrites this mapping.
        contactTable[name][network] = mapped;
    }
    return 0;
}

std::string answerName(const std::string& name, const std::string& network) {
    auto contact = contactTable.find(name);
    if (contact == contactTable.end()) {
        return name;
    }
    // A contact known only on other networks still answers with its own name.
    auto entry = contact->second.find(network);
    return entry == contact->second.end() ? name : entry->second;
}
