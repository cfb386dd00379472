#pragma once

#include "geometry/primitives/point.hpp"
#include "raster/raster_buffer.hpp"

#include <cstdint>
#include <string_view>

namespace kv::view {

// What the renderer and the overlays draw on: the view's surface, a printer
// page, a memory image. Colours are 0x00BBGGRR. A raster transfer (Blit)
// gives set pixels the transfer colour and clear pixels the background, then
// combines them with the target by the operation; pixels beyond the target
// are dropped. The XOR writers leave the target as it was when they run twice.
class RENDER_TARGET : public RASTER_BLIT_TARGET {
public:
    virtual ~RENDER_TARGET() = default;

    // Width and height in pixels.
    virtual lPOINT Size() const = 0;
    // Every pixel to the colour; it becomes the background of transfers.
    virtual void FillBackground(std::uint32_t colour) = 0;
    virtual void SetTransferColour(std::uint32_t colour) = 0;
    // Every pixel ORed with the colour where the pattern row (row mod 8, most
    // significant bit at column 8k) has a bit; a null pattern is solid.
    virtual void OrPattern(std::uint32_t colour, const std::uint8_t* pattern) = 0;
    // Pixels x1..x2 of the row, both included, XORed with the colour.
    virtual void XorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2,
                         std::uint32_t colour) = 0;
    // The pixels of the line, both ends included, XORed with the colour.
    virtual void XorLine(const END_PTS& pixels, std::uint32_t colour) = 0;
    // A 1-bit raster's set pixels XORed with the colour; clear pixels stay.
    virtual void XorBits(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                         std::int32_t rows, std::int32_t x, std::int32_t y,
                         std::uint32_t colour) = 0;
    // A text label with its top-left corner at the pixel, XORed.
    virtual void XorLabel(lPOINT at, std::string_view text, std::uint32_t colour) = 0;
    // A text label, its top-left corner at the pixel, in a box grown by the
    // margin on every side; box and text drawn opaque, the text bold.
    virtual void OpaqueLabel(lPOINT at, std::string_view text, std::uint32_t textColour,
                             std::uint32_t boxColour, std::int32_t margin) = 0;
    // Printer pages take no abort by the wheel.
    virtual bool IsPrinting() const { return false; }
};

} // namespace kv::view
