/*
 * Edits main-section values of a settings file as text, leaving every other line, comment and line
 * break as it was. linesOf splits the text, mainSection finds the first section whose header
 * matches the main section's name, and keyLine finds a key's first line in it. withOneValue then
 * rewrites that line's value, adds the key after the section's last non-blank line, or appends a
 * new main section. editSettingsFile reads the file, saves a copy of it, writes the edited text
 * beside it and moves that into the original's place.
 */
#include "settings/settings_edit.h"

#include "settings/settings_keys.h"

#include <cstddef>
#include <optional>

#include "platform/files.h"
#include "platform/profile_text.h"

namespace {

constexpr const char* kLineBreak = "\r\n";
// The edited text is written to the file's path plus this suffix before it replaces the file.
constexpr const char* kTemporarySuffix = ".new";

// One line of the text: [begin, end) without its line break, and where the
// next line starts.
struct Line {
    // next equals end only for a last line that has no line break.
    std::size_t begin = 0, end = 0, next = 0;
};

std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> lines;
    std::size_t at = 0;
    // Example: "a\r\nb\n" gives [0,1) with next 3 and [3,4) with next 5; a text ending in a break
    // yields no empty last line, and an empty text yields no lines.
    while (at < text.size()) {
        Line line;
        line.begin = at;
        while (at < text.size() && text[at] != '\r' && text[at] != '\n') {
            ++at;
        }
        line.end = at;
        if (at < text.size() && text[at] == '\r') {
            ++at;
        }
        // A lone '\r', a lone '\n' and "\r\n" each end one line; "\n\r" ends a line and then an
        // empty one.
        if (at < text.size() && text[at] == '\n' && (at == line.end || text[at - 1] == '\r')) {
            ++at;
        }
        line.next = at;
        lines.push_back(line);
    }
    return lines;
}

// The section a trimmed line opens, when it is a header.
std::optional<std::string> sectionName(const std::string& trimmed) {
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    // The name is the text between '[' and the last ']', trimmed; a line starting with '[' without
    // any ']' is not a header.
    const std::size_t close = trimmed.rfind(']');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    return platform::trimProfileSpace(trimmed.substr(1, close - 1));
}

// Lines [first, end) of the first main section (first is its header's next
// line), or nothing.
struct SectionLines {
    std::size_t first = 0, end = 0;
};
std::optional<SectionLines> mainSection(const std::string& text, const std::vector<Line>& lines) {
    std::optional<SectionLines> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string trimmed =
            platform::trimProfileSpace(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
        const std::optional<std::string> name = sectionName(trimmed);
        if (!name) {
            continue;
        }
        // The first header after the main one ends the section; a later section of the main name
        // is never used.
        if (found) {
            found->end = i;
            return found;
        }
        if (platform::profileNameMatches(*name, kSettingsMainSection)) {
            // Runs from after the header to the end of the text unless another header is met.
            found = SectionLines{i + 1, lines.size()};
        }
    }
    return found;
}

// The first line of `key` in the section, or nothing.
std::optional<std::size_t> keyLine(const std::string& text, const std::vector<Line>& lines,
                                   const SectionLines& section, const std::string& key) {
    for (std::size_t i = section.first; i < section.end; ++i) {
        const std::string line = text.substr(lines[i].begin, lines[i].end - lines[i].begin);
        // Only a line with '=' can hold a key: the trimmed text before its first '=' is compared
        // with the key.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos &&
            platform::profileNameMatches(platform::trimProfileSpace(line.substr(0, equals)), key)) {
            return i;
        }
    }
    return std::nullopt;
}

// A key the save leaves out at its default, given that default: adding it
// would change nothing the file says.
bool addsNothing(const SettingsValue& value) {
    const SettingKey* key = findSettingKey(kSettingsMainSection, value.key);
    // Only keys saved WhenChanged and given exactly their fallback text qualify; as texts are
    // compared, "01" against a fallback of "1" still counts as a change.
    return key && key->write == SettingWrite::WhenChanged && value.value == key->fallback;
}

std::string withOneValue(const std::string& text, const SettingsValue& value) {
    const std::vector<Line> lines = linesOf(text);
    const std::optional<SectionLines> section = mainSection(text, lines);
    const std::optional<std::size_t> at =
        section ? keyLine(text, lines, *section, value.key) : std::nullopt;
    // A missing key at its default is not added, so the text stays byte for byte; a key already
    // present is always rewritten.
    if (!at && addsNothing(value)) {
        return text;
    }
    if (!section) {
        // Without a main section, one is appended holding the key, after a line break when the
        // text does not already end in one.
        const bool endsLine = text.empty() || text.back() == '\r' || text.back() == '\n';
        return text + (endsLine ? "" : kLineBreak) + "[" + kSettingsMainSection + "]" + kLineBreak +
               value.key + "=" + value.value + kLineBreak;
    }
    if (at) {
        const Line& line = lines[*at];
        // Replaces from just after the first '=' to the line's end, keeping the key's spacing and
        // the line break: "Selection = 2" set to 1 becomes "Selection =1".
        const std::size_t valueStart = text.find('=', line.begin) + 1;
        return text.substr(0, valueStart) + value.value + text.substr(line.end);
    }
    // After the section's last line that holds anything (its header at least).
    std::size_t last = section->first - 1;
    // Blank lines at the section's end stay after the new key, so it joins the section's keys
    // rather than sitting just above the next header.
    for (std::size_t i = section->first; i < section->end; ++i) {
        if (!platform::trimProfileSpace(text.substr(lines[i].begin, lines[i].end - lines[i].begin))
                 .empty()) {
            last = i;
        }
    }
    // When that line ends the text without a break, a break is put before the new key; the break
    // after the key keeps any following text on its own line.
    const Line& after = lines[last];
    const std::string added = value.key + "=" + value.value + kLineBreak;
    if (after.next == after.end) {  // the last line of the text, without a break
        return text.substr(0, after.end) + kLineBreak + added + text.substr(after.end);
    }
    return text.substr(0, after.next) + added + text.substr(after.next);
}

}  // namespace

std::string withMainSectionValues(const std::string& text,
                                  const std::vector<SettingsValue>& values) {
    std::string edited = text;
    // Each value is applied to the text the previous one produced, so a key listed twice ends at
    // its last value, and a main section added for one value receives the rest.
    for (const SettingsValue& value : values) {
        edited = withOneValue(edited, value);
    }
    return edited;
}

bool editSettingsFile(const std::string& path, const std::string& copyPath,
                      const std::vector<SettingsValue>& values) {
    std::string text;
    // A file that cannot be read gives false, with nothing written.
    if (!platform::readFile(path, text)) {
        return false;
    }
    // The copy holds the text as read, written before any change, and is kept whatever fails
    // later.
    if (!platform::writeFile(copyPath, text)) {
        return false;
    }
    const std::string temporary = path + kTemporarySuffix;
    // The edit goes to a separate file first, so a failed write leaves the original file as it
    // was.
    if (!platform::writeFile(temporary, withMainSectionValues(text, values))) {
        platform::deleteFile(temporary);
        return false;
    }
    // The temporary file is deleted when it cannot take the original's place.
    if (!platform::replaceFile(temporary, path)) {
        platform::deleteFile(temporary);
        return false;
    }
    return true;
}

// Three keys, each always present in the result, including the minimum score.
std::vector<SettingsValue> learnedChoiceValues(const ReplyOptions& options) {
    return {{setting_names::kSelection, std::to_string(options.selection)},
            {setting_names::kMinSharedWords, std::to_string(options.minSharedWords)},
            {setting_names::kMinScore, std::to_string(options.minScore)}};
}
