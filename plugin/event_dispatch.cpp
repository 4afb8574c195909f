/*
 * Routes the host's life-cycle event names to the functions of plugin/lifecycle.h and
 * plugin/prefs_hosting.h through a fixed table of name and handler pairs. Each handler casts the
 * untyped record to its function's type, so an entry's name must match the record the host sends
 * with it.
 */
#include "plugin/event_dispatch.h"

#include "boundary/host_api.h"
#include "boundary/host_text.h"
#include "plugin/lifecycle.h"
#include "plugin/prefs_hosting.h"

namespace {

struct EventHandler {
    const char* name;
    void (*handle)(void* data);
};

void onLoad(void* data) {
    loadPlugin(static_cast<PluginInfo*>(data));
}
void onStart(void*) {
    startPlugin();
}
void onStop(void*) {
    stopPlugin();
}
void onUnload(void*) {
    unloadPlugin();
}
void onPrefsShow(void* data) {
    prefsShow(static_cast<PrefsShowRecord*>(data));
}
void onPrefsAction(void* data) {
    prefsAction(static_cast<PrefsActionRecord*>(data));
}

// "initialLoad" and "finalUnload" are events of the host that need nothing here.
const EventHandler kHandlers[] = {
    {"load", onLoad},     {"start", onStart},         {"stop", onStop},
    {"unload", onUnload}, {"prefsShow", onPrefsShow}, {"prefsAction", onPrefsAction},
};

}  // namespace

void dispatchEvent(const char* event, void* data) {
    for (const EventHandler& handler : kHandlers) {
        if (sameTextIgnoringCase(event, handler.name)) {
            // No name appears twice in the table, so returning after the first match skips no
            // other handler.
            handler.handle(data);
            return;
        }
    }
}
