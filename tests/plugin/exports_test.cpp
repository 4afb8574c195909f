// The DLL file itself: its export table names exactly the two entry points,
// and it needs no runtime DLL beyond Windows' own. The PE headers are read
// from the file, without loading it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "support/plugin_fixture.h"

namespace plugintest {
namespace {

// Offset in the DOS header of the field that holds the file offset of the "PE\0\0" signature.
constexpr std::size_t kPeOffsetField = 0x3C;
// Optional-header magic of a PE32 image; any other magic, as in a PE32+ image, leaves valid_
// false.
constexpr std::uint16_t kPe32Magic = 0x10B;
constexpr std::size_t kCoffHeaderSize = 20;
// Each data directory entry is 8 bytes, an RVA and then a size, so entry i sits at this offset
// plus 8 * i.
constexpr std::size_t kDataDirectoriesOffset = 96;  // in a PE32 optional header
constexpr std::size_t kExportDirectory = 0, kImportDirectory = 1;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kImportDescriptorSize = 20;

class PeFile {
  public:
    // All parsing happens at construction and only fills in header positions; the directory lists
    // are read on demand.
    explicit PeFile(std::string bytes) : bytes_(std::move(bytes)) { parse(); }

    bool valid() const { return valid_; }

    std::vector<std::string> exportNames() const {
        std::vector<std::string> names;
        // An offset of 0 means there is no export directory, or no section maps it, and gives an
        // empty list.
        const std::uint32_t directory = fileOffset(directoryRva(kExportDirectory));
        if (directory == 0) {
            return names;
        }
        // In the export directory, +24 holds the number of name pointers and +32 the RVA of the
        // name pointer table. Each pointer is a 4-byte RVA of a NUL-terminated name, so exports
        // that have only an ordinal are not listed.
        const std::uint32_t count = u32(directory + 24);
        const std::uint32_t table = fileOffset(u32(directory + 32));
        for (std::uint32_t i = 0; i < count && table != 0; ++i) {
            names.push_back(text(fileOffset(u32(table + 4 * i))));
        }
        return names;
    }

    std::vector<std::string> importedDlls() const {
        std::vector<std::string> names;
        std::uint32_t descriptor = fileOffset(directoryRva(kImportDirectory));
        // Import descriptors are 20 bytes each; the loop stops at the first one whose name RVA (at
        // +12) is zero, which this code treats as the end of the table.
        for (; descriptor != 0 && u32(descriptor + 12) != 0; descriptor += kImportDescriptorSize) {
            names.push_back(text(fileOffset(u32(descriptor + 12))));
        }
        return names;
    }

  private:
    // Reads a little-endian value. A read past the end gives 0, which callers treat as absent. The
    // top byte is widened to 32 bits before the shift by 24 so that a byte of 0x80 or more does
    // not reach the sign bit of int.
    std::uint32_t u32(std::size_t at) const {
        if (at + 4 > bytes_.size()) {
            return 0;
        }
        return static_cast<unsigned char>(bytes_[at]) |
               static_cast<unsigned char>(bytes_[at + 1]) << 8 |
               static_cast<unsigned char>(bytes_[at + 2]) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + 3])) << 24;
    }
    // This takes the low half of a 4-byte read, so a 2-byte field in the last 3 bytes of the file
    // reads as 0.
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u32(at) & 0xFFFF); }
    // Offset 0 and offsets past the end give "". Otherwise the string runs to the next NUL, and
    // c_str() ensures there is one at the end of the buffer.
    std::string text(std::size_t at) const {
        if (at == 0 || at >= bytes_.size()) {
            return "";
        }
        return std::string(bytes_.c_str() + at);
    }

    // This needs at least a 64-byte DOS header starting with "MZ". The COFF header follows the
    // signature: the section count is at +2 and the optional header size at +16, and the section
    // table starts right after the optional header.
    void parse() {
        if (bytes_.size() < 64 || bytes_.compare(0, 2, "MZ") != 0) {
            return;
        }
        const std::uint32_t pe = u32(kPeOffsetField);
        if (bytes_.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
            return;
        }
        const std::size_t coff = pe + 4;
        sectionCount_ = u16(coff + 2);
        optional_ = coff + kCoffHeaderSize;
        sections_ = optional_ + u16(coff + 16);
        valid_ = u16(optional_) == kPe32Magic;
    }

    std::uint32_t directoryRva(std::size_t index) const {
        return u32(optional_ + kDataDirectoriesOffset + 8 * index);
    }

    // The file offset of a relative virtual address, 0 when no section holds it.
    std::uint32_t fileOffset(std::uint32_t rva) const {
        if (rva == 0) {
            return 0;
        }
        // Section i maps RVAs from VirtualAddress (+12) up to VirtualAddress plus the larger of
        // VirtualSize (+8) and SizeOfRawData (+16). For example, a section at 0x1000 with raw data
        // at 0x400 maps RVA 0x1234 to file offset 0x634.
        for (std::size_t i = 0; i < sectionCount_; ++i) {
            const std::size_t header = sections_ + i * kSectionHeaderSize;
            const std::uint32_t virtualSize = u32(header + 8), address = u32(header + 12);
            const std::uint32_t rawSize = u32(header + 16), raw = u32(header + 20);
            if (rva >= address && rva < address + std::max(virtualSize, rawSize)) {
                return raw + (rva - address);
            }
        }
        return 0;
    }

    std::string bytes_;
    bool valid_ = false;
    std::size_t sectionCount_ = 0, optional_ = 0, sections_ = 0;
};

std::string lower(std::string text) {
    // Each char is passed through unsigned char, because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(PluginDllFile, ExportsExactlyTheTwoEntryPoints) {
    const PeFile dll(readFileText(pluginDllPath()));
    ASSERT_TRUE(dll.valid()) << pluginDllPath() << " is not a PE32 file";
    std::vector<std::string> names = dll.exportNames();
    // Sorting makes the check independent of the order of the name table.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"plugin_main", "plugin_version"}));
}

TEST(PluginDllFile, NeedsNoRuntimeDllBeyondWindowsOwn) {
    const PeFile dll(readFileText(pluginDllPath()));
    ASSERT_TRUE(dll.valid());
    const std::vector<std::string> imported = dll.importedDlls();
    // Requiring kernel32.dll shows that the import table was actually read, so the loop below
    // cannot pass on an empty list.
    EXPECT_TRUE(std::any_of(imported.begin(), imported.end(), [](const std::string& name) {
        return lower(name) == "kernel32.dll";
    })) << "the import table is read";
    for (const std::string& name : imported) {
        const std::string dllName = lower(name);
        // Names are compared in lower case, and any name containing one of the GCC runtime DLL
        // names fails.
        EXPECT_TRUE(dllName.find("libstdc++") == std::string::npos &&
                    dllName.find("libgcc") == std::string::npos &&
                    dllName.find("libwinpthread") == std::string::npos)
            << "imports " << name;
    }
}

}  // namespace
}  // namespace plugintest
