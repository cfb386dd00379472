#include "geometry/polygon/simplify.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

// A clockwise block whose top is an arc over the chord (-c, 0)-(c, 0) that
// rises `rise` at its middle; the radius and half chord are a Pythagorean
// triple so that the rise is exact.
lPOLY ArchedBlock(std::int32_t radius, std::int32_t halfChord, std::int32_t rise) {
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
            EXPECT_EQ(WordsOf(poly), before);
        }
    }
}

TEST(ArcsToChordsWithin, PolygonWithoutArcsIsLeftAlone) {
    lPOLY square = SquarePoly(0, 0, 100);
    EXPECT_FALSE(ArcsToChordsWithin(square, 1000));
    EXPECT_EQ(WordsOf(square), WordsOf(SquarePoly(0, 0, 100)));
}

} // namespace

} // namespace kv
