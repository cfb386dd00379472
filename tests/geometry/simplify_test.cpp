/*
 * Checks the steps that reduce a polygon's vertices within a tolerance: flat arcs turned into
 * chords, nearly straight bends merged, runs of chords replaced by arcs, and tiny edges removed.
 * The functions edit the polygon in place and report whether, or how often, they changed it, so
 * the tests look at both the result and the stored words. Most shapes are sampled from circles,
 * which gives known areas and radii to compare with. The last test applies the simplification to a
 * group with a hole.
 */
#include "geometry/polygon/simplify.hpp"
#include "poly_test_shapes.hpp"
#include "polygon_checks.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kv {

namespace {

// A clockwise block whose top is an arc over the chord (-c, 0)-(c, 0) that
// rises `rise` at its middle; the radius and half chord are a Pythagorean
// triple so that the rise is exact.
lPOLY ArchedBlock(std::int32_t radius, std::int32_t halfChord, std::int32_t rise) {
    // The circle's centre lies at y = rise - radius. For radius 200 and rise 40 that is -160, from
    // the triple 120, 160, 200; for 205 and 41 it is -164, from 123, 164, 205.
    return WordPoly({M, 0, rise - radius, radius, AF_ARC, -halfChord, 0, halfChord, 0, halfChord,
                     -300, -halfChord, -300});
}

TEST(ArcsToChordsWithin, FlatArcsBecomeChords) {
    struct Case {
        std::int32_t radius;
        std::int32_t halfChord;
        std::int32_t rise;
        std::uint32_t t;
        bool chord;
    };
    // A rise equal to t still becomes a chord: 40 passes at 40, while 41 fails at 40 and passes at
    // 41. These pairs pin the limit to one unit on either side.
    const Case cases[] = {
        {200, 120, 40, 40, true},
        {205, 123, 41, 40, false},
        {205, 123, 41, 41, true},
        {200, 120, 40, 39, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rise " << c.rise << " t " << c.t);
        lPOLY poly = ArchedBlock(c.radius, c.halfChord, c.rise);
        const std::vector<std::int32_t> before = WordsOf(poly);
        EXPECT_EQ(ArcsToChordsWithin(poly, c.t), c.chord);
        EXPECT_EQ(poly.HasArcEntry(), !c.chord);
        EXPECT_EQ((poly.flags & PF_ARCS) != 0, !c.chord);
        if (c.chord) {
            EXPECT_EQ(Vertices(poly).size(), 4U);
            EXPECT_TRUE(HasVertex(poly, {-c.halfChord, 0}));
            EXPECT_TRUE(HasVertex(poly, {c.halfChord, 0}));
        } else {
            // A refused arc must leave the polygon word for word as it was, not merely of the same
            // shape.
            EXPECT_EQ(WordsOf(poly), before);
        }
    }
}

TEST(ArcsToChordsWithin, PolygonWithoutArcsIsLeftAlone) {
    lPOLY square = SquarePoly(0, 0, 100);
    EXPECT_FALSE(ArcsToChordsWithin(square, 1000));
    EXPECT_EQ(WordsOf(square), WordsOf(SquarePoly(0, 0, 100)));
}

// Points every `step` degrees from `from` to `to` (both included) on the
// circle, rounded.
void AddArcPoints(std::vector<lPOINT>& points, lPOINT centre, double radius, double from, double to,
                  double step) {
    // The span is divided into n equal parts, so a step that does not fit is stretched or shrunk
    // and both ends are still met. The span must round to at least one step, because the loop
    // divides by n.
    const int n = static_cast<int>(std::lround(std::fabs(to - from) / step));
    for (int k = 0; k <= n; ++k) {
        const double a = (from + (to - from) * k / n) * std::numbers::pi / 180.0;
        points.push_back({centre.x + static_cast<std::int32_t>(std::lround(radius * std::cos(a))),
                          centre.y + static_cast<std::int32_t>(std::lround(radius * std::sin(a)))});
    }
}

lPOLY RegularPolygon(std::int32_t radius, int corners) {
    std::vector<lPOINT> points;
    // Stops one step short of the full turn, or the first corner would be repeated at the end.
    // With 36 corners the angles run from 0 to 350 in steps of 10.
    AddArcPoints(points, {0, 0}, radius, 0.0, 360.0 - 360.0 / corners, 360.0 / corners);
    return PointPoly(points);
}

std::int32_t ArcEntryCount(const lPOLY& poly) {
    std::int32_t n = 0;
    // The index is an offset into the words, and NextVertex gives 0 after the last vertex. The
    // test for the end comes after the count so that the last entry is included.
    for (std::int32_t index = 0;; index = poly.NextVertex(index)) {
        n += poly.IsArcEntry(index) ? 1 : 0;
        if (poly.NextVertex(index) == 0) {
            return n;
        }
    }
}

TEST(SimplifyPolygon, SmallOrAlreadySimpleShapesAreUnchanged) {
    for (lPOLY poly : {PointPoly({{0, 0}, {1000, 0}, {0, 700}}), BoxPoly(0, 0, 10, 1000)}) {
        const std::vector<std::int32_t> before = WordsOf(poly);
        EXPECT_EQ(SimplifyPolygon(poly, 5), 0U);
        EXPECT_EQ(WordsOf(poly), before);
    }
}

TEST(MergeNearlyStraightBends, OnlyLongFlatBendsMerge) {
    struct Case {
        const char* name;
        std::int32_t leg;
        std::int32_t rise;
        std::uint32_t merged;
    };
    // The rise of 3 is below the tolerance of 5 in both bent cases, so it is the angle that
    // separates them: twice atan(3/200) is 1.7 degrees, twice atan(3/100) is 3.4. The last case is
    // perfectly straight and is still kept because its legs are short.
    const Case cases[] = {
        {"legs of 200 bent 1.7 degrees", 200, 3, 1},
        {"legs of 100 bent 3.4 degrees", 100, 3, 0},
        {"legs of 15 never", 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lPOLY poly =
            PointPoly({{0, 0}, {c.leg, c.rise}, {2 * c.leg, 0}, {2 * c.leg, -500}, {0, -500}});
        EXPECT_EQ(MergeNearlyStraightBends(poly, 5), c.merged);
        EXPECT_EQ(Vertices(poly).size(), 5U - c.merged);
        EXPECT_EQ(HasVertex(poly, {c.leg, c.rise}), c.merged == 0);
    }
}

TEST(SimplifyPolygon, ChordRunsBecomeArcsOnlyWithinTheTolerance) {
    lPOLY coarse = RegularPolygon(10000, 36);
    // Each side of the 36-gon strays only about 38 units from the circle, yet a tolerance of 400
    // changes nothing. A small gap between chord and arc is thus not enough for an arc to be
    // fitted.
    EXPECT_EQ(SimplifyPolygon(coarse, 400), 0U);
    EXPECT_EQ(Vertices(coarse).size(), 36U);

    lPOLY fitted = RegularPolygon(10000, 36);
    const double area = fitted.SignedArea();
    EXPECT_GT(SimplifyPolygon(fitted, 1000), 0U);
    EXPECT_LT(fitted.count, 36);
    EXPECT_GT(ArcEntryCount(fitted), 0);
    // The area may move by no more than what lies between the 36-gon and its circle, about 1.6
    // million of 314 million.
    EXPECT_LE(std::fabs(std::fabs(fitted.SignedArea()) - std::fabs(area)),
              std::numbers::pi * 10000.0 * 10000.0 - std::fabs(area));
}

// A stadium whose caps are sampled into chords comes back with its caps as
// arcs within t of the true radius, so its area is within the chord error
// and t of radius of the true one. The chords turn by more than 2 degrees
// and by clearly more than their rounding: flatter bends are straightened
// before arcs are sought, and the fit asks one sense of turn.
TEST(SimplifyPolygon, SampledArcsAreRecovered) {
    struct Case {
        double radius;
        double step;
        std::uint32_t t;
    };
    const Case cases[] = {
        {800.0, 4.0, 15}, {2000.0, 3.0, 30}, {5000.0, 2.5, 60}, {20000.0, 2.5, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " step " << c.step);
        const auto r = static_cast<std::int32_t>(c.radius);
        std::vector<lPOINT> points;
        // The two caps follow each other counterclockwise, and the straight sides arise from
        // joining the end of one to the start of the next. For radius 800 and step 4 each cap
        // gives 46 points, 92 in all, which must come down to fewer than 20.
        AddArcPoints(points, {3000, 0}, c.radius, -90.0, 90.0, c.step);
        AddArcPoints(points, {0, 0}, c.radius, 90.0, 270.0, c.step);
        lPOLY poly = PointPoly(points);
        const double chord = 2.0 * c.radius * std::sin(c.step * std::numbers::pi / 360.0);
        const double sagitta = c.radius * (1.0 - std::cos(c.step * std::numbers::pi / 360.0));
        // Chord times sagitta is a rectangle that encloses the sliver between a chord and its arc,
        // so the sum is an upper bound. For radius 800 it is about 2,400, small beside the 75,000
        // or so that t adds below.
        const double chordError = (360.0 / c.step) * chord * sagitta;
        const double trueArea = std::numbers::pi * c.radius * c.radius + 3000.0 * 2.0 * c.radius;
        EXPECT_GT(SimplifyPolygon(poly, c.t), 0U);
        EXPECT_GT(ArcEntryCount(poly), 0);
        EXPECT_LT(poly.count, 20);
        for (std::int32_t index = 0;; index = poly.NextVertex(index)) {
            if (poly.IsArcEntry(index)) {
                // The radius is the fourth word of an arc entry, as in ArchedBlock.
                EXPECT_LE(std::abs(poly.words[index + 3] - r), static_cast<std::int32_t>(c.t));
            }
            if (poly.NextVertex(index) == 0) {
                break;
            }
        }
        EXPECT_NEAR(std::fabs(poly.SignedArea()), trueArea,
                    chordError + 2.0 * std::numbers::pi * c.radius * c.t);
    }
}

TEST(RemoveShortEdgesForConversion, TinyEdgeJoinsThePreviousOne) {
    lPOLY poly = PointPoly({{0, 0}, {1000, 0}, {1000, 996}, {997, 1000}, {0, 1000}});
    // The edge from (1000, 996) to (997, 1000) is 5 long, a 3-4-5 triangle. A limit of 6 removes
    // it by dropping its first point; a limit of 5 keeps it, so the length must be below the
    // limit.
    EXPECT_EQ(RemoveShortEdgesForConversion(poly, 6), 1U);
    EXPECT_FALSE(HasVertex(poly, {1000, 996}));
    EXPECT_TRUE(HasVertex(poly, {997, 1000}));
    lPOLY kept = PointPoly({{0, 0}, {1000, 0}, {1000, 996}, {997, 1000}, {0, 1000}});
    EXPECT_EQ(RemoveShortEdgesForConversion(kept, 5), 0U);
}

TEST(SimplifyPolyGroup, HolesAreSimplifiedAndComeBackClockwise) {
    lPOLYGROUP group(BoxPoly(-20000, -20000, 20000, 20000));
    lPOLY* hole = new lPOLY(RegularPolygon(10000, 36));
    // RegularPolygon runs counterclockwise, so the hole is turned before it joins the group. The
    // test does not delete it afterwards: it is then part of the group's chain, behind the
    // outline.
    hole->SetOrientation(1);
    group.AddHole(hole);
    EXPECT_GT(SimplifyPolyGroup(group, 1000), 0U);
    ASSERT_NE(group.polys->next, nullptr);
    EXPECT_LT(group.polys->next->count, 36);
    EXPECT_GT(ArcEntryCount(*group.polys->next), 0);
    EXPECT_EQ(group.polys->next->Orientation(), 1);
    EXPECT_EQ(group.polys->Orientation(), 0);
    ExpectWellFormed(&group, "simplified annulus");
}

} // namespace

} // namespace kv
