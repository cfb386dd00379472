/*
 * Keeps a render target's pixels in a vector and hands most drawing to the shared pixel writers
 * through a PIXEL_WORDS view of it. Blits combine the transfer colour and the background set by
 * earlier calls. Labels are plain rectangles sized by the text length, drawn through XorSpan or
 * FillRect.
 */
#include "view/render/pixel_surface.hpp"

#include <algorithm>

namespace kv::view {

namespace {

// Characters of a label's box.
constexpr std::int32_t kLabelCharWidth = 6;
constexpr std::int32_t kLabelHeight = 10;

} // namespace

// Negative sizes become 0 and give an empty surface. width_ and height_ have to stay declared
// before pixels_, whose size is taken from them.
PIXEL_SURFACE::PIXEL_SURFACE(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

BlitResult PIXEL_SURFACE::Blit(const std::uint8_t* bits, std::uint32_t stride,
                               std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x,
                               std::int32_t y, BlitOp op) {
    BlitBitsToWords(Words(), bits, stride, pixelWidth, rows, x, y, op, transferColour_,
                    background_);
    return BlitResult::kDone;
}

void PIXEL_SURFACE::FillBackground(std::uint32_t colour) {
    background_ = colour;
    FillWords(Words(), colour);
}

void PIXEL_SURFACE::OrPattern(std::uint32_t colour, const std::uint8_t* pattern) {
    OrPatternWords(Words(), colour, pattern);
}

void PIXEL_SURFACE::XorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2,
                            std::uint32_t colour) {
    XorSpanWords(Words(), row, x1, x2, colour);
}

void PIXEL_SURFACE::XorBits(const std::uint8_t* bits, std::uint32_t stride,
                            std::uint32_t pixelWidth, std::int32_t rows, std::int32_t x,
                            std::int32_t y, std::uint32_t colour) {
    // With a clear colour of 0 the XOR leaves clear pixels alone, and zero bytes are skipped.
    BlitBitsToWords(Words(), bits, stride, pixelWidth, rows, x, y, BlitOp::kInvert, colour, 0);
}

void PIXEL_SURFACE::XorLine(const END_PTS& pixels, std::uint32_t colour) {
    XorLineWords(Words(), pixels, colour);
}

void PIXEL_SURFACE::XorLabel(lPOINT at, std::string_view text, std::uint32_t colour) {
    // Counted in 64 bits and then limited to width_, so a long text cannot overflow the span: 3
    // characters at x = 10 cover 10 to 27.
    const auto width = static_cast<std::int64_t>(text.size()) * kLabelCharWidth;
    const auto right = static_cast<std::int32_t>(std::min<std::int64_t>(at.x + width - 1, width_));
    for (std::int32_t r = 0; r < kLabelHeight && !text.empty(); ++r) {
        XorSpan(at.y + r, at.x, right, colour);
    }
}

void PIXEL_SURFACE::OpaqueLabel(lPOINT at, std::string_view text, std::uint32_t textColour,
                                std::uint32_t boxColour, std::int32_t margin) {
    if (text.empty()) {
        return;
    }
    const std::int64_t width = static_cast<std::int64_t>(text.size()) * kLabelCharWidth;
    // The box goes first and the text cells over it. For 2 characters at (10, 20) with margin 2
    // the box covers x 8 to 23 and y 18 to 31, the text x 10 to 21 and y 20 to 29.
    FillRect(std::int64_t{at.x} - margin, std::int64_t{at.y} - margin, at.x + width - 1 + margin,
             std::int64_t{at.y} + kLabelHeight - 1 + margin, boxColour);
    FillRect(at.x, at.y, at.x + width - 1, std::int64_t{at.y} + kLabelHeight - 1, textColour);
}

void PIXEL_SURFACE::FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                             std::uint32_t colour) {
    // Limits are inclusive; a rectangle wholly outside leaves left above right or an empty row
    // range, so nothing is written.
    const std::int64_t left = std::max<std::int64_t>(x1, 0);
    const std::int64_t right = std::min<std::int64_t>(x2, std::int64_t{width_} - 1);
    for (std::int64_t y = std::max<std::int64_t>(y1, 0);
         y <= std::min<std::int64_t>(y2, std::int64_t{height_} - 1); ++y) {
        for (std::int64_t x = left; x <= right; ++x) {
            pixels_[Index(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))] = colour;
        }
    }
}

PIXEL_WORDS PIXEL_SURFACE::Words() {
    return {pixels_.data(), width_, height_, static_cast<std::size_t>(width_), 0};
}

std::size_t PIXEL_SURFACE::Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}

std::uint32_t PIXEL_SURFACE::Pixel(std::int32_t x, std::int32_t y) const {
    // No range check: x and y have to lie on the surface.
    return pixels_[Index(x, y)];
}

} // namespace kv::view
