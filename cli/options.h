// What one run of the companion was asked to do, as its command line gave it.
// Filled by the command-line parser, read by the commands; plain values only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct CompanionOptions {
    // The settings file to load (found by cli/settings_location.h before a
    // command runs); without one the Bot gets the values a missing settings
    // file gives.
    bool hasSettingsFile = false;
    std::string settingsFile;

    // A folder list ("A;B;...") that replaces the settings' one and switches the
    // learned replies on.
    bool hasLogFolders = false;
    std::string logFolders;

    // The contact the messages come from, as the host would deliver the name.
    std::string contact = "friend";

    // The one message of "reply" and "explain", passed on byte for byte (read
    // from a file or standard input before the command runs).
    std::string message;

    // "chat": print each reply at once instead of waiting as the plug-in would.
    bool noWait = false;
    // "chat": milliseconds a byte of reply in place of the settings' "Delay".
    bool hasDelay = false;
    std::uint32_t delay = 0;
    // "chat": a person types at a terminal that also shows the output: prompt
    // for each message, and show the wait before each reply as it runs.
    bool terminal = false;

    // "explain", "eval", "stats", "journal": one JSON object instead of text for a person.
    bool json = false;

    // "journal": the journal file itself (in place of the one beside the
    // settings file), the time from which entries are shown, and the one
    // contact whose entries are shown (empty: all).
    std::string journalFile;
    bool hasSince = false;
    std::string since;
    std::string journalContact;
    // "eval": the reply settings side by side; held-out messages shown.
    bool compare = false;
    std::uint32_t examples = 0;
    // "tune": write the recommended settings into the settings file.
    bool write = false;
    // "report": the page to write.
    std::string reportFile;
};
