#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/primitives/rect.hpp"

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace kv {

class TEXT_CHANNEL;
struct REGION;
struct lPOLY;
struct lPOLYGROUP;

// Each layer's display colour as a palette entry (0x00BBGGRR), by layer
// number; the caller fills it from the view's colours.
using SVG_LAYER_COLOURS = std::array<std::uint32_t, 256>;

// "#rrggbb" of a palette entry.
std::string SvgColour(std::uint32_t colorRef);

// One SVG image of a board frame: pixels on a scale that gives the frame's
// smaller side 1800 pixels, a margin of 180 all round, y turned downwards.
// Every number written is an integer that fits 32 bits; a point that does not
// ends the image with an error naming the layer being written.
class SVG_WRITER {
public:
    static constexpr std::int32_t kMargin = 180;

    SVG_WRITER(TEXT_CHANNEL& out, const lRECT& frame, std::string background);

    // Pixels per database unit. A frame flat in one direction takes its
    // other side, a single point one database unit.
    static double ScaleOf(const lRECT& frame);

    void WriteHeader(const std::string& background);
    void WriteEnd();
    // The whole image of one layer, every element drawn.
    void WriteLayer(int layer, const SVG_LAYER_COLOURS& colours);
    // One group of filled outlines in the colour at the opacity.
    void WriteOutlineGroup(int layer, lPOLYGROUP* list, const std::string& colour, double opacity);

    // The pixel mapping, StepCopyOffset included.
    std::int32_t PixelX(std::int32_t x) const;
    std::int32_t PixelY(std::int32_t y) const;
    std::int32_t Length(double length) const;

private:
    void WriteRegion(const REGION& region, const std::string& colour);
    void WriteFlashes(const REGION& region, const std::string& colour);
    void WriteDraws(const REGION& region, const std::string& colour);
    void WriteArcs(const REGION& region, const std::string& colour);
    void WritePolygons(const REGION& region, const std::string& colour);
    void WriteRoutingPaths(const REGION& region, const std::string& colour);
    void WriteComponents(const REGION& region, const std::string& colour);
    void WriteSymbol(const REGION& region, const std::string& colour);

    void OpenFillGroup(const std::string& colour, double opacity);
    void OpenStrokeGroup(const std::string& colour, std::int32_t pixels);
    void CloseGroup();
    void WriteRect(lPOINT at, std::int32_t w, std::int32_t h);
    void WriteLine(lPOINT a, lPOINT b);
    // A path element of every polygon of the group, placed on the board.
    void WriteGroupPath(const lPOLYGROUP& group);
    // The path data of the polygon, placed on the board or, for a symbol,
    // relative to the aperture's centre.
    void AppendPolyPath(std::string& data, const lPOLY& poly, bool symbol) const;
    void Attribute(std::string& line, const char* name, std::int64_t value) const;
    std::int32_t Checked(double pixel) const;

    TEXT_CHANNEL& out_;
    lRECT frame_;
    double scale_;
    std::string background_;
    int layer_ = 0;
    // The aperture of the REGION being written; none for polygons.
    const DC_SHAPE* shape_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t strokeWidth_ = 0;
    // Symbols already defined in this image, by name.
    std::set<std::string> symbols_;
};

} // namespace kv
