/*
 * Collects marks as set bits in a one-bit plane and puts them on the target in a single XOR when
 * the OVERLAY_MARKS scope ends. The constructor fits and clears the plane, Marker and Line set
 * bits in it, and the destructor hands it to XorPlaneOnto, so nothing shows on the target before
 * then. Plane and painter are static, so scopes that overlap in time would mix their marks.
 */
#include "view/navigate/overlay_marks.hpp"

#include <cstddef>

namespace kv::view {

namespace {

// Hands a plane's rows to the target's XOR writer in one colour.
class XOR_BITS_TRANSFER final : public RASTER_BLIT_TARGET {
public:
    XOR_BITS_TRANSFER(RENDER_TARGET& target, std::uint32_t colour)
        : target_(target), colour_(colour) {}
    virtual ~XOR_BITS_TRANSFER() = default;
    XOR_BITS_TRANSFER(const XOR_BITS_TRANSFER&) = delete;
    XOR_BITS_TRANSFER& operator=(const XOR_BITS_TRANSFER&) = delete;

    // The operation is ignored, as this target writes by XOR whatever is asked.
    BlitResult Blit(const std::uint8_t* bits, std::uint32_t stride, std::uint32_t pixelWidth,
                    std::int32_t rows, std::int32_t x, std::int32_t y, BlitOp /*op*/) override {
        target_.XorBits(bits, stride, pixelWidth, rows, x, y, colour_);
        return BlitResult::kDone;
    }

private:
    RENDER_TARGET& target_;
    std::uint32_t colour_;
};

} // namespace

RASTER_BUFFER OVERLAY_MARKS::plane_;
RASTER_BUFFER OVERLAY_MARKS::unused_;
// The painter is bound to both buffers, so it is defined after them: statics of one source file
// are constructed in order of definition.
RASTER_PAINTER OVERLAY_MARKS::painter_{OVERLAY_MARKS::plane_, OVERLAY_MARKS::unused_};

void XorPlaneOnto(RASTER_BUFFER& plane, RENDER_TARGET& target, std::uint32_t colour) {
    XOR_BITS_TRANSFER transfer(target, colour);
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
    // The viewport takes the last pixel's index, so a target 800 wide gives 799.
    painter_.SetViewport(size.x - 1, size.y - 1);
}

OVERLAY_MARKS::~OVERLAY_MARKS() {
    XorPlaneOnto(plane_, target_, kOverlayMarkColour);
}

void OVERLAY_MARKS::Marker(lPOINT pixel, lPOINT size) {
    const std::int32_t half = size.x / 2;
    // The halves are compared, not the sizes, so 38 by 39 still counts as square.
    if (half != size.y / 2) {
        DrawMarkerCross(painter_, pixel, size);
        return;
    }
    // Square: both diagonals at 45 degrees, the line's own pixels set
    // directly (thousands of markers are drawn per paint).
    const std::int64_t width = plane_.Width();
    const std::int64_t height = plane_.Rows();
    std::uint8_t* bits = plane_.Bits();
    // Clips to the plane, since a mark may lie partly or wholly outside it. The leftmost pixel is
    // a byte's top bit: x = 10 sets 0x20 in byte 1. 64-bit coordinates keep the additions below
    // from overflowing.
    const auto set = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            bits[static_cast<std::size_t>(y) * plane_.Stride() + static_cast<std::size_t>(x / 8)] |=
                static_cast<std::uint8_t>(0x80U >> (x % 8));
        }
    };
    // A size of 38 gives i from -19 to 19. The centre is set twice, which OR leaves set.
    for (std::int64_t i = -half; i <= half; ++i) {
        set(std::int64_t{pixel.x} + i, std::int64_t{pixel.y} + i);
        set(std::int64_t{pixel.x} + i, std::int64_t{pixel.y} - i);
    }
}

void DrawMarkerCross(RASTER_PAINTER& painter, lPOINT pixel, lPOINT size) {
    painter.DrawCross(pixel.x, pixel.y, size.x / 2, size.y / 2);
}

void OVERLAY_MARKS::Line(lPOINT from, lPOINT to) {
    painter_.segment = {from.x, from.y, to.x, to.y};
    painter_.DrawLine();
}

} // namespace kv::view
