#include "boundary/host_request.h"

namespace {

// Taken at "load", null again after "unload".
HostSend hostSend = nullptr;

}  // namespace

void connectHost(HostSend entry) {
    hostSend = entry;
}

void disconnectHost() {
    hostSend = nullptr;
}

bool hostConnected() {
    return hostSend != nullptr;
}

int sendToHost(const char* request, void* record) {
    if (hostSend == nullptr) {
        return -1;
    }
    // The host's entry is declared with non-const texts but only reads them.
    return hostSend(const_cast<char*>(kPluginGuid), const_cast<char*>(request), record);
}
