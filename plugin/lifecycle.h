// The plug-in's life cycle: what "load", "start", "stop" and "unload" do to the
// plug-in's state (the Bot, the bitmaps, the host entry, the registrations)
// and which host requests they send.
#pragma once

#include "boundary/host_api.h"

// Creates the Bot; with a record, reads the settings from its directory (and the
// chat logs when "Load On Start" is set), fills the five identity texts and takes
// the host's entry last. A null record gives a Bot with its initial values and no
// settings file: "unload" then writes none. A second "load" without "unload"
// first saves the Bot it has (as "unload" would) and then replaces it, so that
// nothing is leaked and no change made since the first is lost. Sends no request.
void loadPlugin(PluginInfo* info);

// Loads the toggle icons, announces the preference page, registers the "/voq"
// alias (once), adds the contact-list section (only with a Bot), asks for the
// contacts and enables the message broadcast (once).
void startPlugin();

// Takes the registrations back; only while the host's entry is set.
void stopPlugin();

// Saves the settings (when they were read at "load"), destroys the Bot, stops
// the send timer, drops queued replies unsent, releases the bitmaps and the
// preference page (and lets no new page be created until the next "load") and
// forgets the host's entry. Unregisters nothing.
void unloadPlugin();
