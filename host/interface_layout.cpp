/*
 * Maps the name of a request a plug-in sends to the byte size of the record that comes with it,
 * using the sizes in interface_layout.h.
 */
#include "host/interface_layout.h"

#include <cstring>

namespace host {

std::size_t requestRecordSize(const char* request) {
    static const struct {
        const char* name;
        std::size_t size;
    } kSizes[] = {
        {"prefsInitialize", prefs_init::kSize},
        {"editAliasRegister", edit_alias::kSize},
        {"editAliasUnregister", edit_alias::kSize},
        {"keyboardAliasUnregister", keyboard_alias::kSize},
        {"listAddEntry", list_entry::kSize},
        {"listRemoveEntry", list_entry::kSize},
        {"listGetSectionCount", list_entry::kSize},
        {"listUpdateIcon", list_entry::kSize},
        {"contactlistEnumerate", contact_enum::kSize},
        {"messageBroadcastEnable", broadcast::kSize},
        {"messageBroadcastDisable", broadcast::kSize},
        {"messageSend", message::kSize},
        {"systraySetAlert", alert::kSize},
        {"dialogAdd", dialog::kSize},
        {"dialogRemove", dialog::kSize},
    };
    // A null name and an unknown name both give 0, so the result alone cannot tell them apart. The
    // four list requests share one record size, as do each register/unregister pair.
    if (request == nullptr)
        return 0;
    for (const auto& entry : kSizes)
        if (std::strcmp(entry.name, request) == 0)
            return entry.size;
    return 0;
}

}  // namespace host
