// The one road of every request to the host: HostSend with the plug-in's GUID.
#pragma once

// Sends `request` with `record` through `hostSend`. The record stays the
// caller's. Returns the host's result, or -1 (no identifier) when there is no
// host entry (before "load", after "unload", or a "load" without a record).
int sendToHost(const char* request, void* record);
