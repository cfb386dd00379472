/*
 * Each multi-byte number is laid out in a small little-endian buffer and handed to Put, so a
 * counter and a real output see the same sizes. Compound writes stop at the first Put that fails.
 */
#include "job/file/byte_writer.hpp"

#include "foundation/containers/little_endian.hpp"

namespace kv {

bool BYTE_WRITER::WriteU16(std::uint16_t value) {
    std::uint8_t bytes[2];
    StoreLe16(bytes, value);
    return Put(bytes, sizeof bytes);
}

bool BYTE_WRITER::WriteU32(std::uint32_t value) {
    std::uint8_t bytes[4];
    StoreLe32(bytes, value);
    return Put(bytes, sizeof bytes);
}

bool BYTE_WRITER::WriteF64(double value) {
    std::uint8_t bytes[8];
    StoreLeDouble(bytes, value);
    return Put(bytes, sizeof bytes);
}

bool BYTE_WRITER::WritePoint(const lPOINT& point) {
    return WriteI32(point.x) && WriteI32(point.y);
}

bool BYTE_WRITER::WriteBox(const lRECT& box) {
    return WriteI32(box.minx) && WriteI32(box.miny) && WriteI32(box.maxx) && WriteI32(box.maxy);
}

// "AB" gives the length 3, then A, B and NUL: seven bytes.
bool BYTE_WRITER::WriteCountedString(std::string_view text) {
    const char nul = '\0';
    return WriteU32(static_cast<std::uint32_t>(text.size() + 1)) && Put(text.data(), text.size()) &&
           Put(&nul, 1);
}

} // namespace kv
