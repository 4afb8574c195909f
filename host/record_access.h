// Byte-offset access to the records exchanged with a plug-in.
//
// The stand-in host never uses the plug-in's own structs: every field is read
// and written at the byte offset the interface gives it, so that a layout
// mistake on the plug-in side shows up as a wrong value here instead of being
// hidden by a shared definition. Every record is 32-bit little-endian; pointers
// are 32 bits wide because the host and the plug-in are i686 code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace host {

static_assert(sizeof(void*) == 4, "the plug-in interface is 32-bit");

inline std::uint32_t u32At(const void* record, std::size_t offset) {
    std::uint32_t value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

inline std::int32_t i32At(const void* record, std::size_t offset) {
    return static_cast<std::int32_t>(u32At(record, offset));
}

inline void* ptrAt(const void* record, std::size_t offset) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(u32At(record, offset)));
}

inline void putU32(void* record, std::size_t offset, std::uint32_t value) {
    std::memcpy(static_cast<unsigned char*>(record) + offset, &value, sizeof value);
}

inline void putI32(void* record, std::size_t offset, std::int32_t value) {
    putU32(record, offset, static_cast<std::uint32_t>(value));
}

inline void putPtr(void* record, std::size_t offset, const void* pointer) {
    putU32(record, offset, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

// The text a record field points to; nullopt for a null pointer.
inline std::optional<std::string> textAt(const void* record, std::size_t offset) {
    const char* text = static_cast<const char*>(ptrAt(record, offset));
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(text);
}

// An owned copy of a record's bytes, read back by offset. A copy taken from a
// null pointer is empty and every read from it gives 0 / nullopt.
class RecordCopy {
  public:
    RecordCopy() = default;
    RecordCopy(const void* record, std::size_t size) {
        if (record != nullptr) {
            const auto* bytes = static_cast<const unsigned char*>(record);
            bytes_.assign(bytes, bytes + size);
        }
    }

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

    std::uint32_t u32(std::size_t offset) const {
        return offset + 4 <= bytes_.size() ? u32At(bytes_.data(), offset) : 0;
    }
    std::int32_t i32(std::size_t offset) const { return static_cast<std::int32_t>(u32(offset)); }
    void* ptr(std::size_t offset) const {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(u32(offset)));
    }

  private:
    std::vector<unsigned char> bytes_;
};

}  // namespace host
