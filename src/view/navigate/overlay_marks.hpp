#pragma once

#include "raster/raster_painter.hpp"
#include "view/render/render_target.hpp"

#include <cstdint>

namespace kv::view {

// The navigator's marks are drawn into a plane of the target's size and then
// XORed onto the target in silver, so drawing them twice leaves the picture
// as it was; a mark that overlaps itself is XORed once. The plane is the
// overlays' own, kept between paints: the view's shared raster keeps the
// geometry the renderer gave it. UI thread; one scope at a time.
class OVERLAY_MARKS {
public:
    // The plane sized to the target and cleared.
    explicit OVERLAY_MARKS(RENDER_TARGET& target);
    // The plane XORed onto the target.
    ~OVERLAY_MARKS();
    OVERLAY_MARKS(const OVERLAY_MARKS&) = delete;
    OVERLAY_MARKS& operator=(const OVERLAY_MARKS&) = delete;

    // The marker figure of that size centred on the pixel.
    void Marker(lPOINT pixel, lPOINT size);
    void Line(lPOINT from, lPOINT to);

private:
    RENDER_TARGET& target_;
    static RASTER_BUFFER plane_;
    static RASTER_BUFFER unused_;
    static RASTER_PAINTER painter_;
};

// Silver: the colour the plane's set pixels XOR the picture with.
inline constexpr std::uint32_t kOverlayMarkColour = 0xC0C0C0;

// The marker figure: the two diagonals of a box of the size centred on the
// pixel.
void DrawMarkerCross(RASTER_PAINTER& painter, lPOINT pixel, lPOINT size);

// The set pixels of a plane XORed onto the target in the colour; the plane
// is cleared.
void XorPlaneOnto(RASTER_BUFFER& plane, RENDER_TARGET& target, std::uint32_t colour);

} // namespace kv::view
