/*
 * A picture in memory, one 32-bit value per pixel, stored row by row from the top. One-bit images
 * are combined into it with the transfer and background colours, and overlays are XORed so that
 * the same call twice restores the pixels. Drawing outside the surface is clipped: lines, spans
 * and labels all end in XorPixel, which tests the bounds, while Blit limits its own rows and
 * columns.
 */
#include "view/pixel_surface.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv::view {

namespace {

std::uint32_t Combine(std::uint32_t destination, std::uint32_t source, BlitOp op) {
    switch (op) {
    case BlitOp::kPaint:
        return destination | source;
    case BlitOp::kInvert:
        return destination ^ source;
    case BlitOp::kCopy:
        break;
    }
    return source;
}

// Characters of a label's box.
constexpr std::int32_t kLabelCharWidth = 6;
// Eleven characters make a box of 66 by 10 pixels, the default label extent.
constexpr std::int32_t kLabelHeight = 10;

} // namespace

// A negative size counts as 0 and gives an empty surface. The product is formed in size_t so that
// it does not overflow 32 bits.
PIXEL_SURFACE::PIXEL_SURFACE(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

BlitResult PIXEL_SURFACE::Blit(const std::uint8_t* bits, std::uint32_t stride,
                               std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x,
                               std::int32_t y, BlitOp op) {
    // With a background of 0, an unset bit changes nothing under OR or XOR, so whole zero bytes
    // can be passed over. A copy has to write the background and cannot skip them.
    const bool skipZeros = background_ == 0 && op != BlitOp::kCopy;
    // Columns count from the image's left edge: at x 90 on a surface 100 wide, an image 32 wide
    // stops after column 9, and at x -5 the loop below starts with column 5.
    const std::int64_t lastColumn =
        std::min<std::int64_t>(std::int64_t{pixelWidth}, std::int64_t{width_} - x);
    for (std::int32_t r = 0; r < rows; ++r) {
        const std::int64_t row = std::int64_t{y} + r;
        if (row < 0 || row >= height_) {
            continue;
        }
        const std::uint8_t* source = bits + static_cast<std::size_t>(r) * stride;
        std::uint32_t* out = pixels_.data() + Index(0, static_cast<std::int32_t>(row));
        for (std::int64_t c = std::max<std::int64_t>(0, -std::int64_t{x}); c < lastColumn; ++c) {
            const std::uint8_t byte = source[c / 8];
            if (skipZeros && byte == 0) {
                // Moves to the last bit of this byte, so the loop's increment lands on the next
                // one: from column 3 to 7, then 8.
                c |= 7;
                continue;
            }
            // The highest bit of a byte is its leftmost pixel.
            const bool set = (byte & (0x80U >> (c % 8))) != 0;
            std::uint32_t& pixel = out[static_cast<std::size_t>(x + c)];
            pixel = Combine(pixel, set ? transferColour_ : background_, op);
        }
    }
    return BlitResult::kDone;
}

void PIXEL_SURFACE::FillBackground(std::uint32_t colour) {
    // Kept for later Blit calls, which use it for unset bits.
    background_ = colour;
    std::fill(pixels_.begin(), pixels_.end(), colour);
}

void PIXEL_SURFACE::OrPattern(std::uint32_t colour, const std::uint8_t* pattern) {
    for (std::int32_t y = 0; y < height_; ++y) {
        // The pattern is eight rows of one byte, repeated from the surface's upper-left corner;
        // null fills solidly.
        const std::uint8_t rowBits = pattern != nullptr ? pattern[y % 8] : 0xFF;
        std::uint32_t* out = pixels_.data() + Index(0, y);
        for (std::int32_t x = 0; x < width_; ++x) {
            if ((rowBits & (0x80U >> (x % 8))) != 0) {
                out[x] |= colour;
            }
        }
    }
}

void PIXEL_SURFACE::XorPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        pixels_[Index(x, y)] ^= colour;
    }
}

void PIXEL_SURFACE::XorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2,
                            std::uint32_t colour) {
    // Both ends are included, and nothing is drawn when x2 lies left of x1.
    for (std::int32_t x = std::max(x1, 0); x <= std::min(x2, width_ - 1); ++x) {
        XorPixel(x, row, colour);
    }
}

void PIXEL_SURFACE::XorLine(const END_PTS& pixels, std::uint32_t colour) {
    std::int64_t x = pixels.start.x;
    std::int64_t y = pixels.start.y;
    const std::int64_t dx = std::llabs(std::int64_t{pixels.end.x} - x);
    const std::int64_t dy = -std::llabs(std::int64_t{pixels.end.y} - y);
    const std::int64_t sx = x < pixels.end.x ? 1 : -1;
    const std::int64_t sy = y < pixels.end.y ? 1 : -1;
    std::int64_t error = dx + dy;
    for (;;) {
        XorPixel(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), colour);
        if (x == pixels.end.x && y == pixels.end.y) {
            return;
        }
        // Both tests use the error from before either step, which allows a diagonal move and
        // visits each pixel once. From (0, 0) to (3, 1) the line takes (0, 0), (1, 0), (2, 1) and
        // (3, 1). Pixels outside the surface are walked too.
        const std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void PIXEL_SURFACE::XorLabel(lPOINT at, std::string_view text, std::uint32_t colour) {
    const auto width = static_cast<std::int64_t>(text.size()) * kLabelCharWidth;
    // A label is a filled box, not letters. The right edge is limited in 64 bits so that a long
    // text cannot overflow the cast.
    const auto right = static_cast<std::int32_t>(std::min<std::int64_t>(at.x + width - 1, width_));
    for (std::int32_t r = 0; r < kLabelHeight && !text.empty(); ++r) {
        XorSpan(at.y + r, at.x, right, colour);
    }
}

std::size_t PIXEL_SURFACE::Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}

std::uint32_t PIXEL_SURFACE::Pixel(std::int32_t x, std::int32_t y) const {
    // No bounds test here: the caller keeps x and y inside the surface.
    return pixels_[Index(x, y)];
}

} // namespace kv::view
