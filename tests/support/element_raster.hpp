/*
 * Turns board records into simple shapes on the oracle: discs, capsules, convex hulls, arc bands
 * and even-odd ring sets. The entry walk goes through sub-layers, regions and records in list
 * order, and that order matters because a later erasing sub-layer removes what earlier ones
 * painted. Polygon outlines first become plain point rings, and the same conversion serves both
 * region painting and the area and perimeter measurement, so the two share one approximation of
 * arcs. An element or aperture kind without a case records a test failure and paints nothing.
 */
#pragma once

// Board elements painted from their own records and apertures on a
// RASTER_ORACLE, and outline sets measured the same plain way, for checks of
// the outline sets against an oracle that shares nothing with the polygon
// engine.
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/records/poly_group.hpp"
#include "raster_oracle.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <utility>
#include <vector>

namespace kv {

inline RPOINT RasterPoint(lPOINT p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The outline's vertices, each arc cut into chords of at most a degree.
inline std::vector<RPOINT> RasterRingOf(const lPOLY& poly) {
    // The words form a stream of mixed items: a plain vertex takes two words, an arc seven. Of an
    // arc, the centre is read from words 1 and 2, the flags from word 4 and the start point from
    // words 5 and 6.
    std::vector<RPOINT> ring;
    const std::int32_t* w = poly.words;
    for (std::int32_t i = 0; i < poly.used;) {
        if (w[i] != ARC_MARK) {
            ring.push_back({static_cast<double>(w[i]), static_cast<double>(w[i + 1])});
            i += 2;
            continue;
        }
        const RPOINT c{static_cast<double>(w[i + 1]), static_cast<double>(w[i + 2])};
        const bool ccw = (w[i + 4] & AF_CCW) != 0;
        const RPOINT a{static_cast<double>(w[i + 5]), static_cast<double>(w[i + 6])};
        i += 7;
        // An arc's end is the start of the item after it, and the last arc wraps round to the
        // first item. That item may be an arc itself, in which case its start lies at words 5 and
        // 6.
        const std::int32_t n = i < poly.used ? i : 0;
        const RPOINT b{static_cast<double>(w[n + (w[n] == ARC_MARK ? 5 : 0)]),
                       static_cast<double>(w[n + (w[n] == ARC_MARK ? 6 : 1)])};
        const double from = std::atan2(a.y - c.y, a.x - c.x);
        double sweep = std::atan2(b.y - c.y, b.x - c.x) - from;
        const double turn = 2 * std::numbers::pi;
        // The difference of two angles can have the wrong sign for the direction, and a whole turn
        // puts it right: counterclockwise from 170 to -170 degrees gives -340, which becomes 20.
        // Equal start and end angles give 0 and so a full circle.
        if (ccw) {
            sweep = sweep <= 0 ? sweep + turn : sweep;
        } else {
            sweep = sweep >= 0 ? sweep - turn : sweep;
        }
        const double radius = std::hypot(a.x - c.x, a.y - c.y);
        const int steps = std::max(1, static_cast<int>(std::abs(sweep) * 180 / std::numbers::pi));
        // Stops short of the end point, which the next item adds as its own start; going on to it
        // would double that vertex. At least one step is taken, so a tiny arc still leaves its
        // start in the ring.
        for (int k = 0; k < steps; ++k) {
            const double t = from + sweep * k / steps;
            ring.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t)});
        }
    }
    return ring;
}

inline double RasterRingLength(const std::vector<RPOINT>& ring) {
    double length = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const RPOINT& p = ring[i];
        // The modulo joins the last point to the first, as rings don't repeat their starting
        // point. An empty ring has length 0.
        const RPOINT& q = ring[(i + 1) % ring.size()];
        length += std::hypot(q.x - p.x, q.y - p.y);
    }
    return length;
}

// The corners of a w x h box about the point, turned by the angle (degrees).
inline std::vector<RPOINT> RasterBoxCorners(RPOINT at, double w, double h, double degrees) {
    const double t = degrees * std::numbers::pi / 180;
    std::vector<RPOINT> corners;
    // The signs run counterclockwise from the lower left corner. Turned by 90 degrees, the corner
    // (2, 1) of a 4 x 2 box lands at (-1, 2) from the centre.
    for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const double x = sx * w / 2, y = sy * h / 2;
        corners.push_back(
            {at.x + x * std::cos(t) - y * std::sin(t), at.y + x * std::sin(t) + y * std::cos(t)});
    }
    return corners;
}

// The element painted (or erased) from its own record and aperture.
inline void RasteriseElement(RASTER_ORACLE& raster, const REGION& region,
                             const ELEMENT_RECORD& record, bool paint) {
    const DC_SHAPE& shape = Board().dcodes->Record(region.dcode).shape;
    const double w = shape.x;
    // Kinds without the kHasY flag have one size, so the width stands in for the height.
    const double h = (ShapeKindFlags(shape.kind) & kHasY) != 0 ? shape.y : shape.x;
    // The region's kind decides which record type the casts below assume, so the record must come
    // from that region's own chain.
    switch (region.kind) {
    case kFlash: {
        const RPOINT at = RasterPoint(static_cast<const FLASH_RECORD&>(record).point);
        switch (shape.kind) {
        case kShapeRound:
            raster.Disc(at, w / 2, paint);
            break;
        case kShapeSquare:
        case kShapeRect:
            raster.ConvexHull(RasterBoxCorners(at, w, h, shape.rotation), paint);
            break;
        case kShapeObround: {
            // The capsule runs between the centres of the round ends. For 10 x 4, r is 2 and half
            // is (3, 0), which reaches 3 + 2 = 5 to either side; equal sides give a zero half and
            // thus a disc.
            const double r = std::min(w, h) / 2;
            const RPOINT half = w > h ? RPOINT{w / 2 - r, 0} : RPOINT{0, h / 2 - r};
            raster.Capsule({at.x - half.x, at.y - half.y}, {at.x + half.x, at.y + half.y}, r,
                           paint);
            break;
        }
        case kShapeOctagon: {
            std::vector<RPOINT> corners;
            // Here w is the distance between opposite flats, so the corners lie further out, at w
            // / 2 / cos(22.5°): about 54.1 for a width of 100. Starting at 22.5 degrees keeps the
            // flats square to the axes when the rotation is 0.
            for (int k = 0; k < 8; ++k) {
                const double t = (shape.rotation + 22.5 + 45 * k) * std::numbers::pi / 180;
                const double r = w / 2 / std::cos(std::numbers::pi / 8);
                corners.push_back({at.x + r * std::cos(t), at.y + r * std::sin(t)});
            }
            raster.ConvexHull(corners, paint);
            break;
        }
        default:
            ADD_FAILURE() << "no raster for aperture kind " << int(shape.kind);
        }
        break;
    }
    case kStraight: {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(record).segment;
        if (shape.kind == kShapeSquare || shape.kind == kShapeRect) {
            // A box moved along a straight line without turning covers the convex hull of its
            // first and last positions, so the eight corners are enough.
            std::vector<RPOINT> corners = RasterBoxCorners(RasterPoint(s.start), w, h, 0);
            const std::vector<RPOINT> end = RasterBoxCorners(RasterPoint(s.end), w, h, 0);
            corners.insert(corners.end(), end.begin(), end.end());
            raster.ConvexHull(corners, paint);
        } else {
            raster.Capsule(RasterPoint(s.start), RasterPoint(s.end), w / 2, paint);
        }
        break;
    }
    case kArc: {
        const lARC& arc = static_cast<const ARC_RECORD&>(record).arc;
        // The arc's start and end are offsets from its centre, so their angles can be taken
        // directly. The sweep is positive towards falling angles: a start at 90 and an end at 0
        // degrees give 90, and equal angles give a full turn.
        const double from = std::atan2(arc.start.y, arc.start.x);
        double sweep = from - std::atan2(arc.end.y, arc.end.x);
        sweep = sweep <= 0 ? sweep + 2 * std::numbers::pi : sweep;
        raster.ArcBand(RasterPoint(arc.centre), std::hypot(arc.start.x, arc.start.y), from, sweep,
                       w / 2, paint);
        break;
    }
    case kRegionKind: {
        std::vector<std::vector<RPOINT>> rings;
        for (const lPOLY* poly = static_cast<const REGION_RECORD&>(record).group.polys;
             poly != nullptr; poly = poly->next) {
            rings.push_back(RasterRingOf(*poly));
        }
        // All rings go in one call, since the even-odd rule makes holes only of rings it sees
        // together; painted one by one, the inner rings would be filled.
        raster.EvenOdd(rings, paint);
        break;
    }
    default:
        ADD_FAILURE() << "no raster for element kind " << int(region.kind);
    }
}

// The entry's elements in drawing order, scratch sub-layers erasing.
inline void RasteriseLayerEntry(RASTER_ORACLE& raster, const LAYER_ENTRY& entry) {
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        // Odd sub-layer numbers paint and even ones erase.
        const bool paint = (sublayer->number & 1) != 0;
        for (const REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                RasteriseElement(raster, *region, *record, paint);
            }
        }
    }
}

// The area is net of holes, while the perimeter adds up the outer and the hole edges alike. Both
// are in the units of the outline coordinates.
struct OUTLINE_MEASURE {
    double area = 0;
    double perimeter = 0;
    int holes = 0;
};

// The set's area, perimeter and holes wider and taller than the size.
inline OUTLINE_MEASURE MeasureOutlineGroups(const lPOLYGROUP* groups, double holeSize) {
    OUTLINE_MEASURE m;
    for (const lPOLYGROUP* g = groups; g != nullptr; g = g->next) {
        for (const lPOLY* poly = g->polys; poly != nullptr; poly = poly->next) {
            const std::vector<RPOINT> ring = RasterRingOf(*poly);
            m.perimeter += RasterRingLength(ring);
            double twice = 0;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const RPOINT& p = ring[i];
                const RPOINT& q = ring[(i + 1) % ring.size()];
                twice += p.x * q.y - q.x * p.y;
            }
            // The first polygon of a group is its outer outline and the others are taken away from
            // it: 100 with two holes of 10 gives 80. The absolute value makes the winding
            // direction irrelevant.
            m.area += poly == g->polys ? std::abs(twice) / 2 : -std::abs(twice) / 2;
            if (poly != g->polys && poly->box.maxx - poly->box.minx > holeSize &&
                poly->box.maxy - poly->box.miny > holeSize) {
                ++m.holes;
            }
        }
    }
    return m;
}

} // namespace kv
