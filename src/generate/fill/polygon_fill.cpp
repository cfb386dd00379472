#include "generate/fill/polygon_fill.hpp"

#include "convert/fill_driver.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "generate/fill/fill_grid.hpp"
#include "generate/fill/fill_obstacles.hpp"
#include "generate/fill/fill_outline_trace.hpp"
#include "generate/fill/vent_patterns.hpp"
#include "geometry/primitives/rotation.hpp"

#include <algorithm>
#include <climits>
#include <memory>

namespace kv::polyfill {

namespace {

// The polygons of one group as the pen's centre may reach them: the outer
// boundary and its holes, each offset towards the inside of the fill area.
struct OFFSET_GROUP {
    std::vector<NESTED_POINT_POLYGON> polygons;
};

// Board coordinates of a point in scan coordinates, on the grid.
lPOINT ToBoard(const FILL_STATE& state, lPOINT p) {
    if (state.rotated) {
        ROTATION::ApplyInverseTo(p);
    }
    if (state.grid > 1) {
        p.x = RoundToStep(p.x, state.grid);
        p.y = RoundToStep(p.y, state.grid);
    }
    return p;
}

void StoreSegment(const FILL_STATE& state, lPOINT a, lPOINT b, std::uint32_t dcode) {
    if (state.storeSegment) {
        state.storeSegment({ToBoard(state, a), ToBoard(state, b)}, dcode);
    }
}

void DrawOutline(const FILL_STATE& state, const POINT_POLYGON& polygon, std::uint32_t dcode) {
    for (std::int32_t i = 0; i < polygon.Count(); ++i) {
        StoreSegment(state, polygon.Point(i), polygon.Point(i + 1), dcode);
    }
}

// Moved by d towards the inside of the fill area: an outer boundary shrinks,
// a hole grows. Null when nothing is left.
std::unique_ptr<POINT_POLYGON> OffsetIntoFill(const POINT_POLYGON& polygon, bool hole,
                                              std::int32_t d) {
    if (d == 0) {
        return std::make_unique<POINT_POLYGON>(polygon);
    }
    return polygon.Offset(hole ? d : -d);
}

// The polygon as the pen fills it; with a second pen and outlines, the rings
// between the clearance and the pen's offset are drawn with the second pen
// first.
std::unique_ptr<POINT_POLYGON> PrepareFillOutline(const FILL_STATE& state,
                                                  const POINT_POLYGON& polygon, bool hole) {
    if (polygon.Count() == 0) {
        return nullptr;
    }
    const bool rings =
        state.secondPenRadius > 0 && state.outlinesOn && (!hole || !polygon.IsConvex());
    if (!rings) {
        return OffsetIntoFill(polygon, hole, state.polygonOffset);
    }
    std::unique_ptr<POINT_POLYGON> current = OffsetIntoFill(polygon, hole, state.polygonClearance);
    std::int32_t distance = state.polygonClearance;
    while (current) {
        current = OffsetIntoFill(*current, hole, state.secondPenRadius);
        distance += state.secondPenRadius;
        if (!current || distance >= state.polygonOffset) {
            break;
        }
        DrawOutline(state, *current, state.secondPenDCode);
    }
    return current;
}

OFFSET_GROUP PrepareGroup(const FILL_STATE& state, const NESTED_POINT_POLYGON& group) {
    OFFSET_GROUP result;
    const bool outerIsHole = group.outline == 0;
    std::unique_ptr<POINT_POLYGON> outer = PrepareFillOutline(state, group.points, outerIsHole);
    if (!outer) {
        return result;
    }
    result.polygons.push_back({*outer, group.id, group.outline, {}});
    for (const NestedPointPolygonPtr& hole : group.holes) {
        if (std::unique_ptr<POINT_POLYGON> grown =
                PrepareFillOutline(state, hole->points, hole->outline == 0)) {
            result.polygons.push_back({*grown, hole->id, hole->outline, {}});
        }
    }
    return result;
}

bool CrossingBefore(const H_LIST& a, const H_LIST& b) {
    if (a.x != b.x) {
        return a.x < b.x;
    }
    const bool aEdge = a.kind == kCrossingPolygonEdge;
    const bool bEdge = b.kind == kCrossingPolygonEdge;
    if (aEdge != bEdge) {
        return aEdge;
    }
    if (a.id != b.id) {
        return a.id < b.id;
    }
    return a.kind < b.kind;
}

bool IsMarked(const H_LIST& c) {
    return c.kind == kCrossingSpanStart || c.kind == kCrossingSpanEnd;
}

// Whether a crossing bounds a span when obstacles are present; a crossing
// inside an obstacle that bounds nothing gets its tracing mark in `remark`.
bool IsObstacleBoundary(const H_LIST& c, bool inward, bool& inside, int& depth, int count,
                        std::uint8_t& remark) {
    remark = c.kind;
    switch (c.kind) {
    case kCrossingPolygonEdge:
        inside = !inside;
        return depth >= 0 && (inward ? depth == 0 : depth > 0);
    case kCrossingObstacleBegins: {
        const bool boundary = inside && depth == 0;
        if (inside && depth > 0) {
            remark = static_cast<std::uint8_t>(kCrossingCancelled + count % 2);
        }
        ++depth;
        return boundary;
    }
    default:
        --depth;
        if (inside && depth > 0) {
            remark = static_cast<std::uint8_t>(kCrossingCancelled + count % 2);
        }
        return inside && depth == 0;
    }
}

struct SCAN_GROUP {
    const OFFSET_GROUP& polygons;
    FILL_OBSTACLES* obstacles;
    lRECT box;
    double pitch;
    const STARBURST* starburst;
    // Lines placed at the obstacles' bottoms and tops, not at the pitch.
    bool adaptive;
    // Round parts' boundaries on tangents (see OutlineSafeHalfWidth).
    bool outlineSafe;

    // Crossings of both kinds bound the spans.
    bool Blocked() const { return obstacles != nullptr || starburst != nullptr; }
};

// The crossings of line y; step is the distance planned to the next line.
void BuildCrossings(FILL_STATE& state, SCAN_GROUP& group, std::int32_t y, std::int32_t step) {
    std::vector<H_LIST>& crossings = state.crossings;
    crossings.clear();
    crossings.push_back({INT_MIN, 0, kCrossingSpanStart});
    state.scanY = y;
    // Edge ids made unique over the group's polygons, as the outline
    // tracing follows an edge by its id.
    std::int32_t base = 0;
    for (const NESTED_POINT_POLYGON& polygon : group.polygons.polygons) {
        const std::size_t first = crossings.size();
        ScanPolygon(state, polygon);
        for (std::size_t i = first; i < crossings.size(); ++i) {
            crossings[i].id += base;
        }
        base += polygon.points.Count();
    }
    if (group.obstacles != nullptr) {
        group.obstacles->AddCrossings(state, y, step);
    }
    if (group.starburst != nullptr) {
        group.starburst->AddCrossings(state, y);
    }
    std::sort(crossings.begin() + 1, crossings.end(), CrossingBefore);
    crossings.push_back({INT_MAX, 0, kCrossingSpanEnd});
}

void StoreSpans(const FILL_STATE& state, std::int32_t y) {
    const std::vector<H_LIST>& crossings = state.crossings;
    const std::size_t end = crossings.size() - 1;
    for (std::size_t i = 1; i < end; ++i) {
        if (crossings[i].kind != kCrossingSpanStart) {
            continue;
        }
        std::size_t j = i + 1;
        while (j < end && crossings[j].kind != kCrossingSpanEnd) {
            ++j;
        }
        if (j == end) {
            return;
        }
        const std::int32_t xs = crossings[i].x;
        const std::int32_t xe = crossings[j].x;
        if (IsLatticePattern(state.patternKind)) {
            StoreLatticeFlashes(state, y, xs, xe);
        } else if (std::int64_t{xe} - xs >= state.shortestSpan) {
            StoreSegment(state, {xs, y}, {xe, y}, state.penDCode);
        }
        i = j;
    }
}

// One pass over the group from its lower y: the fill traces, or (trace) the
// outline of the filled area joined from line to line.
void FillScanLines(FILL_STATE& state, SCAN_GROUP& group, bool trace) {
    if (group.obstacles != nullptr) {
        group.obstacles->Rewind(group.outlineSafe);
    }
    OUTLINE_TRACER tracer;
    const OUTLINE_TRACER::Draw draw = [&state](lPOINT from, lPOINT to) {
        StoreSegment(state, from, to, state.penDCode);
    };
    const bool snap = group.obstacles != nullptr && state.grid > 1;
    std::int32_t y = group.box.miny;
    if (IsLatticePattern(state.patternKind)) {
        y = FirstLatticeRow(y, state.phase2, state.pitch2);
    }
    double yf = y;
    // Adaptive steps are whole units: only a fill steps adaptively, and its
    // pitch is whole.
    const std::int32_t wholePitch = RoundToInt(group.pitch);
    const std::int32_t halfPitch = std::max(wholePitch / 2, state.grid);
    std::int32_t step = wholePitch;
    std::int64_t lastAdvance = 0;
    while (y <= group.box.maxy) {
        BuildCrossings(state, group, y, step);
        PairSpans(state.crossings, group.Blocked(), state.inward);
        if (trace) {
            tracer.Line(state.crossings, y, state.inward, draw);
        } else {
            StoreSpans(state, y);
        }
        AbortIfCancelled();
        if (group.adaptive) {
            if (y >= group.box.maxy) {
                return;
            }
            std::int64_t next = step;
            if (lastAdvance > 0) {
                next = std::min(next, 2 * lastAdvance);
            }
            next = group.obstacles->NextAdaptiveY(y, y + next, wholePitch, halfPitch, state.grid,
                                                  step);
            next = std::min<std::int64_t>(next, group.box.maxy);
            lastAdvance = next - y;
            y = static_cast<std::int32_t>(next);
            continue;
        }
        yf += group.pitch;
        y = RoundToInt(yf);
        if (snap) {
            y = RoundToStep(y, state.grid);
        }
    }
}

// The distance between scan lines: the lattices' row pitch, the diagonal
// pitch while the driver lays a vent's diagonal passes, else pitch 1.
double ScanPitch(const FILL_STATE& state) {
    if (IsLatticePattern(state.patternKind)) {
        return state.pitch1 > 0 ? state.pitch2 : 0;
    }
    if (state.patternKind != kPatternPolygonFill && state.pitch2 == 0 && state.diagonalPitch > 0) {
        return state.diagonalPitch;
    }
    return state.pitch1;
}

// Refuses, before any line is laid, a group whose scan lines or lattice
// flashes would run for hours.
void RefuseEndlessWork(const FILL_STATE& state, const lRECT& box, double pitch) {
    const double lines = (static_cast<double>(box.maxy) - box.miny) / pitch;
    if (lines > kMaxFillScanLines) {
        ReportError(kErrOperationText, "Too many fill lines: the pitch is too small");
        AbortWithCode(kErrSilent);
    }
    if (IsLatticePattern(state.patternKind) &&
        (lines + 1) * ((static_cast<double>(box.maxx) - box.minx) / state.pitch1 + 1) >
            kMaxVentFlashes) {
        ReportError(kErrOperationText, "Too many vent flashes: the pitch is too small");
        AbortWithCode(kErrSilent);
    }
}

} // namespace

void PairSpans(std::vector<H_LIST>& crossings, bool obstacles, bool inward) {
    int count = 0;
    std::size_t last = 0;
    bool inside = false;
    int depth = 0;
    for (std::size_t i = 1; i + 1 < crossings.size(); ++i) {
        H_LIST& c = crossings[i];
        if (obstacles) {
            std::uint8_t remark = c.kind;
            if (!IsObstacleBoundary(c, inward, inside, depth, count, remark)) {
                c.kind = remark;
                continue;
            }
        }
        if (last != 0 && crossings[last].x == c.x) {
            const int parity = count % 2;
            const auto cancel = static_cast<std::uint8_t>(
                obstacles ? kCrossingCancelled + ((inward ? 1 : 0) ^ parity)
                          : kCrossingJoining - parity);
            crossings[last].kind = cancel;
            c.kind = cancel;
            do {
                --last;
            } while (last > 0 && !IsMarked(crossings[last]));
            --count;
            continue;
        }
        c.kind = static_cast<std::uint8_t>(kCrossingSpanStart + count % 2);
        last = i;
        ++count;
    }
}

void FillPolygon(FILL_STATE& state, NESTED_POINT_POLYGON& polygon) {
    state.outlinesOn = state.outlineOuter || state.outlineHoles;
    const OFFSET_GROUP group = PrepareGroup(state, polygon);
    double pitch = ScanPitch(state);
    if (group.polygons.empty() || pitch < 1) {
        return;
    }
    lRECT box = group.polygons.front().points.Box();
    box.miny = SaturateToInt32(std::int64_t{box.miny} - state.bottomLowering);
    FILL_OBSTACLES obstacles;
    const bool blocked =
        (state.fillOptions & kFillOverElements) == 0 && obstacles.Collect(state, box);
    if (blocked && state.outlinesOn && state.secondPenRadius > 0) {
        // Rings of the second pen would run through the elements.
        AskWarning(kWarnSecondDCodeUnused, kInformOnly, state.secondPenNumber,
                   "circuit elements found");
        state.secondPenRadius = 0;
    }
    if (blocked && state.grid > 1) {
        box.miny = static_cast<std::int32_t>(SnapToGrid(box.miny, state.grid, state.inward));
        box.maxy = static_cast<std::int32_t>(SnapToGrid(box.maxy, state.grid, !state.inward));
        if (box.miny > box.maxy) {
            AbortWithCode(kErrFrameTooSmall);
        }
        pitch = std::max(RoundToStep(RoundToInt(pitch), state.grid), state.grid);
    }
    RefuseEndlessWork(state, box, pitch);
    const bool starburst = state.patternKind == static_cast<std::uint8_t>(VENT_KIND::Starburst);
    const std::unique_ptr<STARBURST> rays =
        starburst ? std::make_unique<STARBURST>(state, box) : nullptr;
    // With elements inside, the outline is traced around them along the
    // scan lines; else the offset polygons are the outline. A starburst's
    // wedges are always outlined, whatever the outline flags. Vents keep
    // their lattice rows, so only a fill steps adaptively.
    const bool traced = (blocked && state.outlinesOn) || starburst;
    const bool adaptive = blocked && state.patternKind == kPatternPolygonFill &&
                          (state.outlinesOnly || ((state.fillOptions & kFillVariableOverlap) != 0 &&
                                                  state.overlapNotNegative));
    SCAN_GROUP scan{group,    blocked ? &obstacles : nullptr, box, pitch, rays.get(),
                    adaptive, traced && state.inward};
    if (!state.outlinesOnly) {
        FillScanLines(state, scan, false);
    }
    if (traced) {
        FillScanLines(state, scan, true);
    } else if (state.outlinesOn) {
        for (const NESTED_POINT_POLYGON& offset : group.polygons) {
            if (offset.outline != 0 ? state.outlineOuter : state.outlineHoles) {
                DrawOutline(state, offset.points, state.penDCode);
            }
        }
    }
}

void InstallPolygonFill() {
    SetScanLineFill(FillPolygon);
}

} // namespace kv::polyfill
