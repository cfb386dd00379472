#pragma once

#include "view/render/pixel_writers.hpp"
#include "view/render/render_target.hpp"

#include <cstdint>
#include <vector>

namespace kv::view {

// A render target in memory: width x height pixels of 0x00BBGGRR, rows top
// first. Transfers skip zero bytes when the background is black, so a sparse
// raster costs little. Labels are drawn as their bounding box of 6 x 10
// pixels a character (the widget's surface draws real glyphs).
class PIXEL_SURFACE : public RENDER_TARGET {
public:
    PIXEL_SURFACE(std::int32_t width, std::int32_t height);

    BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                    std::int32_t rows, std::int32_t x, std::int32_t y, BlitOp op) override;
    lPOINT Size() const override { return {width_, height_}; }
    void FillBackground(std::uint32_t colour) override;
    void SetTransferColour(std::uint32_t colour) override { transferColour_ = colour; }
    void OrPattern(std::uint32_t colour, const std::uint8_t* pattern) override;
    void XorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2, std::uint32_t colour) override;
    void XorLine(const END_PTS& pixels, std::uint32_t colour) override;
    void XorBits(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                 std::int32_t rows, std::int32_t x, std::int32_t y, std::uint32_t colour) override;
    void XorLabel(lPOINT at, std::string_view text, std::uint32_t colour) override;
    // The box, then the text's character cells filled in the text colour.
    void OpaqueLabel(lPOINT at, std::string_view text, std::uint32_t textColour,
                     std::uint32_t boxColour, std::int32_t margin) override;

    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

private:
    PIXEL_WORDS Words();
    std::size_t Index(std::int32_t x, std::int32_t y) const;
    // Clipped to the surface.
    void FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                  std::uint32_t colour);

    std::int32_t width_;
    std::int32_t height_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t background_ = 0;
    std::uint32_t transferColour_ = 0;
};

} // namespace kv::view
