/*
 * Finds the settings-file lines that the load passes over and explains each one in a sentence.
 * ignoredLineFindings walks the sections that platform::parseProfileText returns. A section is
 * read only when it is the first of its name, compared after trimming and ASCII lowering, and is
 * the main or the rules section. Keys in a read section go to readSectionKey, which flags repeats
 * and keys away from their home section and otherwise suggests a known key through
 * nearestSettingKey; keys in any other section go to otherSectionKey. Every name quoted in a
 * finding passes through shown first.
 */
#include "settings/ignored_lines.h"

#include <algorithm>
#include <set>

#include "engine/text.h"
#include "platform/profile_text.h"
#include "settings/settings_keys.h"

namespace {

// Ends most findings; readSectionKey also cuts off its first three characters to start a sentence
// with "The".
constexpr const char* kDropped = "the plug-in ignores it and drops it at its next save";
// A name this many edits from a known key, or nearer, was most likely meant as
// that key.
constexpr std::size_t kNearestEdits = 3;
// Findings quote at most this many bytes of a name; a longer name is cut and ends in "...".
constexpr std::size_t kShownLength = 40;

// Trims as the profile functions do and lowers ASCII letters, so " Max Replies " and "max replies"
// compare equal; every set key and distance here is built from this form.
std::string folded(const std::string& text) {
    std::string result = platform::trimProfileSpace(text);
    toLowerAscii(result);
    return result;
}

// Levenshtein distance.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // Keeps one row of the distance table: row[j] is the distance from the first i characters of a
    // to the first j of b, and diagonal holds the previous row's row[j-1]. Example: "contact" to
    // "contacts" ends at 1, one insertion.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The rule index `name` ends in, written as the plug-in reads it ("01" is
// rule 1, no digits rule 0), or false when it is too long to be one.
bool ruleIndexOf(const std::string& name, std::size_t& index) {
    constexpr std::size_t kLongestIndex = 9;
    // Takes the trailing digits; when the name has no non-digit, npos + 1 wraps to 0 and the whole
    // name is taken. Example: "Reply007" gives "007", then "7" and index 7; a name without
    // trailing digits gives "", then "0".
    const std::string digits = name.substr(name.find_last_not_of("0123456789") + 1);
    const std::size_t first = digits.find_first_not_of('0');
    const std::string significant = first == std::string::npos ? "0" : digits.substr(first);
    // At most nine significant digits keep the number at or below 999,999,999, so stoul cannot go
    // out of range.
    if (significant.size() > kLongestIndex) {
        return false;
    }
    index = static_cast<std::size_t>(std::stoul(significant));
    return true;
}

// The names a section holds: the fixed keys, or for the rules section the
// keys of the rule whose index `name` ends in.
std::vector<std::string> knownNames(const std::string& section, const std::string& name) {
    std::vector<std::string> names;
    // Only rules-section names depend on the key: a name ending in index 7 is compared with each
    // rule key pattern's key for index 7, so a misspelled part is matched within the same rule; an
    // index too long gives no names and no suggestion.
    if (platform::profileNameMatches(kSettingsRulesSection, folded(section))) {
        std::size_t index = 0;
        if (ruleIndexOf(name, index)) {
            for (const RuleKeyPattern& pattern : ruleKeyPatterns()) {
                names.push_back(ruleKey(pattern.part, index));
            }
        }
        return names;
    }
    // Other sections list every fixed key whose section matches; a section with none gives an
    // empty list.
    for (const SettingKey& key : settingKeys()) {
        if (platform::profileNameMatches(key.section, folded(section))) {
            names.push_back(key.name);
        }
    }
    return names;
}

std::string shown(const std::string& text) {
    std::string result;
    for (std::size_t i = 0; i < text.size() && i < kShownLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes below 32 and byte 127 become '?'; bytes from 128 up are kept as they are.
        result += c >= 32 && c != 127 ? static_cast<char>(c) : '?';
    }
    return text.size() > kShownLength ? result + "..." : result;
}

std::string header(const std::string& section) {
    return "[" + section + "]";
}

bool isRulesSection(const std::string& name) {
    return platform::profileNameMatches(name, kSettingsRulesSection);
}

bool isMainSection(const std::string& name) {
    return platform::profileNameMatches(name, kSettingsMainSection);
}

bool isRuleKey(const std::string& name) {
    RulePart part = RulePart::Message;
    std::size_t index = 0;
    return parseRuleKey(name, part, index);
}

// Where a key the plug-in knows belongs, or "" for a key it does not know.
const char* homeSection(const std::string& name) {
    // Rule keys are recognised by parseRuleKey whatever their index; any other name must be a
    // main-section key, else the result is null.
    if (isRuleKey(name)) {
        return kSettingsRulesSection;
    }
    return findSettingKey(kSettingsMainSection, name) ? kSettingsMainSection : nullptr;
}

// A key under a section the plug-in reads (the first of its name).
void readSectionKey(const platform::ProfileSection& section, const platform::ProfileEntry& entry,
                    std::set<std::string>& seen, std::vector<SettingsFinding>& findings) {
    const std::string key = shown(entry.name);
    const char* home = homeSection(entry.name);
    // Compares against the section's name as written, through profileNameMatches.
    const bool inHome = home && platform::profileNameMatches(section.name, home);
    if (inHome) {
        // Repeats are judged on the folded name within this one section, so "Selection" and
        // "selection " count as the same key.
        if (!seen.insert(folded(entry.name)).second) {
            findings.push_back({key, "repeats an earlier " + key +
                                         " line: the plug-in reads only the first, and drops "
                                         "this one at its next save"});
        }
        return;
    }
    // A known key in the wrong read section: the finding names the only section where it is read.
    if (home) {
        findings.push_back({key, std::string(isRuleKey(entry.name) ? "a rule" : "a setting") +
                                     " under " + header(section.name) + ": it is read only under " +
                                     header(home) + ", so " + kDropped});
        return;
    }
    // An unknown key: the suggestion is searched among the names of the section it appears in.
    const std::string nearest = nearestSettingKey(section.name, entry.name);
    // substr(3) drops "the" from kDropped, so the sentence continues "did you mean X? The plug-in
    // ignores it and drops it at its next save".
    findings.push_back({key, nearest.empty() ? std::string("not a setting: ") + kDropped
                                             : "not a setting; did you mean " + nearest + "? The" +
                                                   std::string(kDropped).substr(3)});
}

// A key under a section the plug-in does not read.
void otherSectionKey(const platform::ProfileSection& section, bool repeated,
                     const platform::ProfileEntry& entry, std::vector<SettingsFinding>& findings) {
    // Keys of the nameless first section, the text before any header, are placed "before any
    // section header"; a repeated section is told apart from a section the plug-in never reads,
    // e.g. a second main section gives "a second section of that name".
    std::string where = section.name.empty() && !repeated
                            ? "before any section header"
                            : "under " + header(section.name) +
                                  (repeated ? ", a second section of that name"
                                            : ", a section the plug-in does not read");
    const char* home = homeSection(entry.name);
    // When the plug-in knows the key, the finding adds the section it belongs under.
    if (home) {
        where += " (it belongs under " + header(home) + ")";
    }
    findings.push_back({shown(entry.name), where + ": " + kDropped});
}

// Judged by the first byte of the entry's name, without trimming.
bool isComment(const std::string& line) {
    return !line.empty() && (line[0] == ';' || line[0] == '#');
}

}  // namespace

// Names are folded before comparison, so ASCII case and surrounding space never count as edits.
std::string nearestSettingKey(const std::string& section, const std::string& name) {
    const std::string wanted = folded(name);
    std::string best;
    // Starts one past kNearestEdits, so only names three edits away or nearer qualify; the strict
    // comparison keeps the first of equally near candidates.
    std::size_t bestDistance = kNearestEdits + 1;
    for (const std::string& known : knownNames(section, wanted)) {
        const std::size_t distance = editDistance(wanted, folded(known));
        // Also needs fewer edits than half the longer name, so short names match nothing loosely:
        // a two-letter name against a three-letter key at distance 2 fails, as 4 is not below 3.
        if (distance < bestDistance && distance * 2 < std::max(wanted.size(), known.size())) {
            best = known;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<SettingsFinding> ignoredLineFindings(const std::string& text) {
    std::vector<SettingsFinding> findings;
    std::set<std::string> sectionsSeen;
    for (const platform::ProfileSection& section : platform::parseProfileText(text)) {
        const std::string name = folded(section.name);
        // A later section whose folded name was already seen is never read, so each of its keys is
        // reported as being in a repeated section.
        const bool first = sectionsSeen.insert(name).second;
        const bool read = first && (isMainSection(name) || isRulesSection(name));
        // Repeated keys are tracked per section, fresh for each one.
        std::set<std::string> keysSeen;
        for (const platform::ProfileEntry& entry : section.entries) {
            // A line without '=' is reported in any section, read or not, unless it is a comment.
            if (!entry.value) {
                if (!isComment(entry.name)) {
                    findings.push_back(
                        {shown(entry.name), std::string("no '=' in the line, so ") + kDropped});
                }
            } else if (read) {
                readSectionKey(section, entry, keysSeen, findings);
            } else {
                otherSectionKey(section, !first, entry, findings);
            }
        }
    }
    return findings;
}
