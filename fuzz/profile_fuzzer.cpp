// INI text of any bytes through the POSIX profile functions. A read gives the
// fallback or a stored value that fits the buffer; a write of a plain value
// reads back as written; and no value of another key in a named section is
// lost or changed by the rewrite.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "support/fuzz_check.h"

namespace {

constexpr std::size_t kBigBuffer = 1 << 16;
const char kFallback[] = "\x01missing";

// A section or key name that the format can hold as one name.
bool isPlainName(const std::string& name, bool isKey) {
    if (name.empty() || !fuzz::isPlainProfileValue(name)) {
        return false;
    }
    if (name.find_first_of(isKey ? "=[]" : "[]") != std::string::npos) {
        return false;
    }
    return true;
}

bool hasName(const std::string& name) {
    for (char c : name) {
        if (!fuzz::isProfileSpace(c)) {
            return true;
        }
    }
    return false;
}

// The names in "[name]" lines and "name=" lines of the text, as probes.
void collectNames(const std::string& text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
    std::size_t at = 0;
    while (at < text.size() && sections.size() + keys.size() < 32) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t close = line.find(']');
        // A section without a name is written back without its header line, as
        // the Win32 functions do, and its keys join the section before it.
        if (line.size() > 1 && line[0] == '[' && close != std::string::npos &&
            hasName(line.substr(1, close - 1))) {
            sections.push_back(line.substr(1, close - 1));
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            keys.push_back(line.substr(0, equals));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(24);
    const std::string key = input.ConsumeRandomLengthString(24);
    const std::string value = input.ConsumeRandomLengthString(64);
    const std::size_t bufferSize = input.ConsumeIntegralInRange<std::size_t>(0, 4096);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string path = fuzz::scratchFolder() + "/profile.ini";
    fuzz::writeWholeFile(path, text);
    const std::string detail =
        "section: " + fuzz::printable(section) + "\nkey: " + fuzz::printable(key) +
        "\nvalue: " + fuzz::printable(value) + "\nfile: " + fuzz::printable(text, 400);

    const std::string read = platform::readProfileString(path, section, key, kFallback, bufferSize);
    fuzz::require(bufferSize == 0 ? read.empty() : read.size() < bufferSize,
                  "a read fits the buffer", detail);

    // Every value already stored under a named section, before the write.
    std::vector<std::string> sections;
    std::vector<std::string> keys;
    collectNames(text, sections, keys);
    std::vector<std::string> before;
    for (const std::string& s : sections) {
        for (const std::string& k : keys) {
            before.push_back(platform::readProfileString(path, s, k, kFallback, kBigBuffer));
        }
    }

    if (!isPlainName(section, false) || !isPlainName(key, true) ||
        !fuzz::isPlainProfileValue(value)) {
        return 0;
    }
    fuzz::require(platform::writeProfileString(path, section, key, value),
                  "a write into a writable folder succeeds", detail);
    fuzz::require(platform::readProfileString(path, section, key, kFallback, kBigBuffer) == value,
                  "a plain value reads back as written", detail);

    std::size_t probe = 0;
    for (const std::string& s : sections) {
        for (const std::string& k : keys) {
            const std::string now = platform::readProfileString(path, s, k, kFallback, kBigBuffer);
            // The probe may name the key just written (names compare without
            // regard to case); then it holds the new value.
            fuzz::require(now == before[probe] || now == value,
                          "a write changes no other stored value",
                          detail + "\nprobe: [" + fuzz::printable(s) + "] " + fuzz::printable(k) +
                              "\nbefore: " + fuzz::printable(before[probe]) +
                              "\nafter: " + fuzz::printable(now));
            ++probe;
        }
    }
    return 0;
}
