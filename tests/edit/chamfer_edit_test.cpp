#include "edit/traces/chamfer_edit.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace kv {
namespace {

// A corner at the origin: rail A up the y axis to (0, 1000), rail B along
// the x axis to (3000, 0), three times as long.
const END_PTS kRailA{{0, 1000}, {0, 0}};
const END_PTS kRailB{{0, 0}, {3000, 0}};

// The same corner cut by a chamfer from (0, 600) to (600, 0).
const std::vector<END_PTS> kChamfered{{{0, 1000}, {0, 600}}, {{600, 0}, {3000, 0}}};
const END_PTS kChamfer{{0, 600}, {600, 0}};

CHAMFER_POINTS Path(lPOINT farA, lPOINT p1, lPOINT p2, lPOINT farB) {
    return {farA, p1, p2, farB, std::nullopt};
}

void ExpectPath(const std::optional<CHAMFER_POINTS>& got, const CHAMFER_POINTS& want) {
    ASSERT_TRUE(got);
    EXPECT_EQ(got->farA, want.farA);
    EXPECT_EQ(got->p1, want.p1);
    EXPECT_EQ(got->p2, want.p2);
    EXPECT_EQ(got->farB, want.farB);
}

// A new chamfer cuts both rails equally far from the vertex although they
// differ in length; dragged so far that an end would leave its rail, it
// stays where both ends were last on the rails.
TEST(ChamferEditTest, ANewChamferIsSymmetricAndKeepsItsLastValidPlace) {
    const std::vector<END_PTS> traces{kRailA, kRailB};
    CHAMFER_START start =
        CHAMFER_EDIT::Start(ChamferAction::kNew, kRailB, false, traces, {100, 0}, false);
    ASSERT_NE(start.edit, nullptr) << start.refusal;
    CHAMFER_EDIT& edit = *start.edit;
    EXPECT_EQ(edit.RailA(), 0);
    EXPECT_EQ(edit.RailB(), 1);
    // Beyond the vertex there is no chamfer, and none was valid before.
    EXPECT_FALSE(edit.PointsFor({-100, -100}));
    ExpectPath(edit.PointsFor({300, 300}), Path({0, 1000}, {0, 600}, {600, 0}, {3000, 0}));
    ExpectPath(edit.PointsFor({500, 100}), Path({0, 1000}, {0, 600}, {600, 0}, {3000, 0}));
    // (800, 800) would put the chamfer's end at (0, 1600), past rail A.
    ExpectPath(edit.PointsFor({800, 800}), Path({0, 1000}, {0, 600}, {600, 0}, {3000, 0}));
}

// A trace meeting the picked one at under a degree is no rail; a pick with
// no rail at its end is refused.
TEST(ChamferEditTest, TracesMeetingUnderOneDegreeMakeNoCorner) {
    const std::vector<END_PTS> shallow{{{-1000, 10}, {0, 0}}, kRailB};
    const CHAMFER_START start =
        CHAMFER_EDIT::Start(ChamferAction::kNew, kRailB, false, shallow, {100, 0}, false);
    EXPECT_EQ(start.edit, nullptr);
    EXPECT_EQ(start.refusal, "This point does not connect two straight traces");
    // At two degrees it is a corner.
    const std::vector<END_PTS> steeper{{{-1000, 35}, {0, 0}}, kRailB};
    EXPECT_NE(
        CHAMFER_EDIT::Start(ChamferAction::kNew, kRailB, false, steeper, {100, 0}, false).edit,
        nullptr);
}

// An arc chamfer through the cursor is tangent to both rails; at the vertex
// it shrinks to nothing, both rails ending there.
TEST(ChamferEditTest, AnArcChamferIsTangentToTheRailsAndShrinksToTheVertex) {
    const std::vector<END_PTS> traces{kRailA, kRailB};
    CHAMFER_START start =
        CHAMFER_EDIT::Start(ChamferAction::kNew, kRailB, false, traces, {100, 0}, true);
    ASSERT_NE(start.edit, nullptr);
    const std::optional<CHAMFER_POINTS> arc = start.edit->PointsFor({100, 100});
    ASSERT_TRUE(arc && arc->arc);
    EXPECT_EQ(arc->p1, (lPOINT{0, 342}));
    EXPECT_EQ(arc->p2, (lPOINT{342, 0}));
    EXPECT_EQ(arc->arc->centre, (lPOINT{342, 342}));
    EXPECT_NEAR(std::hypot(100 - 342, 100 - 342), arc->arc->radius, 1.0);
    // It bulges towards the vertex.
    EXPECT_TRUE(arc->arc->InSweep({-1, -1}));
    const std::optional<CHAMFER_POINTS> shrunk = start.edit->PointsFor({0, 0});
    ExpectPath(shrunk, Path({0, 1000}, {0, 0}, {0, 0}, {3000, 0}));
    EXPECT_FALSE(shrunk->arc);
}

// An arc of a given radius at the corner touches both rails as far from the
// vertex as the radius; a radius the rails are too short for gives none.
TEST(ChamferEditTest, ARadiusArcFitsTheCornerOrNothing) {
    const std::vector<END_PTS> traces{kRailA, kRailB};
    for (const bool pickedB : {true, false}) {
        CHAMFER_START start =
            CHAMFER_EDIT::Start(ChamferAction::kNew, pickedB ? kRailB : kRailA, false, traces,
                                pickedB ? lPOINT{100, 0} : lPOINT{0, 100}, true);
        ASSERT_NE(start.edit, nullptr);
        const std::optional<CHAMFER_POINTS> arc = start.edit->RadiusArc(200);
        ASSERT_TRUE(arc && arc->arc);
        const std::vector<lPOINT> ends{arc->p1, arc->p2};
        EXPECT_TRUE(ends == (std::vector<lPOINT>{{0, 200}, {200, 0}}) ||
                    ends == (std::vector<lPOINT>{{200, 0}, {0, 200}}));
        EXPECT_EQ(arc->arc->centre, (lPOINT{200, 200}));
        EXPECT_EQ(arc->arc->radius, 200);
        EXPECT_TRUE(arc->arc->InSweep({-1, -1}));
        EXPECT_FALSE(start.edit->RadiusArc(1001));
    }
}

// An existing chamfer: dragged parallel to itself, or deleted with both
// rails extended exactly to where their lines cross; parallel rails have no
// such place.
TEST(ChamferEditTest, AnExistingChamferIsDraggedOrDeletedToTheVertex) {
    CHAMFER_START drag =
        CHAMFER_EDIT::Start(ChamferAction::kDrag, kChamfer, false, kChamfered, {300, 300}, false);
    ASSERT_NE(drag.edit, nullptr) << drag.refusal;
    ExpectPath(drag.edit->PointsFor({200, 200}), Path({0, 1000}, {0, 400}, {400, 0}, {3000, 0}));

    CHAMFER_START removal =
        CHAMFER_EDIT::Start(ChamferAction::kDelete, kChamfer, false, kChamfered, {300, 300}, false);
    ASSERT_NE(removal.edit, nullptr);
    ExpectPath(removal.edit->Deleted(), Path({0, 1000}, {0, 0}, {0, 0}, {3000, 0}));

    // A skew corner: the lines cross at (1000, 0) exactly.
    const std::vector<END_PTS> skew{{{-1000, 2000}, {0, 1000}}, {{500, 0}, {3000, 0}}};
    CHAMFER_START skewed = CHAMFER_EDIT::Start(ChamferAction::kDelete, {{0, 1000}, {500, 0}}, false,
                                               skew, {0, 0}, false);
    ASSERT_NE(skewed.edit, nullptr) << skewed.refusal;
    EXPECT_EQ(skewed.edit->Deleted().p1, (lPOINT{1000, 0}));

    const std::vector<END_PTS> parallel{{{-1000, 0}, {0, 0}}, {{100, 100}, {1100, 100}}};
    const CHAMFER_START refused = CHAMFER_EDIT::Start(ChamferAction::kDelete, {{0, 0}, {100, 100}},
                                                      false, parallel, {50, 50}, false);
    EXPECT_EQ(refused.edit, nullptr);
    EXPECT_EQ(refused.refusal, "Cannot remove - rails are parallel");
}

} // namespace
} // namespace kv
