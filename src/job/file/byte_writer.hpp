#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

// Where the fields of a stored record go: the file, or a counter that learns
// a record's size from the same writing routine (run once counting, then
// writing). Every field is little-endian, written field by field.
class BYTE_WRITER {
public:
    virtual ~BYTE_WRITER() = default;
    // False when the bytes could not be written; the writer then writes no
    // more.
    virtual bool Put(const void* data, std::size_t size) = 0;

    bool WriteU8(std::uint8_t value) { return Put(&value, 1); }
    bool WriteU16(std::uint16_t value);
    bool WriteI16(std::int16_t value) { return WriteU16(static_cast<std::uint16_t>(value)); }
    bool WriteU32(std::uint32_t value);
    bool WriteI32(std::int32_t value) { return WriteU32(static_cast<std::uint32_t>(value)); }
    bool WriteF64(double value);
    bool WritePoint(const lPOINT& point);
    // Min point, then max point.
    bool WriteBox(const lRECT& box);
    // A u32 length counting the terminating NUL, the bytes and the NUL.
    bool WriteCountedString(std::string_view text);
};

// Counts instead of writing.
class BYTE_COUNTER final : public BYTE_WRITER {
public:
    bool Put(const void* /*data*/, std::size_t size) override {
        count_ += size;
        return true;
    }
    std::uint64_t Count() const { return count_; }

private:
    std::uint64_t count_ = 0;
};

} // namespace kv
