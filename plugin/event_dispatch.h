// The dispatcher of the host's life-cycle events.
#pragma once

// Runs what `event` asks for ("load", "start", "stop", "unload", "prefsShow",
// "prefsAction"; compared without regard to ASCII case) with the event's record.
// "initialLoad", "finalUnload", any other name and a null name do nothing.
void dispatchEvent(const char* event, void* data);
