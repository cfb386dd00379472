#include "generate/fill/fill_obstacles.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_edges.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/guarded_layer_loops.hpp"
#include "foundation/numbers/numeric.hpp"
#include "generate/fill/fill_grid.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/primitives/rotation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::polyfill {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
// Arc chords of an obstacle step by this many times the angle that the pen's
// diameter spans on the arc.
constexpr double kArcStepFactor = 1.6;
// The newest shapes an obstacle is compared with before one is added.
constexpr std::size_t kShapeLookBack = 64;

// The aperture's width and height as the scan sees it: turned with the fill,
// or, at an angle other than quarter turns, the round shape that covers it.
void TurnedSize(const DC_SHAPE& shape, bool turned, std::int32_t& width, std::int32_t& height,
                bool& round) {
    width = shape.x;
    height = shape.y > 0 ? shape.y : shape.x;
    round = false;
    if (!turned) {
        return;
    }
    const std::int32_t turns = GLOBAL_ROTATION.quarterTurns;
    if (turns == 1 || turns == 3) {
        if ((ShapeKindFlags(shape.kind) & kQuarterTurnInvariant) == 0) {
            std::swap(width, height);
        }
    } else if (turns == 4) {
        std::int32_t diameter = std::max(width, height);
        if (shape.kind == kShapeSquare) {
            diameter = RoundToInt(width * kSqrt2);
        } else if (shape.kind == kShapeRect || shape.kind == kShapeRoundRect) {
            diameter =
                RoundToInt(std::hypot(static_cast<double>(width), static_cast<double>(height)));
        }
        width = height = diameter;
        round = true;
    }
}

// The obstacle shape of an element of the aperture, before growing.
OBSTACLE_SHAPE ShapeOf(const DC_SHAPE& aperture, bool turned, bool drawn) {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool round = false;
    TurnedSize(aperture, turned, width, height, round);
    const std::uint8_t kind = aperture.VisibleKind();
    OBSTACLE_SHAPE shape{width / 2, height / 2, drawn, OBSTACLE_CLASS::Round};
    if (round) {
        return shape;
    }
    if (drawn) {
        shape.shapeClass = kind == kShapeSquare ? OBSTACLE_CLASS::Rectangle : OBSTACLE_CLASS::Round;
        shape.halfHeight = shape.halfWidth;
        return shape;
    }
    switch (kind) {
    case kShapeRound:
    case kShapeThermal:
    case kShapeTool:
        shape.halfHeight = shape.halfWidth;
        break;
    case kShapeRect:
    case kShapeCustom:
    case kShapeRoundRect:
        shape.shapeClass = OBSTACLE_CLASS::Rectangle;
        break;
    case kShapeObround:
    case kShapeObroundX:
        if (shape.halfWidth != shape.halfHeight) {
            shape.shapeClass = shape.halfWidth > shape.halfHeight ? OBSTACLE_CLASS::ObroundWide
                                                                  : OBSTACLE_CLASS::ObroundTall;
        }
        break;
    default:
        shape.shapeClass = OBSTACLE_CLASS::Rectangle;
        shape.halfHeight = shape.halfWidth;
        break;
    }
    return shape;
}

lPOINT ToScan(const FILL_STATE& state, lPOINT p) {
    if (state.rotated) {
        ROTATION::ApplyForwardTo(p);
    }
    return p;
}

// The x at line y of the line through p parallel to the draw a-b (a.y < b.y).
std::int32_t XOnParallel(lPOINT p, lPOINT a, lPOINT b, std::int32_t y) {
    return static_cast<std::int32_t>(
        p.x + MulDivWide(std::int64_t{b.x} - a.x, std::int64_t{y} - p.y, std::int64_t{b.y} - a.y));
}

void CapsuleInterval(lPOINT a, lPOINT b, std::int32_t r, std::int32_t y, std::int32_t& xa,
                     std::int32_t& xb) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    const double length = std::hypot(dx, dy);
    const lPOINT p{RoundToInt(-dy * r / length), RoundToInt(dx * r / length)};
    if (y < a.y + p.y) {
        xa = a.x - HalfChord(r, std::int64_t{y} - a.y);
    } else if (y > b.y + p.y) {
        xa = b.x - HalfChord(r, std::int64_t{y} - b.y);
    } else {
        xa = XOnParallel(a + p, a, b, y);
    }
    if (y < a.y - p.y) {
        xb = a.x + HalfChord(r, std::int64_t{y} - a.y);
    } else if (y > b.y - p.y) {
        xb = b.x + HalfChord(r, std::int64_t{y} - b.y);
    } else {
        xb = XOnParallel(a - p, a, b, y);
    }
}

void HexagonInterval(lPOINT a, lPOINT b, std::int32_t r, std::int32_t y, std::int32_t& xa,
                     std::int32_t& xb) {
    const std::int32_t e = b.x > a.x ? r : -r;
    if (y < a.y - e) {
        xb = a.x + r;
    } else if (y > b.y - e) {
        xb = b.x + r;
    } else {
        xb = XOnParallel({a.x + r, a.y - e}, a, b, y);
    }
    if (y < a.y + e) {
        xa = a.x - r;
    } else if (y > b.y + e) {
        xa = b.x - r;
    } else {
        xa = XOnParallel({a.x - r, a.y + e}, a, b, y);
    }
}

void DrawInterval(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, std::int32_t y,
                  std::int32_t& xa, std::int32_t& xb) {
    lPOINT a = obstacle.a;
    lPOINT b = obstacle.b;
    const std::int32_t r = shape.halfWidth;
    const bool square = shape.shapeClass == OBSTACLE_CLASS::Rectangle;
    if (a.y == b.y || (square && a.x == b.x)) {
        const std::int32_t h = square ? r : HalfChord(r, std::int64_t{y} - a.y);
        xa = std::min(a.x, b.x) - h;
        xb = std::max(a.x, b.x) + h;
        return;
    }
    if (a.y > b.y) {
        std::swap(a, b);
    }
    if (a.x == b.x) {
        const std::int32_t nearer = y < a.y ? a.y : (y > b.y ? b.y : y);
        const std::int32_t h = HalfChord(r, std::int64_t{y} - nearer);
        xa = a.x - h;
        xb = a.x + h;
        return;
    }
    square ? HexagonInterval(a, b, r, y, xa, xb) : CapsuleInterval(a, b, r, y, xa, xb);
}

} // namespace

std::int32_t HalfChord(std::int32_t r, std::int64_t d) {
    if (d == 0) {
        return r;
    }
    const std::int64_t ad = d < 0 ? -d : d;
    if (ad > r) {
        return -1;
    }
    return RightTriangleLeg(r, static_cast<std::int32_t>(ad));
}

void ObstacleIntervalAtLine(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, std::int32_t y,
                            std::int32_t& xa, std::int32_t& xb) {
    if (shape.drawn && obstacle.a != obstacle.b) {
        DrawInterval(obstacle, shape, y, xa, xb);
        return;
    }
    const lPOINT c = obstacle.a;
    const std::int32_t hw = shape.halfWidth;
    const std::int32_t hh = shape.halfHeight;
    std::int32_t h = hw;
    switch (shape.shapeClass) {
    case OBSTACLE_CLASS::Round:
        h = HalfChord(hw, std::int64_t{y} - c.y);
        break;
    case OBSTACLE_CLASS::Rectangle:
        break;
    case OBSTACLE_CLASS::ObroundWide: {
        const std::int32_t chord = HalfChord(hh, std::int64_t{y} - c.y);
        h = chord < 0 ? -1 : chord + hw - hh;
        break;
    }
    case OBSTACLE_CLASS::ObroundTall: {
        const std::int32_t reach = hh - hw;
        const std::int32_t nearer =
            y < c.y - reach ? c.y - reach : (y > c.y + reach ? c.y + reach : y);
        h = HalfChord(hw, std::int64_t{y} - nearer);
        break;
    }
    }
    xa = c.x - h;
    xb = c.x + h;
}

std::uint32_t FILL_OBSTACLES::ShapeIndex(const OBSTACLE_SHAPE& shape) {
    const std::size_t stop = shapes_.size() > kShapeLookBack ? shapes_.size() - kShapeLookBack : 0;
    for (std::size_t i = shapes_.size(); i > stop; --i) {
        if (shapes_[i - 1] == shape) {
            return static_cast<std::uint32_t>(i - 1);
        }
    }
    shapes_.push_back(shape);
    return static_cast<std::uint32_t>(shapes_.size() - 1);
}

void FILL_OBSTACLES::Add(const FILL_STATE& state, const lRECT& box, lPOINT a, lPOINT b,
                         std::uint32_t shape) {
    const OBSTACLE_SHAPE& grown = shapes_[shape];
    std::int64_t lowerY = std::int64_t{std::min(a.y, b.y)} - grown.halfHeight;
    std::int64_t upperY = std::int64_t{std::max(a.y, b.y)} + grown.halfHeight;
    const std::int64_t minX = std::int64_t{std::min(a.x, b.x)} - grown.halfWidth;
    const std::int64_t maxX = std::int64_t{std::max(a.x, b.x)} + grown.halfWidth;
    if (state.grid > 1) {
        lowerY = SnapToGrid(lowerY, state.grid, !state.inward);
        upperY = SnapToGrid(upperY, state.grid, state.inward);
    }
    if (maxX < box.minx || minX > box.maxx || upperY < box.miny || lowerY > box.maxy) {
        return;
    }
    records_.push_back({a, b, SaturateToInt32(lowerY), SaturateToInt32(upperY), shape});
}

void FILL_OBSTACLES::Sort() {
    std::sort(records_.begin(), records_.end(),
              [](const OBSTACLE& p, const OBSTACLE& q) { return p.lowerY < q.lowerY; });
    start_ = 0;
}

bool FILL_OBSTACLES::Collect(const FILL_STATE& state, const lRECT& box) {
    records_.clear();
    shapes_.clear();
    const auto shapeOf = [this, &state](bool drawn) -> std::int32_t {
        const DC_SHAPE& aperture = BoardDCodes().Record(Board().currentDbp.region->dcode).shape;
        if (aperture.VisibleKind() == kShapePolygon) {
            return -1;
        }
        OBSTACLE_SHAPE shape = ShapeOf(aperture, state.rotated, drawn);
        shape.halfWidth += state.elementOffset;
        shape.halfHeight += state.elementOffset;
        if (shape.halfWidth <= 0 || shape.halfHeight <= 0) {
            return -1;
        }
        return static_cast<std::int32_t>(ShapeIndex(shape));
    };
    const ElementAction flash = [&]() {
        const std::int32_t shape = shapeOf(false);
        if (shape >= 0) {
            const lPOINT p =
                ToScan(state, static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point);
            Add(state, box, p, p, static_cast<std::uint32_t>(shape));
        }
        return ACT_KEEP;
    };
    const ElementAction draw = [&]() {
        const std::int32_t shape = shapeOf(true);
        if (shape >= 0) {
            const END_PTS& s =
                static_cast<const STRAIGHT_RECORD*>(Board().currentDbp.element)->segment;
            Add(state, box, ToScan(state, s.start), ToScan(state, s.end),
                static_cast<std::uint32_t>(shape));
        }
        return ACT_KEEP;
    };
    const ElementAction arc = [&]() {
        const std::int32_t shape = shapeOf(true);
        if (shape < 0) {
            return ACT_KEEP;
        }
        const lPOLY_EDGE edge = MakeElementEdge(Board().currentDbp).edge;
        const double ratio = static_cast<double>(state.penDiameter) / edge.radius;
        ARC_CHORD_PARAMS params;
        params.method = kChordByAngle;
        params.chordAngle =
            ratio >= 1 ? 90.0 : kArcStepFactor * std::asin(ratio) * 180.0 / std::numbers::pi;
        ArcToChordsWithParams(edge, params, [&](const END_PTS& chord) {
            Add(state, box, ToScan(state, chord.start), ToScan(state, chord.end),
                static_cast<std::uint32_t>(shape));
        });
        return ACT_KEEP;
    };
    ForEachActiveLayerOrAbort(state.loopAreaFilter, draw, flash, arc, {}, 0);
    Sort();
    return !records_.empty();
}

void FILL_OBSTACLES::AddCrossings(FILL_STATE& state, std::int32_t y) {
    while (start_ < records_.size() && records_[start_].upperY < y) {
        ++start_;
    }
    for (std::size_t i = start_; i < records_.size() && records_[i].lowerY <= y; ++i) {
        const OBSTACLE& obstacle = records_[i];
        if (obstacle.upperY < y) {
            continue;
        }
        const OBSTACLE_SHAPE& shape = shapes_[obstacle.shape];
        std::int32_t xa = 0;
        std::int32_t xb = 0;
        ObstacleIntervalAtLine(obstacle, shape, y, xa, xb);
        const auto id = static_cast<std::int32_t>(i);
        const bool flat = xa >= xb;
        if (flat) {
            std::int64_t middle = (std::int64_t{xa} + xb) / 2;
            if (state.grid > 1) {
                middle = RoundToStep(static_cast<std::int32_t>(middle), state.grid);
            }
            if (middle < xb || middle > xa) {
                continue;
            }
            xa = xb = static_cast<std::int32_t>(middle);
        } else if (state.grid > 1) {
            xa = SaturateToInt32(SnapToGrid(xa, state.grid, !state.inward));
            xb = SaturateToInt32(SnapToGrid(xb, state.grid, state.inward));
            if (xa >= xb) {
                continue;
            }
        }
        const bool edgeRow = y <= obstacle.lowerY || y >= obstacle.upperY;
        if (state.inward && edgeRow) {
            // Blocks nothing on its own top and bottom rows.
            if (!shape.drawn && shape.shapeClass == OBSTACLE_CLASS::Rectangle) {
                continue;
            }
            if (!flat) {
                state.crossings.push_back({xa, id, kCrossingObstacleEnds});
                state.crossings.push_back({xb, id, kCrossingObstacleBegins});
            }
        }
        state.crossings.push_back({xa, id, kCrossingObstacleBegins});
        state.crossings.push_back({xb, id, kCrossingObstacleEnds});
    }
}

} // namespace kv::polyfill
