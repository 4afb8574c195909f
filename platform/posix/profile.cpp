// Profile (INI) files on POSIX, with the rules of the Win32 profile functions as
// Wine implements them, so that a settings file means the same on both systems:
//
//   - Lines end at CR or LF. White space (9-13, 32 and ^Z, 26) is trimmed around
//     every line, around a key's name and around its value; blank lines vanish.
//   - "[name]" opens a section; text after the last ']' is ignored. A line that
//     starts with '[' but has no ']' is an ordinary line. Lines before the first
//     section belong to a section with an empty name.
//   - "name=value" splits at the first '='; a line without '=' (a ';' comment
//     among them) is a key without a value, which reads as missing.
//   - Section and key names compare without regard to ASCII case, after
//     trimming the name asked for; the first section and the first key of a name win.
//   - A value between matching quotes ("..." or '...', two characters at least)
//     loses them, with the quirk of Wine's cut when the buffer ends near the
//     closing quote; a fallback loses its trailing blanks.
//   - Writing rewrites the whole file: sections as "[name]" and keys as
//     "name=value" lines ending CR LF, in the order read, a new key at the end
//     of its section, a new section at the end of the file. A written value,
//     and the name of a new key or section, lose their leading white space
//     only (the trailing one goes when the file is next read). Writing a value
//     equal to the stored one leaves the file alone.
#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files.h"

namespace platform {
namespace {

struct Entry {
    std::string name;
    std::optional<std::string> value;  // none for a line without '='
};

struct Section {
    std::string name;
    std::vector<Entry> entries;
};

using Profile = std::vector<Section>;

bool isProfileSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a';
}

std::string trimLeft(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && isProfileSpace(text[begin]))
        ++begin;
    return text.substr(begin);
}

std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isProfileSpace(text[begin]))
        ++begin;
    while (end > begin && isProfileSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Only ASCII letters fold: Wine's profile functions compare accented letters
// of the ANSI code page as different.
unsigned char foldCase(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

// True when `stored` names `wanted` (already trimmed). A name written in this
// process may still carry trailing white space, which the next read of the
// file would trim; it is ignored here so that the cache answers as a re-read.
bool sameName(const std::string& stored, const std::string& wanted) {
    std::size_t length = stored.size();
    while (length > 0 && isProfileSpace(stored[length - 1]))
        --length;
    if (length != wanted.size())
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (foldCase(static_cast<unsigned char>(stored[i])) !=
            foldCase(static_cast<unsigned char>(wanted[i])))
            return false;
    }
    return true;
}

const std::string kUtf8Bom = "\xEF\xBB\xBF";

// Names and values are C strings to the profile functions: a NUL byte in the
// file ends the one it stands in.
std::string cutAtNul(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);
    return text;
}

Profile parseProfile(const std::string& text) {
    Profile profile(1);  // the nameless section of lines before the first header
    std::size_t pos = text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? kUtf8Bom.size() : 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty())
            continue;
        const std::size_t close = line.rfind(']');
        if (line[0] == '[' && close != std::string::npos) {
            profile.push_back(Section{cutAtNul(trim(line.substr(1, close - 1))), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            profile.back().entries.push_back(Entry{cutAtNul(line), std::nullopt});
        } else {
            profile.back().entries.push_back(Entry{cutAtNul(trim(line.substr(0, equals))),
                                                   cutAtNul(trim(line.substr(equals + 1)))});
        }
    }
    return profile;
}

std::string formatProfile(const Profile& profile) {
    std::string text;
    for (const Section& section : profile) {
        if (!section.name.empty())
            text += "[" + section.name + "]\r\n";
        for (const Entry& entry : section.entries) {
            text += entry.name;
            if (entry.value)
                text += "=" + *entry.value;
            text += "\r\n";
        }
    }
    return text;
}

Section* findSection(Profile& profile, const std::string& name) {
    const std::string wanted = trim(name);
    for (Section& section : profile) {
        if (sameName(section.name, wanted))
            return &section;
    }
    return nullptr;
}

Entry* findEntry(Section& section, const std::string& name) {
    const std::string wanted = trim(name);
    for (Entry& entry : section.entries) {
        if (sameName(entry.name, wanted))
            return &entry;
    }
    return nullptr;
}

// A stored value as the caller's buffer receives it. Quotes are stripped the
// way Wine does it: the opening quote is skipped, the rest is cut to the
// buffer, and the last character is dropped only when the cut kept the whole
// rest, so a buffer one byte short of the closing quote loses a real character.
std::string storedValue(const std::string& value, std::size_t bufferSize) {
    const std::size_t room = bufferSize - 1;
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        std::string rest = value.substr(1);
        const bool whole = bufferSize >= rest.size();
        rest.resize(std::min(rest.size(), room));
        if (whole && !rest.empty())
            rest.pop_back();
        return rest;
    }
    return value.substr(0, room);
}

// The fallback as the caller's buffer receives it: trailing blanks go, but
// never its first character.
std::string fallbackValue(const std::string& fallback, std::size_t bufferSize) {
    std::size_t end = fallback.size();
    while (end > 1 && fallback[end - 1] == ' ')
        --end;
    return fallback.substr(0, std::min(end, bufferSize - 1));
}

bool writeWhole(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            ok = false;
        }
    }
    return ::close(fd) == 0 && ok;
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
        cache.profile = parseProfile(text);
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
    if (bufferSize == 0)
        return std::string();
    if (Profile* profile = loadProfile(path)) {
        if (Section* found = findSection(*profile, section)) {
            Entry* entry = findEntry(*found, key);
            if (entry && entry->value)
                return storedValue(trim(*entry->value), bufferSize);
        }
    }
    return fallbackValue(fallback, bufferSize);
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
        profile.push_back(Section{trimLeft(section), {}});
        target = &profile.back();
    }
    const std::string stored = trimLeft(value);
    Entry* entry = findEntry(*target, key);
    if (entry && entry->value == stored) {
        cache.valid = true;
        return true;
    }
    if (entry) {
        entry->value = stored;
    } else {
        target->entries.push_back(Entry{trimLeft(key), stored});
    }
    std::string text = formatProfile(profile);
    if (!writeWhole(nativePath(path), text))
        return false;
    cache.bytes = std::move(text);
    cache.valid = true;
    return true;
}

}  // namespace platform
