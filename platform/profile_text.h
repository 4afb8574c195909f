// Profile (INI) text in memory, with the rules of the Win32 profile functions
// as Wine implements them (platform/profile.h): the parse and the value rules
// that the POSIX profile functions apply to a file, and the one-pass reader and
// writer of the settings file, which read a whole file once and write one
// whole file where the profile functions would read and rewrite it once per key.
//
//   - Lines end at CR or LF. White space (9-13, 32 and ^Z, 26) is trimmed around
//     every line, around a key's name and around its value; blank lines vanish.
//     A UTF-8 byte-order mark at the start is skipped.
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
//   - Names and values are C strings: a NUL byte ends the one it stands in.
//   - Writing rewrites the whole file: sections as "[name]" and keys as
//     "name=value" lines ending CR LF, in the order read, a new key at the end
//     of its section, a new section at the end of the file. A written value,
//     and the name of a new key or section, lose their leading white space
//     only (the trailing one goes when the file is next read).
//
// Nothing here touches a file or fails; every function takes any bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct ProfileEntry {
    std::string name;
    std::optional<std::string> value;  // none for a line without '='
};

struct ProfileSection {
    std::string name;
    std::vector<ProfileEntry> entries;
};

// A file's sections in file order; the first is the nameless one of the lines
// before any header (empty when there are none).
using ProfileSections = std::vector<ProfileSection>;

// With `keepValueEnds`, each value is the line's text after its first '='
// exactly as it stands, white space at either end included: how the file wrote
// it rather than what a read gives.
ProfileSections parseProfileText(std::string_view text, bool keepValueEnds = false);
// The file text the profile functions write for `sections`.
std::string formatProfileText(const ProfileSections& sections);

bool isProfileSpace(char c);
std::string trimProfileSpace(const std::string& text);
std::string trimProfileSpaceLeft(const std::string& text);
// True when the stored name `stored` names `wanted` (already trimmed).
bool profileNameMatches(const std::string& stored, const std::string& wanted);
// A stored value (trimmed) as a caller's buffer of bufferSize bytes receives it.
std::string profileStoredValue(const std::string& value, std::size_t bufferSize);
// A fallback as a caller's buffer of bufferSize bytes receives it.
std::string profileFallbackValue(const std::string& fallback, std::size_t bufferSize);

// True for text the Win32 functions decode before they parse it (it opens with
// a UTF-8 or UTF-16 byte-order mark): its values are what the system's code
// page makes of them, so only the profile functions themselves read it exactly.
bool profileTextIsDecoded(std::string_view text);

// The bytes the profile functions parse for a file holding `text`. Text that
// opens with a UTF-8, UTF-16 LE or UTF-16 BE byte-order mark is decoded and
// given back, without the mark, in the ANSI code page the A functions answer
// in, here Windows-1252 (Wine's for English): every character it holds as its
// byte, any other (and a malformed sequence) as '?'. Other text is its bytes.
std::string profileTextAsRead(std::string_view text);

// A whole profile text parsed once: read() gives what readProfileString gives
// for a file holding that text, in constant time per key (the text's
// encoding aside, see profileTextIsDecoded).
class ProfileReader {
  public:
    explicit ProfileReader(std::string_view text);
    std::string read(const std::string& section, const std::string& key,
                     const std::string& fallback, std::size_t bufferSize = 2048) const;

  private:
    using Index = std::unordered_map<std::string, std::size_t>;  // folded name -> first
    ProfileSections sections_;
    Index sectionIndex_;
    std::vector<Index> entryIndex_;  // per section
};

// The file text that writeProfileString calls, one per key in the order of
// write(), leave behind in a file that did not exist before, built in one pass.
// Names and values must hold no CR, LF or NUL byte (the profile functions would
// write those raw, and the file would then read as other keys), and no white
// space at their end: the system's functions, writing one key after another
// into the same file, do not always keep it (the settings file's values keep
// theirs inside quotes, and its names have none).
class ProfileWriter {
  public:
    void write(const std::string& section, const std::string& key, const std::string& value);
    // The same with `value` written exactly as given, white space at either
    // end included (one pass writes the whole file, so nothing trims it).
    void writeAsIs(const std::string& section, const std::string& key, const std::string& value);
    std::string text() const { return formatProfileText(sections_); }

  private:
    using Index = std::unordered_map<std::string, std::size_t>;
    ProfileEntry& entry(const std::string& section, const std::string& key);
    ProfileSections sections_{ProfileSection{}};  // the nameless one first, as in a parse
    Index sectionIndex_{{std::string(), 0}};
    std::vector<Index> entryIndex_{Index{}};
};

}  // namespace platform
