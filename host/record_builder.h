// The records the host builds for the plug-in: zero-filled, the record's size
// in its first field, every other field written by offset (record_access.h).
//
// Memory: the builder owns the bytes; a pointer from data() is valid while the
// builder lives and is not moved. Texts and blocks the fields point to stay
// the caller's and must outlive every use of the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/record_access.h"

namespace host {

class RecordBuilder {
  public:
    explicit RecordBuilder(std::size_t size) : bytes_(size, 0) {
        putU32(bytes_.data(), 0, static_cast<std::uint32_t>(size));
    }

    RecordBuilder& u32(std::size_t offset, std::uint32_t value) {
        putU32(bytes_.data(), offset, value);
        return *this;
    }
    RecordBuilder& i32(std::size_t offset, std::int32_t value) {
        putI32(bytes_.data(), offset, value);
        return *this;
    }
    RecordBuilder& ptr(std::size_t offset, const void* pointer) {
        putPtr(bytes_.data(), offset, pointer);
        return *this;
    }
    RecordBuilder& byte(std::size_t offset, unsigned char value) {
        bytes_[offset] = value;
        return *this;
    }

    void* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
};

}  // namespace host
