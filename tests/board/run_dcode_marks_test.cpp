/*
 * Checks the temporary blanking of D-codes that a run cannot use. Used codes are marked first, the
 * blanking then returns a BlankedDCodes object, and the end of that object's life gives the shapes
 * back. The test copies five shapes beforehand, looks at kinds and marks while the object lives,
 * and compares with the copies afterwards.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board_fixture.hpp"

#include <gtest/gtest.h>
#include <map>

namespace kv {
namespace {

class RunDCodeMarksTest : public BoardTest {
protected:
    // The D-code with that shape, used by one flash or one draw on layer 1.
    void Define(std::int32_t number, const DC_SHAPE& shape, std::uint8_t kind) {
        ASSERT_TRUE(dcodes().SetDCodeShape(number, shape));
        // With another kind, such as the kArc given for D13, no element is placed: the D-code is
        // defined but stays unused.
        if (kind == kFlash || kind == kStraight) {
            OpenRegion({kUnselectedBank, 1, 1}, kind, dcodes().GetDCodeIndex(number));
            kind == kFlash ? AddFlashElement({0, 0}) : AddStraightElement({{0, 0}, {100, 0}});
        }
        RecountBankTopLayers(kAllBanks);
    }
    // Dereferences the lookup at once, so the number must have been defined before.
    const DIX_DESC& D(std::int32_t number) { return *dcodes().FindDCode(number); }
};

// Used D-codes of no width or height, and non-plated tools when asked, are
// blank during the run and come back as they were, rotation and tool type
// included; unused or usable ones are left alone.
TEST_F(RunDCodeMarksTest, UnusableDCodesAreBlankForTheRunOnly) {
    DC_SHAPE nonPlated;
    MakeNShapeFromTool({7, 500, kToolNonPlated, {}}, nonPlated);
    DC_SHAPE plated;
    MakeNShapeFromTool({8, 600, kToolPlated, {}}, plated);
    Define(10, MakeShape(kShapeRound, 100, 0), kFlash);
    Define(11, MakeShape(kShapeRect, 100, 0, 30), kStraight);
    Define(12, nonPlated, kFlash);
    Define(13, MakeShape(kShapeRound, 0, 0), kArc);
    Define(14, plated, kFlash);
    std::map<std::int32_t, DC_SHAPE> before;
    for (const std::int32_t number : {10, 11, 12, 13, 14}) {
        before[number] = D(number).shape;
    }

    ASSERT_TRUE(MarkUsedDCodes(dcodes()));
    for (const auto& [number, used] : std::map<std::int32_t, bool>{
             {10, true}, {11, true}, {12, true}, {13, false}, {14, true}}) {
        EXPECT_EQ((D(number).marks & kDCodeInUseMark) != 0, used) << "D" << number;
    }
    {
        // The inner braces end this object's life before the comparison below. With the flag set,
        // D11 (no height) and D12 (non-plated) make the count 2; D13 has no size either but is not
        // in use.
        const BlankedDCodes blanked = BlankUnusableDCodes(dcodes(), true);
        EXPECT_EQ(blanked.Count(), 2U);
        for (const auto& [number, blank] : std::map<std::int32_t, bool>{
                 {10, false}, {11, true}, {12, true}, {13, false}, {14, false}}) {
            EXPECT_EQ(D(number).shape.kind == kShapeBlank, blank) << "D" << number;
            EXPECT_EQ((D(number).marks & kDCodeBlankedForRunMark) != 0, blank) << "D" << number;
        }
    }
    for (const auto& [number, shape] : before) {
        SCOPED_TRACE(number);
        EXPECT_EQ(D(number).marks & kDCodeBlankedForRunMark, 0U);
        EXPECT_EQ(D(number).shape.kind, shape.kind);
        EXPECT_EQ(D(number).shape.rotation, shape.rotation);
        EXPECT_EQ(D(number).shape.data, shape.data);
        EXPECT_TRUE(ShapesEqual(D(number).shape, shape, 0));
    }
    EXPECT_EQ(GetNCToolOfShape(D(12).shape).type, kToolNonPlated);

    // Without the flag D11 alone is blanked. This object lives to the end of the test, so D12 is
    // looked at during the blanking, not after it.
    const BlankedDCodes platedKept = BlankUnusableDCodes(dcodes(), false);
    EXPECT_EQ(platedKept.Count(), 1U) << "the non-plated tool stays without the flag";
    EXPECT_NE(D(12).shape.kind, kShapeBlank);
}

} // namespace
} // namespace kv
