/*
 * Lets renderer tests check not just the final pixels but also how they arrived. Each override
 * notes its call and then hands it to PIXEL_SURFACE, so the picture comes out as on a plain
 * surface.
 */
#pragma once

#include "view/render/pixel_surface.hpp"

#include <vector>

namespace kv::view {

// One raster transfer a target received.
struct TRANSFER_RECORD {
    std::uint32_t colour = 0;
    BlitOp op = BlitOp::kPaint;
    std::int32_t rows = 0;

    friend bool operator==(const TRANSFER_RECORD&, const TRANSFER_RECORD&) = default;
};

// A memory surface that also keeps every transfer and pattern fill it got.
class RecordingTarget final : public PIXEL_SURFACE {
public:
    using PIXEL_SURFACE::PIXEL_SURFACE;

    BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                    std::int32_t rows, std::int32_t x, std::int32_t y, BlitOp op) override {
        // Blit is not given the colour, so the one set last is logged; before any is set that is
        // 0.
        transfers.push_back({colour_, op, rows});
        return PIXEL_SURFACE::Blit(bits, stride, pixelWidth, rows, x, y, op);
    }
    void SetTransferColour(std::uint32_t colour) override {
        colour_ = colour;
        PIXEL_SURFACE::SetTransferColour(colour);
    }
    void OrPattern(std::uint32_t colour, const std::uint8_t* pattern) override {
        ++patternFills;
        PIXEL_SURFACE::OrPattern(colour, pattern);
    }

    std::vector<TRANSFER_RECORD> transfers;
    int patternFills = 0;

private:
    std::uint32_t colour_ = 0;
};

} // namespace kv::view
