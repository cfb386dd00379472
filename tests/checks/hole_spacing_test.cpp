#include "checks/engine/hole_spacing.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// 10,000 units a millimetre.
constexpr std::int32_t kTenthMm = 1000;

std::vector<std::string> Violations(const std::vector<DRILL_HOLE>& holes,
                                    const HOLE_SPACING_LIMITS& limits) {
    std::vector<std::string> texts;
    for (const END_PTS& s : FindHoleSpacingViolations(holes, limits)) {
        texts.push_back(std::to_string(s.start.x) + "," + std::to_string(s.start.y) + " " +
                        std::to_string(s.end.x) + "," + std::to_string(s.end.y));
    }
    return texts;
}

TEST(HoleSpacing, PairsCloserThanTheirLimit) {
    struct CASE {
        const char* name;
        std::vector<DRILL_HOLE> holes;
        HOLE_SPACING_LIMITS limits;
        std::vector<std::string> segments;
    };
    // 1.0 and 0.5 mm holes 0.95 mm apart: 0.2 mm rim to rim.
    const std::vector<DRILL_HOLE> pair = {{{0, 0}, 10 * kTenthMm}, {{9500, 0}, 5 * kTenthMm}};
    const CASE cases[] = {
        {"below the large diameter the small-hole limit applies", pair, {1500, 2500, 15000}, {}},
        {"at the large diameter the large-hole limit applies, rim to rim",
         pair,
         {1500, 2500, 8000},
         {"5000,0 7000,0"}},
        {"exactly at the limit", {{{0, 0}, 1000}, {{0, 2500}, 1000}}, {1500, 1500, 15000}, {}},
        {"one unit inside the limit",
         {{{0, 0}, 1000}, {{0, 2499}, 1000}},
         {1500, 1500, 15000},
         {"0,500 0,1999"}},
        {"overlapping holes: centre to centre",
         {{{0, 0}, 1000}, {{500, 0}, 1000}},
         {1500, 1500, 15000},
         {"0,0 500,0"}},
        {"one centre twice: a zero-length segment",
         {{{300, 300}, 1000}, {{300, 300}, 800}},
         {1500, 1500, 15000},
         {"300,300 300,300"}},
        {"three in a row: each gap once, not the outer pair",
         {{{0, 0}, 1000}, {{2000, 0}, 1000}, {{4000, 0}, 1000}},
         {1500, 1500, 15000},
         {"2500,0 3500,0", "500,0 1500,0"}},
        {"holes far larger than the large diameter are still compared",
         {{{0, 0}, 40000}, {{40500, 0}, 40000}},
         {1000, 1000, 15000},
         {"20000,0 20500,0"}},
        {"no holes", {}, {1500, 1500, 15000}, {}},
    };
    for (const CASE& c : cases) {
        std::vector<std::string> found = Violations(c.holes, c.limits);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.segments) << c.name;
    }
}

} // namespace

} // namespace kv
