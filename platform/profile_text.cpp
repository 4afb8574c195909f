#include "platform/profile_text.h"

#include <algorithm>

#include "platform/windows1252.h"

namespace platform {
namespace {

const std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Only ASCII letters fold: Wine's profile functions compare accented letters
// of the ANSI code page as different.
char foldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// The key of a name in the lookup tables: trimmed and folded, so that equal
// keys are exactly the names profileNameMatches finds equal.
std::string indexKey(const std::string& name) {
    std::string key = trimProfileSpace(name);
    std::transform(key.begin(), key.end(), key.begin(), foldCase);
    return key;
}

const std::string_view kUtf16LeMark = "\xFF\xFE";
const std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char kUnmapped = '?';

// A byte Windows-1252 leaves undefined maps to the control character of the
// same number.
char windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < 32; ++i) {
        const char32_t mapped = kWindows1252High[i] ? kWindows1252High[i] : 0x80 + i;
        if (mapped == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return kUnmapped;
}

// The length of the UTF-8 sequence that `lead` opens; 0 for a byte that opens none.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xF0) {
        return lead < 0xF5 ? 4 : 0;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC2 ? 2 : 0;
}

// The characters of UTF-8 text, a malformed sequence as one '?' per byte.
std::string utf8AsWindows1252(std::string_view text) {
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8Length(lead);
        char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool whole = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            whole = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        const bool shortest = length < 3 || (length == 3 && c >= 0x800) ||
                              (length == 4 && c >= 0x10000 && c <= 0x10FFFF);
        if (!whole || !shortest || (c >= 0xD800 && c <= 0xDFFF)) {
            result += kUnmapped;
            ++i;
            continue;
        }
        result += windows1252Byte(c);
        i += length;
    }
    return result;
}

// The characters of UTF-16 text (the mark already gone); a surrogate pair is
// one character, a lone surrogate or an odd last byte one '?'.
std::string utf16AsWindows1252(std::string_view text, bool bigEndian) {
    auto unit = [&](std::size_t i) {
        const unsigned char first = static_cast<unsigned char>(text[i]);
        const unsigned char second = static_cast<unsigned char>(text[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    std::string result;
    std::size_t i = 0;
    for (; i + 1 < text.size(); i += 2) {
        const char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            result += kUnmapped;
            i += 2;
        } else {
            result += (c >= 0xD800 && c <= 0xDFFF) ? kUnmapped : windows1252Byte(c);
        }
    }
    if (i < text.size()) {
        result += kUnmapped;
    }
    return result;
}

std::string cutAtNul(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        text.resize(nul);
    }
    return text;
}

}  // namespace

bool isProfileSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a';
}

std::string trimProfileSpaceLeft(const std::string& text) {
    std::size_t begin = 0;
    while (begin < text.size() && isProfileSpace(text[begin])) {
        ++begin;
    }
    return text.substr(begin);
}

std::string trimProfileSpace(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isProfileSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && isProfileSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// A name written in this process may still carry trailing white space, which
// the next read of the file would trim; it is ignored here so that a written
// profile answers as a re-read one.
bool profileNameMatches(const std::string& stored, const std::string& wanted) {
    std::size_t length = stored.size();
    while (length > 0 && isProfileSpace(stored[length - 1])) {
        --length;
    }
    if (length != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (foldCase(stored[i]) != foldCase(wanted[i])) {
            return false;
        }
    }
    return true;
}

ProfileSections parseProfileText(std::string_view text, bool keepValueEnds) {
    ProfileSections sections(1);  // the nameless section of lines before the first header
    std::size_t pos = text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string whole(text.substr(pos, end - pos));
        const std::string line = trimProfileSpace(whole);
        pos = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::size_t close = line.rfind(']');
        if (line[0] == '[' && close != std::string::npos) {
            sections.push_back(
                ProfileSection{cutAtNul(trimProfileSpace(line.substr(1, close - 1))), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            sections.back().entries.push_back(ProfileEntry{cutAtNul(line), std::nullopt});
        } else {
            // Trimming takes only white space, so the first '=' is the same one.
            const std::string value = keepValueEnds ? whole.substr(whole.find('=') + 1)
                                                    : trimProfileSpace(line.substr(equals + 1));
            sections.back().entries.push_back(
                ProfileEntry{cutAtNul(trimProfileSpace(line.substr(0, equals))), cutAtNul(value)});
        }
    }
    return sections;
}

std::string formatProfileText(const ProfileSections& sections) {
    std::string text;
    for (const ProfileSection& section : sections) {
        if (!section.name.empty()) {
            text.append("[").append(section.name).append("]\r\n");
        }
        for (const ProfileEntry& entry : section.entries) {
            text += entry.name;
            if (entry.value) {
                text.append("=").append(*entry.value);
            }
            text += "\r\n";
        }
    }
    return text;
}

// Quotes are stripped the way Wine does it: the opening quote is skipped, the
// rest is cut to the buffer, and the last character is dropped only when the
// cut kept the whole rest, so a buffer one byte short of the closing quote
// loses a real character.
std::string profileStoredValue(const std::string& value, std::size_t bufferSize) {
    if (bufferSize == 0) {
        return std::string();
    }
    const std::size_t room = bufferSize - 1;
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        std::string rest = value.substr(1);
        const bool whole = bufferSize >= rest.size();
        rest.resize(std::min(rest.size(), room));
        if (whole && !rest.empty()) {
            rest.pop_back();
        }
        return rest;
    }
    return value.substr(0, room);
}

// Trailing blanks go, but never the fallback's first character.
std::string profileFallbackValue(const std::string& fallback, std::size_t bufferSize) {
    if (bufferSize == 0) {
        return std::string();
    }
    std::size_t end = fallback.size();
    while (end > 1 && fallback[end - 1] == ' ') {
        --end;
    }
    return fallback.substr(0, std::min(end, bufferSize - 1));
}

bool profileTextIsDecoded(std::string_view text) {
    const std::string_view start = text.substr(0, 3);
    return start == kUtf8Mark || start.substr(0, 2) == kUtf16LeMark ||
           start.substr(0, 2) == kUtf16BeMark;
}

std::string profileTextAsRead(std::string_view text) {
    if (text.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return utf8AsWindows1252(text.substr(kUtf8Mark.size()));
    }
    if (text.substr(0, 2) == kUtf16LeMark || text.substr(0, 2) == kUtf16BeMark) {
        return utf16AsWindows1252(text.substr(2), text.substr(0, 2) == kUtf16BeMark);
    }
    return std::string(text);
}

ProfileReader::ProfileReader(std::string_view text) : sections_(parseProfileText(text)) {
    entryIndex_.resize(sections_.size());
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        sectionIndex_.emplace(indexKey(sections_[s].name), s);  // the first one stays
        const std::vector<ProfileEntry>& entries = sections_[s].entries;
        for (std::size_t e = 0; e < entries.size(); ++e) {
            entryIndex_[s].emplace(indexKey(entries[e].name), e);
        }
    }
}

std::string ProfileReader::read(const std::string& section, const std::string& key,
                                const std::string& fallback, std::size_t bufferSize) const {
    const auto foundSection = sectionIndex_.find(indexKey(section));
    if (foundSection != sectionIndex_.end()) {
        const std::size_t s = foundSection->second;
        const auto foundEntry = entryIndex_[s].find(indexKey(key));
        if (foundEntry != entryIndex_[s].end()) {
            const ProfileEntry& entry = sections_[s].entries[foundEntry->second];
            if (entry.value) {
                return profileStoredValue(*entry.value, bufferSize);
            }
        }
    }
    return profileFallbackValue(fallback, bufferSize);
}

void ProfileWriter::write(const std::string& section, const std::string& key,
                          const std::string& value) {
    entry(section, key).value = trimProfileSpaceLeft(value);
}

void ProfileWriter::writeAsIs(const std::string& section, const std::string& key,
                              const std::string& value) {
    entry(section, key).value = value;
}

ProfileEntry& ProfileWriter::entry(const std::string& section, const std::string& key) {
    const auto [foundSection, newSection] =
        sectionIndex_.emplace(indexKey(section), sections_.size());
    if (newSection) {
        sections_.push_back(ProfileSection{trimProfileSpaceLeft(section), {}});
        entryIndex_.emplace_back();
    }
    const std::size_t s = foundSection->second;
    std::vector<ProfileEntry>& entries = sections_[s].entries;
    const auto [foundEntry, newEntry] = entryIndex_[s].emplace(indexKey(key), entries.size());
    if (newEntry) {
        entries.push_back(ProfileEntry{trimProfileSpaceLeft(key), std::string()});
    }
    return entries[foundEntry->second];
}

}  // namespace platform
