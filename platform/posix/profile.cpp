// Profile (INI) files on POSIX, with the rules of the Win32 profile functions as
// Wine implements them (platform/profile_text.h), so that a settings file means
// the same on both systems. Writing a value equal to the stored one leaves the
// file alone.
#include "platform/profile.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile_text.h"

namespace platform {
namespace {

using Profile = ProfileSections;
using Entry = ProfileEntry;
using Section = ProfileSection;

Section* findSection(Profile& profile, const std::string& name) {
    const std::string wanted = trimProfileSpace(name);
    for (Section& section : profile) {
        if (profileNameMatches(section.name, wanted)) {
            return &section;
        }
    }
    return nullptr;
}

Entry* findEntry(Section& section, const std::string& name) {
    const std::string wanted = trimProfileSpace(name);
    for (Entry& entry : section.entries) {
        if (profileNameMatches(entry.name, wanted)) {
            return &entry;
        }
    }
    return nullptr;
}

// The last file read or written, parsed. Reading the settings asks for one key
// at a time, and parsing the whole file for each would make loading a few
// thousand rules take minutes. The file is still read every time and the parse
// reused only when its bytes are the same, so an edit made behind our back is
// always seen. Single-threaded, as every caller is.
struct CachedProfile {
    bool valid = false;
    std::string path;
    std::string bytes;
    Profile profile;
};

CachedProfile& cachedProfile() {
    static CachedProfile cache;
    return cache;
}

// The parsed file at `path`, or null when it cannot be read.
Profile* loadProfile(const std::string& path) {
    CachedProfile& cache = cachedProfile();
    std::string text;
    if (!readFile(path, text)) {
        cache.valid = false;
        return nullptr;
    }
    if (!cache.valid || cache.path != path || cache.bytes != text) {
        cache.profile = parseProfileText(profileTextAsRead(text));
        cache.bytes = std::move(text);
        cache.path = path;
        cache.valid = true;
    }
    return &cache.profile;
}

}  // namespace

std::string readProfileString(const std::string& path, const std::string& section,
                              const std::string& key, const std::string& fallback,
                              std::size_t bufferSize) {
    if (bufferSize == 0) {
        return std::string();
    }
    if (Profile* profile = loadProfile(path)) {
        if (Section* found = findSection(*profile, section)) {
            Entry* entry = findEntry(*found, key);
            if (entry && entry->value) {
                return profileStoredValue(trimProfileSpace(*entry->value), bufferSize);
            }
        }
    }
    return profileFallbackValue(fallback, bufferSize);
}

bool writeProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    CachedProfile& cache = cachedProfile();
    if (!loadProfile(path)) {
        cache.profile = Profile(1);
        cache.path = path;
    }
    cache.valid = false;  // until the changed profile is on disk
    Profile& profile = cache.profile;
    Section* target = findSection(profile, section);
    if (!target) {
        profile.push_back(Section{trimProfileSpaceLeft(section), {}});
        target = &profile.back();
    }
    const std::string stored = trimProfileSpaceLeft(value);
    Entry* entry = findEntry(*target, key);
    if (entry && entry->value == stored) {
        cache.valid = true;
        return true;
    }
    if (entry) {
        entry->value = stored;
    } else {
        target->entries.push_back(Entry{trimProfileSpaceLeft(key), stored});
    }
    std::string text = formatProfileText(profile);
    if (!writeFile(path, text)) {
        return false;
    }
    cache.bytes = std::move(text);
    cache.valid = true;
    return true;
}

}  // namespace platform
