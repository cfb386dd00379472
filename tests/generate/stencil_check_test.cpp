#include "generate/stencil/stencil_check.hpp"
#include "geometry/records/poly_record.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

void AddBox(GroupListPtr& list, std::int32_t x0, std::int32_t y0, std::int32_t x1,
            std::int32_t y1) {
    AppendPolyGroupList(list, GroupListPtr(new lPOLYGROUP(lPOLY(lRECT{x0, y0, x1, y1}))));
}

// Pads 1000 x 500 at x = 0, 3000, 6000.
GroupListPtr Pads() {
    GroupListPtr pads;
    for (const std::int32_t x : {0, 3000, 6000}) {
        AddBox(pads, x, 0, x + 1000, 500);
    }
    return pads;
}

TEST(StencilCheckTest, CentredReducedOpeningsPass) {
    GroupListPtr openings;
    for (const std::int32_t x : {0, 3000, 6000}) {
        AddBox(openings, x + 50, 25, x + 950, 475);
    }
    const GroupListPtr pads = Pads();
    EXPECT_TRUE(FindStencilProblems(pads.get(), openings.get(), 0.0).empty());
}

TEST(StencilCheckTest, AnOpeningOffItsPadCentreIsMarkedBeyondTheAllowedOffset) {
    // The middle opening is its pad moved by 10 % of the pad's width, so it
    // hangs over the pad's right edge; the last one moved but still inside.
    GroupListPtr openings;
    AddBox(openings, 0, 0, 1000, 500);
    AddBox(openings, 3100, 0, 4100, 500);
    AddBox(openings, 6200, 100, 6800, 400);
    const GroupListPtr pads = Pads();
    EXPECT_EQ(FindStencilProblems(pads.get(), openings.get(), 0.05),
              (std::vector<lPOINT>{{3600, 250}}));
    EXPECT_TRUE(FindStencilProblems(pads.get(), openings.get(), 0.15).empty());
    EXPECT_TRUE(FindStencilProblems(pads.get(), openings.get(), 0.10).empty());
}

TEST(StencilCheckTest, StrayOpeningsAndBarePadsAreMarkedOnce) {
    GroupListPtr openings;
    AddBox(openings, 0, 0, 1000, 500);
    // Two openings on no pad sharing one box centre, and a ring, which takes
    // no part.
    AddBox(openings, 10000, 0, 11000, 500);
    AddBox(openings, 10400, 100, 10600, 400);
    GroupListPtr ring;
    AddBox(ring, 3000, 0, 4000, 500);
    ring->AddHole(new lPOLY(lRECT{3200, 100, 3800, 400}));
    AppendPolyGroupList(openings, std::move(ring));
    const GroupListPtr pads = Pads();
    // The stray openings first, then the pads without an opening.
    EXPECT_EQ(FindStencilProblems(pads.get(), openings.get(), 0.05),
              (std::vector<lPOINT>{{10500, 250}, {3500, 250}, {6500, 250}}));
}

TEST(StencilCheckTest, AnOpeningAcrossTwoPads) {
    GroupListPtr pads;
    AddBox(pads, 0, 0, 1000, 500);
    AddBox(pads, 1000, 0, 2000, 500);
    GroupListPtr openings;
    AddBox(openings, 500, 100, 1500, 400);
    // It bridges the pads, lying in neither.
    EXPECT_EQ(FindStencilProblems(pads.get(), openings.get(), 0.05),
              (std::vector<lPOINT>{{1000, 250}}));
    // Nothing to compare on an empty side.
    EXPECT_TRUE(FindStencilProblems(pads.get(), nullptr, 0.05).empty());
}

} // namespace
} // namespace kv
