/*
 * Turns one 1-bit raster column into run-length bytes. EncodeRleColumn walks the column with
 * NextPixel, which finds in turn the start and the end of a set run, and hands the counts to
 * RLE_OUTPUT. That class does not check its own writes, so the encoder sizes a pair of counts with
 * CountBytes and asks Fits before putting it. CountBytes and PutCount must therefore split long
 * counts alike.
 */
#include "io/aoi/rle_column.hpp"

#include <bit>

namespace kv {

namespace {

// The bytes a count takes once split at 254.
std::size_t CountBytes(std::uint32_t count) {
    if (count <= kRleLongestCount) {
        return 1;
    }
    // 255 has whole = 1 and remainder 1, so 1 + 2 = 3 bytes (254, 0, 1); 508 has whole = 2 and no
    // remainder, also 3 bytes (254, 0, 254).
    const std::uint32_t whole = count / kRleLongestCount;
    return 2 * whole - 1 + (count % kRleLongestCount != 0 ? 2 : 0);
}

class RLE_OUTPUT {
public:
    RLE_OUTPUT(std::uint8_t* output, std::size_t capacity) : out_(output), capacity_(capacity) {}

    bool Fits(std::size_t bytes) const { return length_ + bytes <= capacity_; }
    void Put(std::uint8_t byte) { out_[length_++] = byte; }
    void PutCount(std::uint32_t count) {
        if (count <= kRleLongestCount) {
            Put(static_cast<std::uint8_t>(count));
            return;
        }
        for (std::uint32_t whole = count / kRleLongestCount; whole > 0; --whole) {
            Put(static_cast<std::uint8_t>(kRleLongestCount));
            if (whole > 1) {
                Put(0);
            }
        }
        if (count % kRleLongestCount != 0) {
            Put(0);
            Put(static_cast<std::uint8_t>(count % kRleLongestCount));
        }
    }
    int Length() const { return static_cast<int>(length_); }

private:
    std::uint8_t* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

// The first pixel at or after from whose bit equals set; height when none.
// Whole bytes of the other value are passed over at once.
std::uint32_t NextPixel(const std::uint8_t* column, std::uint32_t height, std::uint32_t from,
                        bool set) {
    const std::uint8_t skip = set ? 0x00 : 0xFF;
    std::uint32_t y = from;
    while (y < height) {
        const std::uint32_t bit = y % 8;
        std::uint8_t byte = column[y / 8];
        if (bit == 0 && byte == skip) {
            y += 8;
            continue;
        }
        // The inversion must come before the shift, whose zero fill would otherwise read as clear
        // pixels.
        if (!set) {
            byte = static_cast<std::uint8_t>(~byte);
        }
        // Bits of this byte from pixel y on, MSB first.
        const auto rest = static_cast<std::uint8_t>(byte << bit);
        if (rest != 0) {
            y += static_cast<std::uint32_t>(std::countl_zero(rest));
            // Unused bits of the last byte can match too, so the result is held to height.
            return y < height ? y : height;
        }
        y += 8 - bit;
    }
    return height;
}

} // namespace

int EncodeRleColumn(const std::uint8_t* column, std::uint32_t height, std::uint8_t* output,
                    std::size_t capacity) {
    RLE_OUTPUT out(output, capacity);
    std::uint32_t next = 0;
    while (next < height) {
        const std::uint32_t start = NextPixel(column, height, next, true);
        if (start >= height) {
            break;
        }
        const std::uint32_t end = NextPixel(column, height, start, false); // one past
        // Byte 0x3C in a column of height 8 has pixels 2 to 5 set: clear = 2, end - start = 4, and
        // the output is 2, 4, 255.
        const std::uint32_t clear = start - next;
        const bool toTop = end >= height;
        const std::size_t need = CountBytes(clear) + (toTop ? 1 : CountBytes(end - start));
        if (!out.Fits(need)) {
            return -1;
        }
        out.PutCount(clear);
        if (toTop) {
            out.Put(kRleColumnEnd);
            return out.Length();
        }
        out.PutCount(end - start);
        next = end;
    }
    // A wholly clear column gets here with nothing written and becomes the single byte 255.
    if (!out.Fits(1)) {
        return -1;
    }
    out.Put(kRleColumnEnd);
    return out.Length();
}

} // namespace kv
