#pragma once

// Which flashes of a layer a trace reaches, found by measuring every pad's
// aperture against every draw's segment: a check for the pad removal that
// shares no code with its crossing index. Round pads reach the trace's half
// width beyond their edge, rectangles a box grown by it, obrounds a stadium.
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

inline double SegmentPointDistance(lPOINT a, lPOINT b, double px, double py) {
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 == 0 ? 0 : ((px - a.x) * dx + (py - a.y) * dy) / length2;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - px, a.y + t * dy - py);
}

// Whether the segment meets the box [x0, x1] x [y0, y1]: the boxes overlap
// and the box's corners do not all lie strictly on one side of the line.
inline bool SegmentMeetsBox(lPOINT a, lPOINT b, double x0, double y0, double x1, double y1) {
    if (std::max(a.x, b.x) < x0 || std::min(a.x, b.x) > x1 || std::max(a.y, b.y) < y0 ||
        std::min(a.y, b.y) > y1) {
        return false;
    }
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    int above = 0;
    int below = 0;
    for (const double x : {x0, x1}) {
        for (const double y : {y0, y1}) {
            const double side = dx * (y - a.y) - dy * (x - a.x);
            above += side > 0 ? 1 : 0;
            below += side < 0 ? 1 : 0;
        }
    }
    return above != 4 && below != 4;
}

struct ORACLE_LAYER {
    std::vector<lPOINT> flashes;
    // The flashes a draw reaches, sorted by x then y.
    std::vector<lPOINT> reached;
};

// The unselected flashes and draws of the layer (round, square, rectangular
// and obround apertures, no rotation).
inline ORACLE_LAYER ReachedFlashes(int layer) {
    struct DRAW {
        END_PTS segment;
        double half;
    };
    struct FLASH {
        lPOINT at;
        const DC_SHAPE* shape;
    };
    std::vector<DRAW> draws;
    std::vector<FLASH> flashes;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            const DC_SHAPE& shape = BoardDCodes().Record(region->dcode).shape;
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                if (region->kind == kFlash) {
                    flashes.push_back({static_cast<const FLASH_RECORD*>(r)->point, &shape});
                } else if (region->kind == kStraight) {
                    draws.push_back({static_cast<const STRAIGHT_RECORD*>(r)->segment,
                                     double(static_cast<std::uint32_t>(shape.x) >> 1)});
                }
            }
        }
    }
    ORACLE_LAYER result;
    for (const FLASH& flash : flashes) {
        result.flashes.push_back(flash.at);
        const DC_SHAPE& shape = *flash.shape;
        const bool equalSides = shape.kind == kShapeRound || shape.kind == kShapeSquare;
        const double hw = (shape.x + 1) / 2;
        const double hh = ((equalSides ? shape.x : shape.y) + 1) / 2;
        const double x = flash.at.x;
        const double y = flash.at.y;
        const auto reaches = [&](const DRAW& draw) {
            const lPOINT a = draw.segment.start;
            const lPOINT b = draw.segment.end;
            const double t = draw.half;
            if (shape.kind == kShapeRound) {
                return SegmentPointDistance(a, b, x, y) <= hw + t;
            }
            if (shape.kind == kShapeObround) {
                const double r = std::min(hw, hh) + t;
                const double sx = std::max(hw - hh, 0.0);
                const double sy = std::max(hh - hw, 0.0);
                return SegmentPointDistance(a, b, x - sx, y - sy) <= r ||
                       SegmentPointDistance(a, b, x + sx, y + sy) <= r ||
                       SegmentMeetsBox(a, b, x - sx - (sx > 0 ? 0 : r), y - sy - (sy > 0 ? 0 : r),
                                       x + sx + (sx > 0 ? 0 : r), y + sy + (sy > 0 ? 0 : r));
            }
            return SegmentMeetsBox(a, b, x - hw - t, y - hh - t, x + hw + t, y + hh + t);
        };
        if (std::any_of(draws.begin(), draws.end(), reaches)) {
            result.reached.push_back(flash.at);
        }
    }
    std::sort(result.reached.begin(), result.reached.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return result;
}

// The flash points of a layer in a bank, sorted by x then y: what the oracle's
// verdicts are compared with.
inline std::vector<lPOINT> FlashesOf(std::uint32_t bank, int layer) {
    std::vector<lPOINT> points;
    const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                points.push_back(static_cast<const FLASH_RECORD*>(r)->point);
            }
        }
    }
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return points;
}

} // namespace kv
