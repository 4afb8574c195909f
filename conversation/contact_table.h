// The contact table: the name the plug-in answers for each contact, filled from
// the host's contact list at every "start".
#pragma once

#include <map>
#include <string>

#include "plugin/host_api.h"

// Normalised contact name -> network (exactly as the host gives it) -> the
// normalised name to answer. Keys compare byte by byte. Entries are never
// removed; setting the same name and network again replaces the value.
class ContactTable {
  public:
    using Networks = std::map<std::string, std::string>;

    void set(const std::string& name, const std::string& network, const std::string& mapped);
    // The stored name for `name` on `network`, or null when there is none. The
    // pointer stays valid until the next set().
    const std::string* find(const std::string& name, const std::string& network) const;
    const std::map<std::string, Networks>& entries() const { return entries_; }

  private:
    std::map<std::string, Networks> entries_;
};

// The one table; built when the library enters the process, released when it
// leaves. Nothing empties it in between.
extern ContactTable contactTable;

// Host callback of "contactlistEnumerate". Reads `event` and `data` only: with
// "enum_add" and a ContactRecord whose three texts are present, stores the
// contact when its normalised name, network and normalised mapped name are all
// non-empty. "enum_start", "enum_end" and anything else do nothing. Returns 0.
int __cdecl onContactListEnumerate(int windowId, char* subwindow, char* event, void* data,
                                   void* userData);
