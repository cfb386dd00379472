#include "../board/command_board.hpp"
#include "board/routing/routing_path.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "rout/check/board_rout_check.hpp"
#include "routing_path_maker.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace kv {

namespace {

// Routing paths on layer 1 of a millimetre job, cut with a 1 mm tool 5.
class BoardRoutCheckTest : public CommandBoardTest {
protected:
    BoardRoutCheckTest() : units_(kUnitsMm, 1000) {
        DefineNCTool(tools(), dcodes(), NC_TOOL_DEF{5, Mm(1), kToolRout, {}});
    }
    static std::int32_t Mm(double mm) { return RoundToInt(mm * UnitsToDatabaseFactor(kUnitsMm)); }
    static double SquareMm(double area) { return area * Mm(1) * static_cast<double>(Mm(1)); }

    // A square of the side from the origin, clockwise, or an open path along
    // three of its sides.
    static void Square(double side, int compensation, bool open = false) {
        const std::int32_t s = Mm(side);
        REGION* region = OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 5);
        ROUTING_PATH_RECORD* record = NewPathRecord({{0, 0}, {0, s}, {s, s}, {s, 0}}, 5, open);
        SetCompensation(record->path, compensation);
        AddRecordToRegion(region, record);
    }

    // The answer, or the raised text.
    static std::string Check(int layer, double tolerance) {
        try {
            return BoardRoutIsOK(layer, tolerance);
        } catch (const QXT_EXCEPTION& raised) {
            return "raised: " + raised.GetText();
        }
    }

private:
    DisplayUnitsScope units_;
};

TEST_F(BoardRoutCheckTest, BadArgumentsFailWithoutLookingAtTheLayer) {
    for (const auto& [layer, tolerance] : std::vector<std::pair<int, double>>{
             {0, 1}, {256, 1}, {1, -1}, {1, std::numeric_limits<double>::quiet_NaN()}}) {
        EXPECT_EQ(Check(layer, tolerance), "Failed") << layer << " " << tolerance;
    }
}

TEST_F(BoardRoutCheckTest, PathsThatCannotCutOutABoardAreRaised) {
    EXPECT_EQ(Check(1, 1), "raised: No closed routing paths found");
    Square(10, kCompensationLeft, true);
    EXPECT_EQ(Check(1, 1), "raised: No closed routing paths found");
    Square(10, kCompensationNone);
    EXPECT_EQ(Check(1, 1), "raised: Uncompensated path found");
}

// Clockwise with the tool on the left cuts outside: the swept ring's hole is
// the square itself, even for a square smaller than the tool.
TEST_F(BoardRoutCheckTest, AnOutsideCutLeavesTheProgrammedEdge) {
    EXPECT_FALSE(IsOutsideCut(PathThrough({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 5, false)));
    Square(10, kCompensationLeft);
    EXPECT_EQ(Check(1, 0), "OK");
    ClearAllBanks();
    Square(0.5, kCompensationLeft);
    EXPECT_EQ(Check(1, 0), "OK");
}

// With the tool inside, each corner keeps r^2 (1 - pi/4) = 0.0537 mm^2 uncut.
TEST_F(BoardRoutCheckTest, AnInsideCutsRoundedCornersAreDifferencesAboveTheTolerance) {
    Square(10, kCompensationRight);
    EXPECT_EQ(Check(1, SquareMm(0.06)), "OK");
    const std::string raised = Check(1, SquareMm(0.05));
    EXPECT_EQ(raised.rfind("raised: Difference found at ", 0), 0U) << raised;
}

} // namespace

} // namespace kv
