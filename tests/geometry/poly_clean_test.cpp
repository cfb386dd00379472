#include "geometry/records/protected_points.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

constexpr std::int32_t CCW = AF_CCW;

// A slice of the circle of radius 1000 about the origin: an arc from
// (1000, 0) to (866, 500) (30 degrees), a straight edge on to `far`, then
// (0, 1000) and back to the origin. The corner at (0, 1000) is always cut.
std::vector<std::int32_t> SliceTo(lPOINT far) {
    return {0, 0, M, 0, 0, 1000, CCW, 1000, 0, 866, 500, far.x, far.y, 0, 1000};
}

struct JUNCTION_CASE {
    const char* name;
    std::vector<std::int32_t> words;
    std::int32_t count;
    lPOINT gone;
    lPOINT kept;
};

} // namespace

TEST(CleanArcJunctions, RulesAndThresholds) {
    const std::vector<JUNCTION_CASE> cases = {
        // A 10-degree chord sags 3.8 below the circle: it is taken into the arc.
        {"chord with its middle 4 off", SliceTo({766, 643}), 5, {866, 500}, {766, 643}},
        {"chord with its middle 5 off", SliceTo({755, 656}), 6, {-1, -1}, {866, 500}},
        {"far end 4.5 outside", SliceTo({823, 576}), 6, {866, 500}, {823, 576}},
        {"far end 7.3 outside", SliceTo({825, 578}), 6, {-1, -1}, {866, 500}},
        // The junction (0, 1006) slides down its vertical edge onto the circle.
        {"junction 6 off the circle",
         {0, 0, M, 0, 0, 1000, CCW, 1000, 0, 0, 1006, -10, 500},
         4,
         {0, 1006},
         {0, 1000}},
        {"junction 7 off the circle",
         {0, 0, M, 0, 0, 1000, CCW, 1000, 0, 0, 1007, -10, 500},
         4,
         {0, 1000},
         {0, 1007}},
        // Two arcs of circles 2 apart that continue each other become one.
        {"arcs of nearly one circle",
         {0, 0, M, 0, 0, 1000, CCW, 1000, 0, M, 2, 1, 998, CCW, 866, 500, 500, 866, 0, 866},
         5,
         {866, 500},
         {500, 866}},
        {"arcs meeting at 32 degrees",
         {0, 0, M, 0, 0, 1000, CCW, 1000, 0, M, 600, 0, 566, CCW, 866, 500, 600, 566, 0, 866},
         6,
         {-1, -1},
         {866, 500}},
    };
    for (const JUNCTION_CASE& c : cases) {
        lPOLY poly = WordPoly(c.words);
        poly.Clean(false);
        EXPECT_EQ(poly.count, c.count) << c.name;
        EXPECT_FALSE(HasVertex(poly, c.gone)) << c.name;
        EXPECT_TRUE(HasVertex(poly, c.kept)) << c.name;
        const std::vector<std::int32_t> once = WordsOf(poly);
        EXPECT_FALSE(poly.Clean(false)) << c.name;
        EXPECT_EQ(WordsOf(poly), once) << c.name;
        EXPECT_TRUE(ProtectedPoints.empty()) << c.name;
    }
}

TEST(CleanArcJunctions, TouchPointStays) {
    // The chord's junction (866, 500) is also where a notch touches the
    // outline: with keepTouchPoints the chord is not taken into the arc.
    const std::vector<std::int32_t> words{0,   0,   M,   0,   0,   1000, CCW, 1000, 0, 866, 500,
                                          766, 643, 700, 400, 866, 500,  500, 400,  0, 1000};
    lPOLY kept = WordPoly(words);
    kept.Clean(true);
    EXPECT_TRUE(HasVertex(kept, {866, 500}));
}

TEST(CleanArcJunctions, CornerAtTheSeamOfTheWalkStays) {
    // A 100-wide trace joined to a pad's outline: the trace's bottom-left
    // corner lies where the walk wraps around, between two vertices that are
    // each nearly in line with their neighbours. Dropping both would pull the
    // trace's long side 90 units over at its foot.
    lPOLY poly =
        WordPoly({3289960, 8057546, 3290050, 8056366, 3289681, 8051672, 3288581, 8047082, 3286777,
                  8042736, 3284329, 8038725, 3284309, 8038708, 3281255, 8035125, 3280358, 8034368,
                  M,       3280390, 8034330, 50,      3,       3280340, 8034330, 3280390, 8034280,
                  3280422, 8034292, 3281318, 8035048, 3281328, 8035058, 3284374, 8038632, 3284403,
                  8038654, 3286863, 8042684, 3288679, 8047059, 3289780, 8051656, 3290150, 8056374,
                  3290060, 8057550, 3290060, 8057554, M,       3290010, 8173940, 50,      3,
                  3290060, 8173940, M,       3290010, 8173940, 50,      3,       3290010, 8173990,
                  3289960, 8173940, M,       3290010, 8057550, 50,      3,       3289960, 8057550});
    const double before = poly.SignedArea();
    poly.Clean(false);
    EXPECT_NEAR(poly.SignedArea(), before, 1e3);
}

} // namespace kv
