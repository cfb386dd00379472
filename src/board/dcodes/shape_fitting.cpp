/*
 * Recognises plain aperture kinds in polygons and custom shapes. FitStandardShape turns an outline
 * upright, lets its holes and box decide which kinds to try, and accepts a kind when its own
 * polygons match the outline within the tolerance; the angle taken off is put back at the end.
 * FitCustomShapeToStandard feeds custom shapes into it after RecognizeThermalShape has looked for
 * a thermal in their primitives. A miss is told by the shape's kind, not by an error.
 */
#include "board/dcodes/shape_fitting.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/polygon/skeleton.hpp"
#include "geometry/primitives/rotations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace kv {

namespace {

constexpr char kDrawnShapeName[] = "<Drawn>";
// Sizes of shapes fitted to custom apertures are rounded to this step.
constexpr std::int32_t kCustomFitStep = 5;
// Custom shapes are judged at no more than this part of their smaller side.
constexpr std::uint32_t kExtentToleranceDivisor = 80;

DC_SHAPE NoFit() {
    DC_SHAPE shape;
    shape.kind = kShapeUndefined;
    return shape;
}

bool PolyIsInside(const EDGE_TREE& container, const EDGE_TREE& inner) {
    return PolyInsidePoly(container, inner, 0);
}

// Every outline of the list inside the candidate; true for an empty list.
bool AllOutlinesInside(const lPOLYGROUP* list, const EDGE_TREE& candidate) {
    for (const lPOLYGROUP* group = list; group != nullptr; group = group->next) {
        if (group->polys != nullptr && !PolyIsInside(candidate, EDGE_TREE(*group->polys))) {
            return false;
        }
    }
    return true;
}

// The offset changes a list in place, so it is applied to a copy; a negative distance shrinks.
GroupListPtr OffsetCopy(const lPOLYGROUP* list, std::int32_t d) {
    GroupListPtr copy = CopyPolyGroupList(list);
    OffsetPolygonList(copy, d, false, nullptr);
    return copy;
}

std::int32_t SmallerSide(const lRECT& box) {
    return std::min(box.maxx - box.minx, box.maxy - box.miny);
}

// The polygons of a shape of that kind and size turned by the angle; empty
// when the sizes are not valid for the kind.
GroupListPtr CandidatePolygons(int kind, std::int32_t x, std::int32_t y, double rotation) {
    DC_SHAPE shape = MakeShape(kind, x, y);
    RotateShape(shape, rotation);
    GroupListPtr polygons;
    // Sizes that fail validation leave the list empty, and callers pass over that candidate.
    if (ValidateShapeDims(shape, false)) {
        ShapeToPolyGroups(polygons, shape, true);
    }
    return polygons;
}

struct CANDIDATE {
    std::uint8_t kind;
    double rotation;
};

// Step 7c of the fitting: the solid kinds tried in order against the outline.
DC_SHAPE FitSolidKind(const lPOLY& outline, std::int32_t w, std::int32_t h, std::int32_t t,
                      bool rotate) {
    const bool equalSides = std::abs(ExactDifference(w, h)) <= t;
    std::vector<CANDIDATE> candidates;
    // The first kind that fits wins, so the order decides when several lie within the tolerance.
    if (equalSides) {
        candidates = {{kShapeRound, 0}, {kShapeOctagon, 0}};
        // With rotate the outline was already turned, and a diamond can come back as a square at
        // 45 degrees, which FinishFittedShape renames.
        if (!rotate) {
            candidates.push_back({kShapeDiamond, 0});
        }
    } else {
        candidates = {{kShapeRect, 0}, {kShapeObround, 0}, {kShapeBullet, 0}};
        if (!rotate) {
            candidates.push_back({kShapeBullet, 180});
        }
    }
    // For the kinds with equal sides Y is the size of a hole, and there is none here.
    const std::int32_t y = equalSides ? 0 : h;
    const POLYGON_EDGE_TREE tree(outline);
    for (const CANDIDATE& candidate : candidates) {
        const GroupListPtr polygons = CandidatePolygons(candidate.kind, w, y, candidate.rotation);
        if (polygons && ShapeFitsWithin(polygons.get(), tree, t)) {
            DC_SHAPE shape = MakeShape(candidate.kind, w, y);
            RotateShape(shape, candidate.rotation);
            return shape;
        }
    }
    return FitRoundedRectangle(outline, t, rotate);
}

// Step 8: a round or square outline around one round hole on the origin.
DC_SHAPE FitShapeWithHole(const lPOLY& outline, const lPOLY& hole, std::int32_t w, std::int32_t h,
                          std::int32_t t, std::int32_t step) {
    if (std::abs(ExactDifference(w, h)) > t) {
        return NoFit();
    }
    std::int32_t hw = hole.box.maxx - hole.box.minx;
    std::int32_t hh = hole.box.maxy - hole.box.miny;
    // Rounded before the two sides are compared, so the hole test and the result use the same
    // size.
    if (step != 0) {
        hw = RoundToStep(hw, step);
        hh = RoundToStep(hh, step);
    }
    if (std::abs(ExactDifference(hw, hh)) > t) {
        return NoFit();
    }
    // The circle is centred on the origin, so a hole that is round but off centre by more than the
    // tolerance allows is refused here.
    GroupListPtr circle(new lPOLYGROUP(lPOLY(0, 0, hw)));
    if (!ShapeFitsWithin(circle.get(), POLYGON_EDGE_TREE(hole), t)) {
        return NoFit();
    }
    const POLYGON_EDGE_TREE tree(outline);
    for (const std::uint8_t kind : {kShapeRound, kShapeSquare}) {
        // Compared without a hole, since the tree holds only the outer outline; the hole's size
        // goes into the returned shape.
        const GroupListPtr polygons = CandidatePolygons(kind, w, 0, 0);
        if (polygons && ShapeFitsWithin(polygons.get(), tree, t)) {
            return MakeShape(kind, w, hw);
        }
    }
    return NoFit();
}

// The sizes rounded, the angle removed at the start given back, and a square
// at 45 degrees named a diamond.
void FinishFittedShape(DC_SHAPE& shape, double angle, std::int32_t step) {
    if (step != 0) {
        shape.x = RoundToStep(shape.x, step);
        shape.y = RoundToStep(shape.y, step);
    }
    // The candidate's own rotation, such as the 180 of a bullet, is kept and the removed angle
    // added to it.
    RotateShape(shape, shape.rotation + angle);
    if (shape.kind == kShapeSquare && std::fabs(shape.rotation) == 45.0) {
        shape.kind = kShapeDiamond;
        // A square's X is its side and a diamond's X runs from corner to corner: a side of 100
        // becomes 141. Y, the hole, stays as it is.
        shape.x = RoundToInt(std::sqrt(2.0) * shape.x);
        shape.rotation = 0;
    }
}

// Reads the record as polarity in byte 0, type in byte 1 and centre at byte 8; the diameter
// follows at byte 4.
bool IsPaintOrClearCircleAtOrigin(std::span<const std::uint8_t> primitive, std::uint8_t polarity) {
    return primitive[0] == polarity && primitive[1] == kPrimCircle &&
           PrimitivePoint(primitive, 8) == lPOINT{0, 0};
}

bool IsLinePrimitive(std::span<const std::uint8_t> primitive) {
    return primitive[1] == kPrimFlatLine || primitive[1] == kPrimRoundLine;
}

double Distance(lPOINT p) {
    return std::hypot(static_cast<double>(p.x), static_cast<double>(p.y));
}

// Asks for ends that mirror each other in the origin within 1 unit, which is stricter than passing
// through it: -50 to 50 is accepted, -10 to 50 is not.
bool SegmentThroughOrigin(lPOINT a, lPOINT b) {
    return std::abs(ExactDifference(a.x, -b.x)) <= 1 && std::abs(ExactDifference(a.y, -b.y)) <= 1;
}

struct SPOKE {
    lPOINT nearEnd;
    lPOINT farEnd;
    std::int32_t width;
};

SPOKE SpokeFrom(std::span<const std::uint8_t> primitive) {
    lPOINT a = PrimitivePoint(primitive, 8);
    lPOINT b = PrimitivePoint(primitive, 16);
    // Ordered from the centre outwards, so that the direction worked out later points to the ring
    // whichever way the line was drawn.
    if (Distance(b) < Distance(a)) {
        std::swap(a, b);
    }
    return {a, b, PrimitiveWord(primitive, 4)};
}

// The spoke's width when it runs from the hole (or across the centre) out
// through the ring; 0 when it is no spoke of a thermal with that many gaps.
std::int32_t ThermalSpokeWidth(const SPOKE& spoke, std::int32_t outer, std::int32_t inner,
                               std::int32_t gaps) {
    const std::int32_t mil = RoundToInt(UnitsPerMil());
    // The outer radius with a mil of slack, unless that would leave less than 1. If a mil were 10
    // units, an outer size of 1000 would give a reach of 490.
    const std::int32_t reach = outer / 2 - (outer / 2 - mil >= 1 ? mil : 0);
    if (Distance(spoke.farEnd) < reach) {
        return 0;
    }
    // Both ends lie at the ring's outer edge, so the line must cross the centre. Such a line cuts
    // two opposite gaps and cannot belong to a thermal with three.
    if (Distance(spoke.nearEnd) >= reach) {
        if (!SegmentThroughOrigin(spoke.nearEnd, spoke.farEnd) || gaps == 3) {
            return 0;
        }
    } else {
        // A spoke that starts nearer the centre must start in the hole, again with a mil of slack
        // as long as the limit stays below the reach. With two gaps such a spoke is refused.
        const std::int32_t hole = inner / 2 + (inner / 2 + mil < reach ? mil : 0);
        if (gaps == 2 || Distance(spoke.nearEnd) > hole) {
            return 0;
        }
    }
    return spoke.width < outer ? spoke.width : 0;
}

// One line across the centre cuts two gaps and two such lines cut four. With two lines only the
// first is looked at here; ThermalSpokeWidth then tests each of them against the count.
std::int32_t GapCount(const std::vector<SPOKE>& spokes) {
    const auto through = [](const SPOKE& s) { return SegmentThroughOrigin(s.nearEnd, s.farEnd); };
    switch (spokes.size()) {
    case 1:
        return through(spokes[0]) ? 2 : 0;
    case 2:
        return through(spokes[0]) ? 4 : 2;
    case 3:
        return 3;
    default:
        return 4;
    }
}

// The spokes' directions step evenly by a third or a quarter turn.
bool SpokesEvenlySpaced(const std::vector<double>& directions, std::int32_t gaps) {
    if (directions.size() < 2) {
        return true;
    }
    // Needs the directions sorted. For three gaps 30, 150 and 270 pass: the first step is within a
    // degree of 120 and each later one within a degree of the first.
    const double first = directions[1] - directions[0];
    if (std::fabs(std::fabs(first) - (gaps == 3 ? 120.0 : 90.0)) > 1.0) {
        return false;
    }
    for (std::size_t i = 2; i < directions.size(); ++i) {
        if (std::fabs(directions[i] - directions[i - 1] - first) > 1.0) {
            return false;
        }
    }
    return true;
}

} // namespace

POLYGON_EDGE_TREE::POLYGON_EDGE_TREE(const lPOLY& poly) : poly_(poly) {
    // Cut off from the polygons that follow it, so the tree holds this one outline and no holes.
    poly_.next = nullptr;
    tree_.Assign(poly_);
}

bool ShapeFitsWithin(const lPOLYGROUP* shapePolygons, const POLYGON_EDGE_TREE& candidate,
                     std::int32_t tolerance) {
    if (shapePolygons == nullptr || shapePolygons->next != nullptr || candidate.Tree().IsEmpty()) {
        return false;
    }
    // The outline has to lie between two versions of the shape, one grown and one shrunk by twice
    // the tolerance. Testing only one side would accept outlines that are much too small or too
    // large.
    const GroupListPtr grown = OffsetCopy(shapePolygons, 2 * tolerance);
    if (!grown || grown->polys == nullptr ||
        !PolyIsInside(EDGE_TREE(*grown->polys), candidate.Tree())) {
        return false;
    }
    const GroupListPtr shrunk = OffsetCopy(shapePolygons, -2 * tolerance);
    // A shape that shrinks away to nothing passes this half of the test, and the grown one alone
    // decides.
    return AllOutlinesInside(shrunk.get(), candidate.Tree());
}

bool ShapePolygonVersusPolygon(const DC_SHAPE& shape, bool inside, const lPOLY& polygon,
                               std::int32_t x, std::int32_t y) {
    if (!BuildShapePolyCache(shape)) {
        return false;
    }
    const lPOLYGROUP* polys = ShapePolyCache().polys.get();
    if (polys == nullptr || polys->polys == nullptr) {
        return false;
    }
    // Works on a copy because the cache is shared. Only the first outline of the first group is
    // compared, so holes and further groups play no part.
    lPOLY placed(*polys->polys);
    placed.next = nullptr;
    placed.Translate({x, y});
    lPOLY other(polygon);
    other.next = nullptr;
    const EDGE_TREE shapeTree(placed);
    const EDGE_TREE polygonTree(other);
    // With inside set the question is whether the shape lies in the polygon, otherwise whether the
    // polygon lies in the shape.
    return inside ? PolyIsInside(polygonTree, shapeTree) : PolyIsInside(shapeTree, polygonTree);
}

void MakeRoundedRectShape(DC_SHAPE& shape, std::int32_t x, std::int32_t y, std::int32_t radius) {
    ChangeShapeKind(shape, kShapeRoundRect);
    shape.x = x;
    shape.y = y;
    // The radius is held to a third of the shorter side: 90 by 60 with radius 25 gets 20.
    shape.data = static_cast<std::uint32_t>(std::min(radius, std::min(x, y) / 3));
}

DC_SHAPE FitRoundedRectangle(const lPOLY& outline, std::int32_t tolerance, bool rotate) {
    // A miss returns this default shape, not the undefined kind that NoFit gives.
    const DC_SHAPE none;
    const std::int32_t t = std::max(tolerance, MilsToDbUnits(0.1));
    lPOLY copy(outline);
    copy.next = nullptr;
    SimplifyPolygon(copy, static_cast<std::uint32_t>(t));
    if (lPOLY::IsDegenerate(&copy)) {
        return none;
    }
    int straights = 0;
    int arcs = 0;
    double longest = -1;
    lPOINT direction{1, 0};
    double radii = 0;
    // Pieces of one corner arc, as a turn leaves them, count as one arc.
    std::int32_t at = 0;
    // The index comes back to 0 after the last edge. A fifth straight or arc ends the search
    // early.
    do {
        const lPOLY_EDGE edge = copy.GetEdgeMergedAndAdvance(at);
        if (edge.IsArc()) {
            ++arcs;
            radii += edge.radius;
        } else {
            ++straights;
            const double length = std::round(Distance(edge.end - edge.start));
            if (length > longest) {
                longest = length;
                direction = edge.end - edge.start;
            }
        }
        if (straights > 4 || arcs > 4) {
            return none;
        }
    } while (at != 0);
    if (straights != 4 || arcs != 4) {
        return none;
    }
    // The direction of the longest straight side, reduced by quarter turns: 135 degrees gives 45
    // and -135 gives -45.
    const double a =
        std::fmod(std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) /
                      kRadiansPerDegree,
                  90.0);
    if (a != 0) {
        if (!rotate) {
            return none;
        }
        copy.Rotate(-a);
    }
    // The mean of the four arcs, so small differences between corners are tolerated here and
    // judged by the probes below.
    const std::int32_t r = RoundToInt(radii * 0.25);
    const std::int32_t w = copy.box.maxx - copy.box.minx;
    const std::int32_t h = copy.box.maxy - copy.box.miny;
    // Corners that take up the whole shorter side leave no straight part there, which makes it
    // another kind.
    if (2 * r >= std::min(w, h)) {
        return none;
    }
    // The probes differ from the measured shape by this much. With radius 50 and a tolerance of 3,
    // a width of 200 is tested at 197 and 203.
    const std::int32_t e = std::min(r / 10, t);
    const lPOINT centre = copy.box.Centre();
    DC_SHAPE probe;
    // When the smaller probe would have no size or radius left it is skipped, and the larger one
    // alone decides.
    if (w - e > e && h - e > e && r - e > 0) {
        MakeRoundedRectShape(probe, w - e, h - e, r - e);
        if (!ShapePolygonVersusPolygon(probe, true, copy, centre.x, centre.y)) {
            return none;
        }
    }
    // The smaller probe had to lie inside the outline; now the outline has to lie inside the
    // larger one.
    MakeRoundedRectShape(probe, w + e, h + e, r + e);
    if (!ShapePolygonVersusPolygon(probe, false, copy, centre.x, centre.y)) {
        return none;
    }
    DC_SHAPE shape;
    MakeRoundedRectShape(shape, w, h, r);
    shape.rotation = a;
    return shape;
}

DC_SHAPE MakeDrawnCustomShape(const lPOLYGROUP& group) {
    CUSTOM_SHAPE_BUILDER builder(kDrawnShapeName, kCustomKindGerberX);
    AddPolygonPrimitive(builder, group, kPrimPaint, 0, 0);
    DC_SHAPE shape = NoFit();
    FinishCustomShape(builder, shape);
    return shape;
}

bool MakeDrawnShape(DC_SHAPE& shape, const lPOLYGROUP* groups, bool centre) {
    // All groups are given the same reference point, so they keep their places relative to each
    // other.
    const lPOINT reference = centre ? PolyGroupListBBox(groups).Centre() : lPOINT{0, 0};
    CUSTOM_SHAPE_BUILDER builder(kDrawnShapeName, kCustomKindGerberX);
    for (const lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        AddPolygonPrimitive(builder, *group, kPrimPaint, reference.x, reference.y);
    }
    return FinishCustomShape(builder, shape);
}

// Takes the group by value because it turns it and removes holes from it.
DC_SHAPE FitStandardShape(lPOLYGROUP group, std::int32_t tolerance, std::int32_t step,
                          bool makeCustom, bool rotate) {
    if (group.polys == nullptr || lPOLY::IsDegenerate(group.polys)) {
        return NoFit();
    }
    double angle = 0;
    if (rotate) {
        angle = PolygonOrientationAngle(*group.polys);
        group.Rotate(-angle);
    }
    const lRECT box = group.polys->box;
    const std::int32_t w = box.maxx - box.minx;
    const std::int32_t h = box.maxy - box.miny;
    const std::int32_t t = tolerance;
    // An outline thinner than the tolerance is dropped with the holes, which
    // leaves nothing to fit.
    if (std::fabs(static_cast<double>(box.minx) + box.maxx) / 2 > t ||
        std::fabs(static_cast<double>(box.miny) + box.maxy) / 2 > t || SmallerSide(box) <= t) {
        return NoFit();
    }
    // Holes no wider than the tolerance are dropped before counting, so specks do not prevent a
    // fit.
    group.RemoveHolesIf([t](const lPOLY* hole) { return SmallerSide(hole->box) <= t; });
    const lPOLY* hole = group.polys->next;
    // More than one remaining hole ends the attempt even when makeCustom is set, as does an
    // outline that is off centre or too thin.
    if (hole != nullptr && hole->next != nullptr) {
        return NoFit();
    }
    DC_SHAPE shape = NoFit();
    std::int32_t sizes[2] = {0, 0};
    double turned = 0;
    // A hole is handled first because the later branches look at the outer outline only.
    // Rectangles come before the solid kinds, as their sizes can be read straight from the
    // outline.
    if (hole != nullptr) {
        shape = FitShapeWithHole(*group.polys, *hole, w, h, t, step);
    } else if (group.polys->IsAxisRectangle()) {
        shape = MakeShape(kShapeRect, w, h);
        SetSquareOrRectangle(shape);
    } else if (rotate && group.polys->IsRectangle(sizes, &turned)) {
        shape = MakeShape(kShapeRect, sizes[0], sizes[1]);
        // The turn still left in the rectangle is in radians and is added to the angle already
        // removed.
        angle += turned / kRadiansPerDegree;
        SetSquareOrRectangle(shape);
    } else {
        shape = FitSolidKind(*group.polys, w, h, t, rotate);
    }
    // Either kind counts as no fit here.
    if (shape.kind != kShapeUndefined && shape.kind != kShapeEmpty) {
        FinishFittedShape(shape, angle, step);
        return shape;
    }
    if (!makeCustom) {
        return NoFit();
    }
    // The group is still turned upright and without its small holes at this point, so the custom
    // shape is drawn that way and then rotated by the angle. X and Y take the size of the upright
    // box.
    shape = MakeDrawnCustomShape(group);
    if (shape.kind == kShapeCustom) {
        shape.x = step != 0 ? RoundToStep(w, step) : w;
        shape.y = step != 0 ? RoundToStep(h, step) : h;
        RotateShape(shape, angle);
    }
    return shape;
}

bool RecognizeThermalShape(DC_SHAPE& shape) {
    if (shape.kind != kShapeCustom) {
        return false;
    }
    const SHAPE_PRIMITIVES primitives = GetShapeAsPrimitives(shape);
    if (primitives.list == nullptr) {
        return false;
    }
    // The spans point into the primitive list, so primitives must live as long as they are used.
    std::vector<std::span<const std::uint8_t>> records;
    // Apart from gap records, the list must be a painted circle, a scratched circle and then at
    // least one line, both circles centred on the origin.
    if (!ForEachPrimitive(ViewOf(*primitives.list),
                          [&records](std::span<const std::uint8_t> p) {
                              if (p[1] != kPrimGap) {
                                  records.push_back(p);
                              }
                              return true;
                          }) ||
        records.size() < 3 || !IsPaintOrClearCircleAtOrigin(records[0], kPrimPaint) ||
        !IsPaintOrClearCircleAtOrigin(records[1], kPrimScratch) || !IsLinePrimitive(records[2])) {
        return false;
    }
    const std::int32_t outer = PrimitiveWord(records[0], 4);
    const std::int32_t inner = PrimitiveWord(records[1], 4);
    // Without a hole smaller than the disc there is no ring to cut.
    if (inner >= outer) {
        return false;
    }
    std::vector<SPOKE> spokes;
    // One record that is not a scratched line rules out a thermal, since its effect would be lost
    // in the conversion.
    for (std::size_t i = 2; i < records.size(); ++i) {
        if (records[i][0] != kPrimScratch || !IsLinePrimitive(records[i])) {
            return false;
        }
        spokes.push_back(SpokeFrom(records[i]));
    }
    // Counted only once all spokes are gathered, because the test of each spoke depends on the
    // number of gaps.
    const std::int32_t gaps = GapCount(spokes);
    const std::int32_t mil = RoundToInt(UnitsPerMil());
    std::vector<double> directions;
    for (const SPOKE& spoke : spokes) {
        const std::int32_t width = ThermalSpokeWidth(spoke, outer, inner, gaps);
        // Widths may differ from the first spoke's by up to a mil; the thermal then takes the
        // first one's width for all cuts.
        if (gaps == 0 || width == 0 || std::abs(ExactDifference(width, spokes[0].width)) > mil) {
            return false;
        }
        const lPOINT d = spoke.farEnd - spoke.nearEnd;
        double direction =
            std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)) / kRadiansPerDegree;
        // Brought to the range from 0 to 360 so that sorting puts neighbouring spokes next to each
        // other.
        directions.push_back(direction < 0 ? direction + 360 : direction);
    }
    std::sort(directions.begin(), directions.end());
    if (!SpokesEvenlySpaced(directions, gaps)) {
        return false;
    }
    // Built apart from the caller's shape, which therefore stays unchanged when no thermal
    // results. The smallest direction becomes its angle.
    DC_SHAPE thermal;
    MakeThermalShape(thermal, {.outer = outer,
                               .inner = inner,
                               .cutWidth = spokes[0].width,
                               .angle = RoundToDecimals(directions[0], 2),
                               .cutCount = gaps});
    if (thermal.kind != kShapeThermal) {
        return false;
    }
    shape = std::move(thermal);
    return true;
}

void FitCustomShapeToStandard(DC_SHAPE& shape, std::int32_t tolerance, bool exact, bool rotate) {
    // Thermals go first because they are recognised from primitives; the polygon fit below allows
    // one hole at most and would not find them.
    if (shape.kind != kShapeCustom || RecognizeThermalShape(shape)) {
        return;
    }
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    // Separate pieces cannot be one standard shape, so the custom shape is left alone.
    if (!groups || groups->next != nullptr) {
        return;
    }
    if (!exact) {
        const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
        // Caps the tolerance for small shapes: 800 by 400 allows at most 5 units. A negative
        // extent counts as 0 before the cast, which would otherwise make it huge.
        const auto smaller =
            static_cast<std::uint32_t>(std::max(0, std::min(extent.width, extent.height)));
        tolerance =
            std::min(tolerance, static_cast<std::int32_t>(smaller / kExtentToleranceDivisor));
    }
    // Called without makeCustom, so a miss comes back undefined and the shape keeps its own
    // primitives.
    DC_SHAPE fitted = FitStandardShape(*groups, tolerance, kCustomFitStep, false, rotate);
    if (fitted.kind != kShapeUndefined) {
        shape = std::move(fitted);
    }
}

// Runs the standard fit with at most 0.05 mil of tolerance, less for small shapes, and with turned
// outlines allowed. A shape that fits no standard kind stays custom.
void ConvertCustomShapeToPolygons(DC_SHAPE& shape) {
    FitCustomShapeToStandard(shape, MilsToDbUnits(0.05), false, true);
}

} // namespace kv
