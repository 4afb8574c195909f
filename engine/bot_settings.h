// The user's settings that the Bot answers by: the switches, the texts, the
// opt-in reply options, and the settings file they were read from. A plain
// record owned by the Bot; settings/settings_file.h reads and writes it
// through the table of settings/settings_keys.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/reply_options.h"

// How the settings file was found when a Bot was loaded from it.
enum class SettingsFileState : std::uint8_t {
    NotLoaded,   // no settings file was read
    Read,        // read whole
    Missing,     // no file under that name: the defaults
    Unreadable,  // something is there but could not be read (held open by another
                 // program, a folder, no permission): the defaults, and the save
                 // leaves that file alone
};

struct BotSettings {
    static constexpr std::uint32_t kInitialReplyDelay = 5000;

    bool useLogs = false;          // answer from the learned pairs
    bool useSetResponses = false;  // answer from the rules
    bool loadOnStart = false;      // learn the logs when the plug-in starts
    // Milliseconds per byte of a reply (engine/typing_delay.h).
    std::uint32_t replyDelay = kInitialReplyDelay;
    std::string logFolders;   // "A;B;...": the folders whose "*.log" files are learned
    std::string prependText;  // put before every reply line
    std::string appendText;   // put after every reply line
    ReplyOptions replyOptions;
    // The settings file the Bot was loaded from ("" when none was), and how it
    // was found then (settings/settings_file.h).
    std::string filePath;
    SettingsFileState fileState = SettingsFileState::NotLoaded;
    // Each value as that file wrote it, by its folded "section]key": the save
    // keeps a line whose value is unchanged as the user wrote it.
    std::unordered_map<std::string, std::string> writtenValues;
};
