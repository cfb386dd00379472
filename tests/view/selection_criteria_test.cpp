/*
 * Runs criterion codes against a small board holding one named element for each case of interest,
 * and compares the names accepted. The constructor builds the elements once per test and keeps
 * their handles in a map; Accepted asks the matcher about each of them. Later tests change a layer
 * flag, a net word or a D-code shape in place and match the same handles again, so they show that
 * the matcher reads the current board.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/criterion_codes.hpp"
#include "view/selection/selection_criteria.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kv::view {

namespace {

class SelectionCriteriaTest : public SelectionBoardTest {
protected:
    SelectionCriteriaTest() {
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        dcodes().SetDCodeShape(11, MakeShape(kShapeRect, 1000, 500));
        elements["pad"] = Pad(1, {0, 0});
        // Sub-layer 2 is all that sets this pad apart from the first one.
        elements["scratch pad"] = Pad(1, {0, 0}, 2);
        elements["horizontal"] = Trace(1, {0, 0}, {100, 0});
        elements["vertical"] = Trace(1, {0, 0}, {0, -100});
        // Equal steps in x and y, here 70 and 70, make the 45-degree trace; 100 by 30 makes the
        // skew one.
        elements["45-degree"] = Trace(1, {0, 0}, {-70, 70});
        elements["skew"] = Trace(1, {0, 0}, {100, 30});
        // The arc is the only element drawn with the rectangular D11, so it alone answers to shape
        // R. The region must be opened before the element is added, and currentDbp then refers to
        // the new element.
        OpenRegion({kUnselectedBank, 1, 1}, kArc, d11);
        AddArcElement(lARC::SetCircle({0, 0}, 500));
        elements["arc"] = Board().currentDbp;
        elements["polygon"] = Square(1, {0, 0}, 100);
    }

    // The names of the fixture's elements the code accepts.
    std::string Accepted(int code) const {
        std::string names;
        for (const auto& [name, element] : elements) {
            // The false says the subject is not text, which is why the text criterion accepts
            // nothing through this helper.
            if (MatchesCriterionCode(code, {element, false})) {
                names += (names.empty() ? "" : ", ") + name;
            }
        }
        return names;
    }

    // The map iterates in name order, so Accepted lists names alphabetically, with "45-degree"
    // first. Expected strings must follow that order.
    std::map<std::string, DBP> elements;
};

// The 45-degree trace counts as orthogonal, which leaves only the skew one as non-orthogonal. The
// polygon has no D-code and so matches no shape criterion. Scratch and paint split the eight
// elements between them.
TEST_F(SelectionCriteriaTest, EachCodeAcceptsItsElements) {
    const struct {
        int code;
        const char* accepted;
    } cases[] = {
        {kCriterionAny, "45-degree, arc, horizontal, pad, polygon, scratch pad, skew, vertical"},
        {kCriterionPads, "pad, scratch pad"},
        {kCriterionTraces, "45-degree, arc, horizontal, skew, vertical"},
        {kCriterionArcs, "arc"},
        {kCriterionPolygons, "polygon"},
        {kCriterionOrthogonals, "45-degree, horizontal, vertical"},
        {kCriterionVerticals, "vertical"},
        {kCriterionHorizontals, "horizontal"},
        {kCriterion45Degree, "45-degree"},
        {kCriterionNonOrthogonals, "skew"},
        {kCriterionShapeC, "45-degree, horizontal, pad, scratch pad, skew, vertical"},
        {kCriterionShapeR, "arc"},
        {kCriterionShapeO, ""},
        {kCriterionScratchElements, "scratch pad"},
        {kCriterionPaintElements, "45-degree, arc, horizontal, pad, polygon, skew, vertical"},
        {kCriterionNone, ""},
        {kCriterionRoutingPaths, ""},
        {kCriterionComponents, ""},
        {kCriterionText, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Accepted(c.code), c.accepted) << "code " << c.code;
    }
}

// The layer flag inverts the meaning of the sub-layers: sub-layer 1 becomes scratch and sub-layer
// 2 becomes paint.
TEST_F(SelectionCriteriaTest, AScratchLayerTurnsPaintAndScratchAround) {
    SetLayerFlagBits(1, true, kLayerScratch);
    EXPECT_EQ(Accepted(kCriterionScratchElements),
              "45-degree, arc, horizontal, pad, polygon, skew, vertical");
    EXPECT_EQ(Accepted(kCriterionPaintElements), "scratch pad");
}

TEST_F(SelectionCriteriaTest, TextAndNetCriteriaReadTheSubjectAndTheNetWord) {
    // The text criterion goes by the flag in the subject, so even a pad passes when the flag is
    // true.
    EXPECT_TRUE(MatchesCriterionCode(kCriterionText, {elements["pad"], true}));
    auto* pad = static_cast<FLASH_RECORD*>(elements["pad"].element);
    EXPECT_FALSE(MatchesCriterionCode(kCriterionNetMidpoints, {elements["pad"], false}));
    // The handle points at this record, so the next match sees the new net word. 5 * 64 = 320
    // reads as a midpoint, and 321 below as an endpoint instead.
    pad->net = 5 * 64;
    EXPECT_TRUE(MatchesCriterionCode(kCriterionNetMidpoints, {elements["pad"], false}));
    EXPECT_FALSE(MatchesCriterionCode(kCriterionNetEndpoints, {elements["pad"], false}));
    pad->net = 5 * 64 + 1;
    EXPECT_TRUE(MatchesCriterionCode(kCriterionNetEndpoints, {elements["pad"], false}));
}

TEST_F(SelectionCriteriaTest, DrillCriteriaFollowTheToolTypeOfAnNShape) {
    // An N shape of tool 3.
    dcodes().SetDCodeShape(10, MakeShape(kShapeTool, 800, 3));
    // The tool type sits in the D-code's shape, so one change reaches the pad and the traces drawn
    // with D10. A via counts as plated too, but a trace with that shape is plated without being a
    // via hole.
    SetShapeToolType(*dcodes().GetDCodeShape(10), kToolVia);
    EXPECT_TRUE(MatchesCriterionCode(kCriterionViaHoles, {elements["pad"], false}));
    EXPECT_TRUE(MatchesCriterionCode(kCriterionPlatedN, {elements["pad"], false}));
    EXPECT_FALSE(MatchesCriterionCode(kCriterionViaHoles, {elements["horizontal"], false}));
    EXPECT_TRUE(MatchesCriterionCode(kCriterionPlatedN, {elements["horizontal"], false}));
    SetShapeToolType(*dcodes().GetDCodeShape(10), kToolNonPlated);
    EXPECT_TRUE(MatchesCriterionCode(kCriterionNonPlatedN, {elements["pad"], false}));
    EXPECT_FALSE(MatchesCriterionCode(kCriterionPlatedN, {elements["pad"], false}));
}

// Needs no board: the mapping depends on the code alone. A criterion that can fit several kinds of
// element, such as scratch, leaves the pick groups unnarrowed.
TEST(CriterionPickKindsTest, TheCriterionNarrowsThePickGroups) {
    EXPECT_EQ(CriterionPickKinds(kCriterionPads), kPickPads);
    EXPECT_EQ(CriterionPickKinds(kCriterionNonOrthogonals), kPickTraces);
    EXPECT_EQ(CriterionPickKinds(kCriterionInvalidPolygons), kPickAreas);
    EXPECT_EQ(CriterionPickKinds(kCriterionScratchElements), kPickAll);
}

} // namespace

} // namespace kv::view
