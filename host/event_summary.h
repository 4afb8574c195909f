// Plain words for what a plug-in asked of the host while it handled one
// life-cycle event, for parley-host.exe's output.
#pragma once

#include <string>
#include <vector>

#include "host/stand_in_host.h"

namespace host {

// The requests as a list a user reads ("preference page, /voq alias,
// contact-list section with Log Bot and Set Responses, message listener"):
// registrations and removals by what they register, the contact-list requests
// of one section as one item, queries left out, a request the host does not
// describe by its name. Empty when there is nothing to tell.
std::string summarizeRequests(const std::vector<const JournalEntry*>& requests);

// "a", "a and b", "a, b and c".
std::string joinWithAnd(const std::vector<std::string>& items);

}  // namespace host
