/*
 * Builds polygon records from rectangles, point arrays, circles, pads, a single edge or a filled
 * builder. Most paths feed a POLY_BUILDER and let Finish fill the record, while the edge path
 * writes the packed vertex words itself. Pads are handed on to the rectangle or circle path.
 */
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/primitives/corners.hpp"
#include "geometry/primitives/simple_pad.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_builder.hpp"

#include <cstdlib>

namespace kv {

lPOLY::lPOLY(const lRECT& rect) : lPOLY() {
    POLY_BUILDER builder(nullptr);
    rect.ForEachCorner([&builder](lPOINT p) {
        builder.AddPoint(p.x, p.y);
        return 1;
    });
    builder.AddPoint(rect.minx, rect.miny);
    builder.Finish(*this);
}

lPOLY::lPOLY(const lROTRECT& rect) : lPOLY() {
    POLY_BUILDER builder(nullptr);
    const std::array<lPOINT, 4> corners{lPOINT{0, 0}, lPOINT{rect.width, 0},
                                        lPOINT{rect.width, rect.height}, lPOINT{0, rect.height}};
    // Zero width yields no points at all, while zero height with a nonzero width yields the two
    // ends of a segment.
    const int n = rect.width == 0 ? 0 : (rect.height == 0 ? 2 : 4);
    for (int i = 0; i < n; ++i) {
        // Shifting by half the size makes the rotation turn about the rectangle's centre; the half
        // truncates, so width 5 spans -2 to 3.
        lPOINT p = corners[static_cast<std::size_t>(i)] - lPOINT{rect.width / 2, rect.height / 2};
        p.Rotate(rect.angle);
        p = p + rect.centre;
        builder.AddPoint(p.x, p.y);
    }
    builder.Finish(*this);
}

lPOLY::lPOLY(const lPOINT* points, std::int32_t n) : lPOLY() {
    POLY_BUILDER builder(nullptr);
    for (std::int32_t i = 0; i < n; ++i) {
        builder.AddPoint(points[i].x, points[i].y);
    }
    builder.Finish(*this);
}

lPOLY::lPOLY(std::int32_t cx, std::int32_t cy, std::int32_t diameter) : lPOLY() {
    // An odd diameter rounds the radius up, so 5 gives 3 and 4 gives 2; the unsigned sum keeps the
    // largest int32 from overflowing.
    const auto r = static_cast<std::int32_t>((static_cast<std::uint32_t>(diameter) + 1U) >> 1);
    POLY_BUILDER builder(nullptr);
    builder.AddArc(lARC::SetCircle({cx, cy}, r), -1, false);
    builder.Finish(*this);
}

lPOLY::lPOLY(const SIMPLE_PAD& pad) : lPOLY() {
    if (pad.kind > 2) {
        const lPOINT min{pad.x - pad.width / 2, pad.y - pad.height / 2};
        *this = lPOLY(lRECT{min.x, min.y, min.x + pad.width, min.y + pad.height});
    } else {
        *this = lPOLY(pad.x, pad.y, pad.width);
    }
}

lPOLY::lPOLY(const lPOLY_EDGE& edge) : lPOLY() {
    flags = PF_OPEN;
    box = edge.BBox();
    count = 2;
    const END_PTS ends = edge.EndPoints();
    if (!edge.IsArc()) {
        const std::int32_t w[] = {ends.start.x, ends.start.y, ends.end.x, ends.end.y};
        SetVertexWords(w, 2);
        return;
    }
    const lPOINT first = edge.start + edge.centre;
    const lPOINT second = edge.end + edge.centre;
    const std::int32_t arcFlags = (edge.flags & EF_CCW) != 0 ? AF_ARC | AF_CCW : AF_ARC;
    // An arc entry takes seven words, ending in its absolute start point; the plain end point adds
    // two, which makes two vertices.
    const std::int32_t w[] = {ARC_MARK, edge.centre.x, edge.centre.y, edge.radius, arcFlags,
                              first.x,  first.y,       second.x,      second.y};
    SetVertexWords(w, 2);
    flags |= PF_ARCS;
}

lPOLY::lPOLY(POLY_BUILDER& builder) : lPOLY() {
    if (!builder.MoveWordsTo(*this)) {
        return;
    }
    PolyArcCentreFixUp(*this);
    Normalize(4, 3);
    if (!IsDegenerate(this)) {
        // Open outlines skip the edge clean-up but still get the second centre fix-up and the
        // chord conversion.
        if (!IsOpen()) {
            CleanPolygonEdges(*this, 0, 10);
        }
        PolyArcCentreFixUp(*this);
        ArcsToChordsWhereDegenerate();
    }
}

lPOLY* NewRotatedRectangle(std::int32_t width, std::int32_t height, double degrees) {
    // The upper corner rounds up and the lower one is derived from it, so the full size is kept:
    // width 5 gives -2 to 3.
    const lPOINT max{(width + 1) / 2, (height + 1) / 2};
    const lPOINT min{max.x - width, max.y - height};
    auto* poly = new lPOLY(lRECT{min.x, min.y, max.x, max.y});
    poly->Rotate(degrees);
    return poly;
}

} // namespace kv
