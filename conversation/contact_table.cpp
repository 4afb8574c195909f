#include "conversation/contact_table.h"

#include "engine/text.h"
#include "plugin/host_text.h"

ContactTable contactTable;

void ContactTable::set(const std::string& name, const std::string& network,
                       const std::string& mapped) {
    entries_[name][network] = mapped;
}

const std::string* ContactTable::find(const std::string& name, const std::string& network) const {
    auto contact = entries_.find(name);
    if (contact == entries_.end()) {
        return nullptr;
    }
    auto entry = contact->second.find(network);
    return entry == contact->second.end() ? nullptr : &entry->second;
}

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
        contactTable.set(name, network, mapped);
    }
    return 0;
}
