// Pairs found by outside testing against an integer Boolean library: long
// near-coincident edges, single-point touches, spans beyond 2^31 and shapes
// a few units across.
#include "clipper_oracle.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "poly_test_shapes.hpp"
#include "subtraction.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Expects x0 < x1 and y0 < y1; the corners then run in the same direction for each box.
lPOLY Box(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return PointPoly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

struct AREAS {
    // Tells how unionArea was found, and whether united is set.
    UNION_KIND kind = UNION_KIND::NoMerge;
    double unionArea = 0.0;
    double difference = 0.0;
    double intersection = 0.0;
    // Set for NewGroup alone and null for the other kinds, so callers must check the kind before
    // following it.
    GroupListPtr united;
};

// The three operations on copies; the union of a pair that does not merge
// is both operands.
AREAS Booleans(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    AREAS out;
    // These trees serve the union; the subtraction and intersection below start again from a and
    // b, untouched by points the union may add.
    GROUP_EDGE_TREES ta(a);
    GROUP_EDGE_TREES tb(b);
    UNION_RESULT u = BooleanUnionGroups(ta, tb);
    out.kind = u.kind;
    switch (u.kind) {
    case UNION_KIND::NoMerge:
        // Assumes that the operands do not overlap. If they do, the sum rule in ExpectAreasHold
        // fails by the size of the overlap.
        out.unionArea = PolyGroupArea(&a) + PolyGroupArea(&b);
        break;
    case UNION_KIND::OperandA:
        out.unionArea = PolyGroupArea(&a);
        break;
    case UNION_KIND::OperandB:
        out.unionArea = PolyGroupArea(&b);
        break;
    case UNION_KIND::NewGroup:
        out.unionArea = PolyGroupArea(u.group->group);
        // Copied because u gives up its group when this function returns.
        out.united.reset(new lPOLYGROUP(*u.group->group));
        break;
    }
    out.difference = Subtract(a, b).Area();
    out.intersection = PolyGroupListArea(IntersectGroups(a, b).get());
    return out;
}

// Areas against the identities and against the reference on chords of the
// same outlines.
void ExpectAreasHold(const lPOLYGROUP& a, const lPOLYGROUP& b, double allowance,
                     const std::string& name) {
    // The identities alone can miss an error. For two 100 by 100 boxes overlapping by half, the
    // union is 15,000 and the intersection 5,000; if both calls lost the overlap, 20,000 + 0 would
    // still match the sum of the areas. The comparison with Clipper catches that.
    const AREAS r = Booleans(a, b);
    const double areaA = PolyGroupArea(&a);
    const double areaB = PolyGroupArea(&b);
    EXPECT_NEAR(r.unionArea + r.intersection, areaA + areaB, allowance) << name;
    EXPECT_NEAR(r.difference, areaA - r.intersection, allowance) << name;
    const ClipperLib::Paths pa = ClipperPaths(a, 1.0);
    const ClipperLib::Paths pb = ClipperPaths(b, 1.0);
    EXPECT_NEAR(r.unionArea, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctUnion)), allowance)
        << name;
    EXPECT_NEAR(r.difference, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctDifference)),
                allowance)
        << name;
    EXPECT_NEAR(r.intersection, ClipperArea(ClipperResult(pa, pb, ClipperLib::ctIntersection)),
                allowance)
        << name;
}

} // namespace

TEST(PolyBooleanFaults, OperandRunningAlongTheOtherWithinAUnitIsKept) {
    struct CASE {
        const char* name;
        lPOLY a;
        lPOLY b;
        // In square units. The first B has an area of 9,950,000, so 1,000 leaves no room for
        // losing it; the board-scale B has about 5.28e11 against 1e8.
        double allowance;
    };
    const CASE cases[] = {
        {"near-parallel base", Box(0, 0, 100000, 100),
         PointPoly({{-50000, 100}, {150000, 101}, {50000, 200}}), 1e3},
        {"board scale", Box(0, 0, 60000000, 20000),
         PointPoly({{-14000000, 20000}, {74000000, 20001}, {30000000, 32000}}), 1e8},
        // The clean-up cut B's corners of 0.06 degrees 7000 units back.
        {"collinear base", Box(0, 0, 100000, 100),
         PointPoly({{-50000, 100}, {150000, 100}, {50000, 200}}), 1e3},
        // Two pieces of one pad, their arcs' centres a unit apart: B's arc
        // follows A's for most of its sweep and runs on inside A where A
        // leaves the circle along its tangent. The union once kept B's arc
        // there and lost A's corner of 73,000.
        {"arc leaving along its tangent",
         WordPoly({-2079949, 4819347, -2088508, 4819347, M,        -2086613, 4823819,
                   7874,     3,       -2088508, 4816176, M,        -2086613, 4823819,
                   7874,     3,       -2086613, 4815945, -2081045, 4818251}),
         WordPoly({-2080133, 4819347, -2088508, 4819347, M, -2086614, 4823819, 7874, 3, -2088508,
                   4816176, M, -2086614, 4823819, 7874, 3, -2086614, 4815945}),
         2e4},
    };
    for (const CASE& c : cases) {
        ExpectAreasHold(lPOLYGROUP(c.a), lPOLYGROUP(c.b), c.allowance, c.name);
    }
}

// A single shared point is no overlap. The circles have diameters 2000 and 4000 about x = 0 and x
// = 3000, so they meet at x = 1000; the box stands on the L's upper right corner.
TEST(PolyBooleanFaults, OutlinesTouchingAtOneVertexStayApart) {
    struct CASE {
        const char* name;
        lPOLY a;
        lPOLY b;
        lPOINT touch;
    };
    const CASE cases[] = {
        {"corner to corner", Box(0, 0, 1000, 1000), Box(1000, 1000, 2000, 2000), {1000, 1000}},
        {"circles touching outside", lPOLY(0, 0, 2000), lPOLY(3000, 0, 4000), {1000, 0}},
        {"box on an L's corner",
         Box(38939807, 39235858, 68939807, 69235858),
         PointPoly({{-1060193, -764142},
                    {48939807, -764142},
                    {48939807, 29235858},
                    {38939807, 29235858},
                    {38939807, 39235858},
                    {-1060193, 39235858}}),
         {38939807, 39235858}},
    };
    for (const CASE& c : cases) {
        const lPOLYGROUP a(c.a);
        const lPOLYGROUP b(c.b);
        const AREAS r = Booleans(a, b);
        EXPECT_EQ(r.kind, UNION_KIND::NoMerge) << c.name;
        EXPECT_NEAR(r.intersection, 0.0, 1.0) << c.name;
        EXPECT_NEAR(r.difference, PolyGroupArea(&a), 1.0) << c.name;

        // A copy, since the in-place union may add the touch point to its first operand even when
        // it reports NoMerge.
        lPOLYGROUP u(a);
        EXPECT_EQ(UnionTwoGroups(u, b), UNION_KIND::NoMerge) << c.name;
        EXPECT_NEAR(PolyGroupArea(&u), PolyGroupArea(&a), 1.0) << c.name;
        // The circle has to gain a vertex at (1000, 0), while for the box shapes the point is
        // already a corner.
        EXPECT_TRUE(HasVertex(*u.polys, c.touch)) << c.name;
    }
}

// The first box is 2,340,000,000 units tall and the triangle 2,180,000,000 wide, both more than
// 2,147,483,647. Differences of such coordinates do not fit 32 bits, though the coordinates
// themselves do.
TEST(PolyBooleanFaults, SpansBeyondTwoToTheThirtyOne) {
    struct CASE {
        const char* name;
        lPOLY a;
        lPOLY b;
    };
    const CASE cases[] = {
        {"boxes", Box(-1395523203, -1511603810, -865523203, 828396190),
         Box(-1435523203, 778396190, -1335523203, 928396190)},
        {"box and triangle", Box(-838300428, 859043108, 371699572, 1839043108),
         PointPoly({{-838300428, 859043108}, {411699572, 869043108}, {1341699572, 879043108}})},
    };
    for (const CASE& c : cases) {
        // The first box has an area of about 1.24e18, so this allowance is less than a billionth
        // of it.
        ExpectAreasHold(lPOLYGROUP(c.a), lPOLYGROUP(c.b), 1e9, c.name);
    }
}

// The triangle's area is 400 and the L's 1,000, so moving a single vertex by a unit already shows
// against an allowance of 1.
TEST(PolyBooleanFaults, TinyShapesTouchingAtAVertexStayValid) {
    // A triangle 30 units across left of an L, sharing one vertex.
    const lPOLYGROUP a(
        PointPoly({{-821729654, 984808067}, {-821729664, 984808087}, {-821729684, 984808047}}));
    const lPOLYGROUP b(PointPoly({{-821729654, 984808067},
                                  {-821729624, 984808067},
                                  {-821729624, 984808047},
                                  {-821729634, 984808047},
                                  {-821729634, 984808027},
                                  {-821729654, 984808027}}));
    const AREAS r = Booleans(a, b);
    EXPECT_EQ(r.kind, UNION_KIND::NoMerge);
    const SUBTRACTION d = Subtract(a, b);
    // Areas can agree although an outline crosses itself, so the pieces are checked for that
    // separately.
    for (const lPOLYGROUP* g : d.Result()) {
        EXPECT_FALSE(PolySelfIntersects(*g->polys, 1));
    }
    ExpectAreasHold(a, b, 1.0, "tiny");
}

// In the first pair the L and the box have an area of 90 each and overlap in 3 by 3 units, giving
// a union of 171. In the second the L's leg of 36 lies wholly in the box: 90 + 108 - 36 = 162. At
// this size the clean-up can easily remove a real corner.
TEST(PolyBooleanFaults, ShapesAFewUnitsAcrossUniteIntoOneOutline) {
    struct CASE {
        const char* name;
        lPOLY a;
        lPOLY b;
    };
    const CASE cases[] = {
        {"L under a box",
         PointPoly({{286, -586}, {298, -586}, {298, -580}, {292, -580}, {292, -577}, {286, -577}}),
         Box(289, -580, 295, -565)},
        {"box over an L", Box(-504, 827, -489, 833),
         PointPoly({{-504, 821}, {-492, 821}, {-492, 827}, {-498, 827}, {-498, 833}, {-504, 833}})},
        {"triangle beside a box", PointPoly({{-686, 193}, {-699, 190}, {-690, 180}}),
         Box(-689, 179, -680, 197)},
        // A's corner pokes one unit past B's edge: both its edges are cut
        // beside the corner, at different points.
        {"corner between two cuts", PointPoly({{87, -751}, {66, -754}, {79, -771}}),
         PointPoly({{81, -759}, {71, -761}, {73, -771}, {83, -769}})},
    };
    for (const CASE& c : cases) {
        const lPOLYGROUP a(c.a);
        const lPOLYGROUP b(c.b);
        const AREAS r = Booleans(a, b);
        // Needed before the next line, because united is null for the other kinds. A failure ends
        // the test with the remaining cases not run.
        ASSERT_EQ(r.kind, UNION_KIND::NewGroup) << c.name;
        ASSERT_NE(r.united->polys, nullptr) << c.name;
        EXPECT_FALSE(PolySelfIntersects(*r.united->polys, 1)) << c.name;
        const double clipper = ClipperArea(
            ClipperResult(ClipperPaths(a, 1.0), ClipperPaths(b, 1.0), ClipperLib::ctUnion));
        EXPECT_NEAR(r.unionArea, clipper, 3.0) << c.name;
    }
}

// The true union is 1500 by 1 units, thin enough to be dropped whole. The call must then throw
// instead of handing back an empty group.
TEST(PolyBooleanFaults, UnionLeavingNoOutlineIsAnEngineError) {
    // Two strips one unit wide: their union is a sliver the result drops.
    lPOLYGROUP a(Box(0, 0, 1000, 1));
    const lPOLYGROUP b(Box(500, 0, 1500, 1));
    // Taken before the call to show that the throw comes before a is overwritten.
    const lPOLYGROUP before(a);
    std::string text;
    try {
        UnionTwoGroups(a, b);
    } catch (const POLYGON_ENGINE_ERROR& e) {
        text = e.Text();
    }
    EXPECT_EQ(text, "Polygon engine internal error: no outline left in a union");
    EXPECT_EQ(WordsOf(*a.polys), WordsOf(*before.polys));
}

// Checks what the first operand holds after the call, not just the kind returned.
TEST(PolyBooleanFaults, UnionTwoGroupsTellsWhichOperandHolds) {
    struct CASE {
        const char* name;
        lPOLY a;
        lPOLY b;
        UNION_KIND kind;
        // Area of A after the call. For B holds A it is B's 10,000 and not A's former 100, so A
        // must have taken over B's shape; for NoMerge A keeps its own 100.
        double area;
    };
    const CASE cases[] = {
        {"apart", Box(0, 0, 10, 10), Box(20, 0, 30, 10), UNION_KIND::NoMerge, 100.0},
        {"A holds B", Box(0, 0, 100, 100), Box(10, 10, 20, 20), UNION_KIND::OperandA, 1e4},
        {"B holds A", Box(10, 10, 20, 20), Box(0, 0, 100, 100), UNION_KIND::OperandB, 1e4},
        {"overlap", Box(0, 0, 100, 100), Box(50, 0, 150, 100), UNION_KIND::NewGroup, 1.5e4},
    };
    for (const CASE& c : cases) {
        lPOLYGROUP a(c.a);
        const lPOLYGROUP b(c.b);
        EXPECT_EQ(UnionTwoGroups(a, b), c.kind) << c.name;
        EXPECT_NEAR(PolyGroupArea(&a), c.area, 1e-9) << c.name;
    }
}

} // namespace kv
