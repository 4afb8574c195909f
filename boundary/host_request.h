// The one road of every request to the host: HostSend with the plug-in's GUID.
// This file alone holds the host's service entry.
#pragma once

#include "boundary/host_api.h"

// Takes the host's entry ("load"); a null entry leaves the plug-in without one.
void connectHost(HostSend entry);

// Forgets the host's entry ("unload"): no request is sent after it.
void disconnectHost();

// True while the plug-in holds a host entry.
bool hostConnected();

// Sends `request` with `record` through the host's entry. The record stays the
// caller's. Returns the host's result, or -1 (no identifier) when there is no
// host entry (before "load", after "unload", or a "load" without a record).
int sendToHost(const char* request, void* record);
