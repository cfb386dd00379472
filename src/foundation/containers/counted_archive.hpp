#pragma once

#include "foundation/reporting/exceptions.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// Record arrays stored the way the design's framework stores them: a count
// (16 bits below 65,535; else 65,535 and then 32 bits), then the items,
// little-endian field by field.

// An archive that ends before the data its counts promise.
class ARCHIVE_END_ERROR : public QXT_EXCEPTION {
public:
    ARCHIVE_END_ERROR() : QXT_EXCEPTION("Unexpected end of archive") {}
};

class ARCHIVE_WRITER {
public:
    void WriteCount(std::size_t count);
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

class ARCHIVE_READER {
public:
    explicit ARCHIVE_READER(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t ReadCount();
    // A count of items of the given size, checked against the bytes left
    // before anyone allocates for it.
    std::size_t ReadCountOf(std::size_t itemSize);
    std::uint32_t ReadU32();
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    std::size_t Remaining() const { return bytes_.size() - at_; }

private:
    const std::uint8_t* Take(std::size_t n);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

} // namespace kv
