/*
 * Draws a few D-codes on a test board and checks what is handed to the engines for each. Define
 * gives a D-code its shape and one element that uses it; Sent then marks the used D-codes, runs
 * the walk and collects the records by D-code number. Marking has to come before sending, since
 * the walk passes on only D-codes marked as used. The error cases read the message from the boxes
 * the test platform recorded.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "netlist/extract/handoff_records.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kv {
namespace {

class HandoffRecordsTest : public BoardTest {
protected:
    // Sets the shape first, because the region is opened with the D-code's table index, then adds
    // one element: a flash at the origin or a line of length 100. The top layers are recounted
    // last, once the element is in the bank. A failed ASSERT leaves this helper only, not the test
    // that called it.
    void Define(std::int32_t number, const DC_SHAPE& shape, std::uint8_t kind) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
        OpenRegion({kUnselectedBank, 1, 1}, kind, BoardDCodes().GetDCodeIndex(number));
        kind == kFlash ? AddFlashElement({0, 0}) : AddStraightElement({{0, 0}, {100, 0}});
        RecountBankTopLayers(kAllBanks);
    }
    DC_SHAPE Tool(std::uint32_t tool, std::uint8_t type) {
        DC_SHAPE shape;
        MakeNShapeFromTool({tool, 400, type, {}}, shape);
        return shape;
    }
    std::map<std::int32_t, CEX_DCODE_DATA> Sent(bool handOver, bool* ok = nullptr) {
        MarkUsedDCodes(BoardDCodes());
        std::map<std::int32_t, CEX_DCODE_DATA> sent;
        const bool done = SendDCodeData(
            BoardDCodes(),
            [&sent](CEX_DCODE_DATA& data) {
                // Keyed by D-code number, so a test can look a record up whatever the order of the
                // walk; returning 0 lets the walk go on to the next D-code.
                sent[data.number] = std::move(data);
                return 0;
            },
            0, handOver);
        if (ok != nullptr) {
            *ok = done;
        }
        return sent;
    }
};

// Each used D-code goes as the engines take it: no size is unusable, a rout
// tool a plated hole, a flashed shape with a point inside and its outline.
TEST_F(HandoffRecordsTest, UsedDCodesGoWithTheirUse) {
    Define(20, MakeShape(kShapeRound, 0, 0), kFlash);
    Define(21, Tool(9, kToolRout), kFlash);
    Define(22, MakeShape(kShapeSquare, 300, 0), kFlash);
    Define(23, MakeShape(kShapeRound, 100, 0), kStraight);
    Define(24, Tool(10, kToolVia), kFlash);
    // D25 gets a shape but no element, so marking finds no use of it and five of the six defined
    // D-codes are sent.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(25, MakeShape(kShapeRound, 100, 0)));
    bool ok = false;
    std::map<std::int32_t, CEX_DCODE_DATA> sent = Sent(true, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(sent.size(), 5U) << "the unused D25 is not sent";
    EXPECT_EQ(sent[20].use, DCodeUse::kNotUsable);
    EXPECT_EQ(sent[21].use, DCodeUse::kPlatedHole);
    EXPECT_EQ(sent[21].tool, 9);
    EXPECT_EQ(sent[22].use, DCodeUse::kFlashed);
    EXPECT_EQ(sent[22].width, 300);
    ASSERT_NE(sent[22].polygons, nullptr);
    // The square is 300 wide about its centre, so a probe point inside it has an x from -150 to
    // 150.
    EXPECT_LE(std::abs(sent[22].probeX), 150);
    EXPECT_EQ(sent[23].use, DCodeUse::kDrawsOnly);
    EXPECT_EQ(sent[23].polygons, nullptr);
    EXPECT_EQ(sent[24].use, DCodeUse::kViaHole);
    EXPECT_EQ(sent[24].index, static_cast<std::int32_t>(BoardDCodes().GetDCodeIndex(24)));
    EXPECT_EQ(Sent(false)[22].polygons, nullptr) << "outlines only when handed over";
}

// An unmapped shape and a tool of a type the engines do not know stop the
// walk with their errors.
TEST_F(HandoffRecordsTest, UnmappedShapesAndToolsStopTheWalk) {
    const struct {
        const char* what;
        DC_SHAPE shape;
        std::string message;
    } cases[] = {
        {"unmapped D-code", MakeShape(kShapeEmpty, 100, 0), "D Code D30 is unmapped."},
        {"tool of no type", Tool(11, kToolUndefined), "Tool T11 is unmapped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases define D30, so each runs in a job scope of its own.
        const JobScope job;
        Define(30, c.shape, kFlash);
        bool ok = true;
        Sent(false, &ok);
        EXPECT_FALSE(ok);
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_NE(platform.BoxTexts().back().find(c.message), std::string::npos)
            << platform.BoxTexts().back();
    }
}

} // namespace
} // namespace kv
