/*
 * Writes and reads counts and 32-bit values as little-endian bytes; the reads all go through Take,
 * which advances the position or throws at the end of the data.
 */
#include "foundation/containers/counted_archive.hpp"

#include "foundation/containers/little_endian.hpp"

namespace kv {

namespace {

// Marks the long form, so a count of exactly 65,535 needs it too and takes six bytes.
constexpr std::uint16_t kLongCount = 0xFFFF;

} // namespace

void ARCHIVE_WRITER::WriteCount(std::size_t count) {
    std::uint8_t word[2];
    if (count < kLongCount) {
        StoreLe16(word, static_cast<std::uint16_t>(count));
        bytes_.insert(bytes_.end(), word, word + 2);
        return;
    }
    StoreLe16(word, kLongCount);
    bytes_.insert(bytes_.end(), word, word + 2);
    WriteU32(static_cast<std::uint32_t>(count));
}

void ARCHIVE_WRITER::WriteU32(std::uint32_t value) {
    std::uint8_t word[4];
    StoreLe32(word, value);
    bytes_.insert(bytes_.end(), word, word + 4);
}

const std::uint8_t* ARCHIVE_READER::Take(std::size_t n) {
    // Checked before the position moves, so a failed read consumes nothing.
    if (n > Remaining()) {
        throw ARCHIVE_END_ERROR();
    }
    const std::uint8_t* at = bytes_.data() + at_;
    at_ += n;
    return at;
}

std::size_t ARCHIVE_READER::ReadCount() {
    const std::uint16_t shortCount = LoadLe16(Take(2));
    return shortCount != kLongCount ? shortCount : LoadLe32(Take(4));
}

std::size_t ARCHIVE_READER::ReadCountOf(std::size_t itemSize) {
    const std::size_t count = ReadCount();
    // Dividing avoids an overflow in count times itemSize, which must not be 0: 10 bytes left
    // allow two items of 4.
    if (count > Remaining() / itemSize) {
        throw ARCHIVE_END_ERROR();
    }
    return count;
}

std::uint32_t ARCHIVE_READER::ReadU32() {
    return LoadLe32(Take(4));
}

} // namespace kv
