#include "plugin/host_request.h"

#include "plugin/host_api.h"
#include "plugin/plugin_state.h"

int sendToHost(const char* request, void* record) {
    if (hostSend == nullptr) {
        return -1;
    }
    // The host's entry is declared with non-const texts but only reads them.
    return hostSend(const_cast<char*>(kPluginGuid), const_cast<char*>(request), record);
}
