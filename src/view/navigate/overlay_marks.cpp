#include "view/navigate/overlay_marks.hpp"

#include <cstddef>

namespace kv::view {

namespace {

// Takes a plane's rows as XOR spans of one colour.
class XOR_SPAN_TRANSFER final : public RASTER_BLIT_TARGET {
public:
    XOR_SPAN_TRANSFER(RENDER_TARGET& target, std::uint32_t colour)
        : target_(target), colour_(colour) {}
    virtual ~XOR_SPAN_TRANSFER() = default;
    XOR_SPAN_TRANSFER(const XOR_SPAN_TRANSFER&) = delete;
    XOR_SPAN_TRANSFER& operator=(const XOR_SPAN_TRANSFER&) = delete;

    BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                    std::int32_t rows, std::int32_t x, std::int32_t y, BlitOp /*op*/) override {
        for (std::int32_t row = 0; row < rows; ++row) {
            const std::uint8_t* line = bits + static_cast<std::size_t>(row) * stride;
            XorRow(line, pixelWidth, x, y + row);
        }
        return BlitResult::kDone;
    }

private:
    void XorRow(const std::uint8_t* line, std::uint32_t pixelWidth, std::int32_t x,
                std::int32_t row) {
        std::int64_t runStart = -1;
        const std::uint32_t bytes = (pixelWidth + 7) / 8;
        for (std::uint32_t k = 0; k < bytes; ++k) {
            const std::uint8_t byte = line[k];
            if ((byte == 0 && runStart < 0) || (byte == 0xFF && runStart >= 0)) {
                continue;
            }
            for (std::uint32_t bit = 0; bit < 8; ++bit) {
                const std::int64_t column = std::int64_t{k} * 8 + bit;
                const bool set = (byte & (0x80u >> bit)) != 0 && column < pixelWidth;
                if (set && runStart < 0) {
                    runStart = column;
                } else if (!set && runStart >= 0) {
                    Emit(row, x, runStart, column - 1);
                    runStart = -1;
                }
            }
        }
        if (runStart >= 0) {
            Emit(row, x, runStart, std::int64_t{pixelWidth} - 1);
        }
    }
    void Emit(std::int32_t row, std::int32_t x, std::int64_t from, std::int64_t to) {
        target_.XorSpan(row, static_cast<std::int32_t>(x + from), static_cast<std::int32_t>(x + to),
                        colour_);
    }

    RENDER_TARGET& target_;
    std::uint32_t colour_;
};

} // namespace

RASTER_BUFFER OVERLAY_MARKS::plane_;
RASTER_BUFFER OVERLAY_MARKS::unused_;
RASTER_PAINTER OVERLAY_MARKS::painter_{OVERLAY_MARKS::plane_, OVERLAY_MARKS::unused_};

void XorPlaneOnto(RASTER_BUFFER& plane, RENDER_TARGET& target, std::uint32_t colour) {
    XOR_SPAN_TRANSFER transfer(target, colour);
    plane.BlitTo(transfer, BlitOp::kInvert, 0, 0);
}

OVERLAY_MARKS::OVERLAY_MARKS(RENDER_TARGET& target) : target_(target) {
    const lPOINT size = target.Size();
    const auto width = static_cast<std::uint32_t>(size.x > 0 ? size.x : 0);
    const auto height = static_cast<std::uint32_t>(size.y > 0 ? size.y : 0);
    if (plane_.Width() != width || plane_.Height() != height) {
        plane_.SetSize(width, height);
    }
    plane_.Clear();
    painter_.SetSpanMode(kSpanSharedSet);
    painter_.SetViewport(size.x - 1, size.y - 1);
}

OVERLAY_MARKS::~OVERLAY_MARKS() {
    XorPlaneOnto(plane_, target_, kOverlayMarkColour);
}

void OVERLAY_MARKS::Marker(lPOINT pixel, lPOINT size) {
    DrawMarkerCross(painter_, pixel, size);
}

void DrawMarkerCross(RASTER_PAINTER& painter, lPOINT pixel, lPOINT size) {
    painter.DrawCross(pixel.x, pixel.y, size.x / 2, size.y / 2);
}

void OVERLAY_MARKS::Line(lPOINT from, lPOINT to) {
    painter_.segment = {from.x, from.y, to.x, to.y};
    painter_.DrawLine();
}

} // namespace kv::view
