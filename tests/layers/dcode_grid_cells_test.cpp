/*
 * Checks the texts that a D-code record turns into for one grid row, and the rules by which
 * columns order such texts. The fixture fixes the units to mils, so that sizes built with
 * MilsToDbUnits come back as plain mil figures. The comparison cases work on finished cell texts
 * and run as a plain test without that setup.
 */
#include "board/dcodes/dcode_table.hpp"
#include "foundation/numbers/units.hpp"
#include "layers/dcodes/dcode_grid_cells.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

class DCodeGridCellsTest : public UnitsTest {
protected:
    DCodeGridCellsTest() { Use(kUnitsMil, 100); }

    static DIX_DESC Record(std::uint32_t number, const DC_SHAPE& shape) {
        DIX_DESC record;
        record.number = number;
        record.shape = shape;
        return record;
    }
};

TEST_F(DCodeGridCellsTest, UsedRowShowsEveryCountAndUnusedNone) {
    DIX_DESC used = Record(10, MakeShape(kShapeRect, MilsToDbUnits(10), MilsToDbUnits(4), 45));
    used.flashCount = 3;
    used.straightCount = 2;
    EXPECT_EQ(DCodeGridCellTexts(used),
              (DCodeGridRow{"*D10", "R", "10", "4", "2", "0", "3", " 45\xC2\xB0"}));
    // With both counts at zero the row loses its star and its count cells go blank, while the used
    // row above shows a zero count as 0.
    used.flashCount = 0;
    used.straightCount = 0;
    EXPECT_EQ(DCodeGridCellTexts(used),
              (DCodeGridRow{"D10", "R", "10", "4", "", "", "", " 45\xC2\xB0"}));
}

TEST_F(DCodeGridCellsTest, SizeAndAngleCellsByKind) {
    struct Case {
        DC_SHAPE shape;
        const char* x;
        const char* y;
        const char* angle;
    };
    // The second size is read by kind: 14 becomes D14 for a cross, 7 becomes T7 for a tool, and a
    // polygon's 2 and 5 become words. The blank and empty shapes carry 100 in both sizes, yet
    // their cells stay bare.
    const Case cases[] = {
        {MakeShape(kShapeRound, MilsToDbUnits(12.5), 0), "12.5", "0", "0\xC2\xB0"},
        {MakeShape(kShapeTarget, MilsToDbUnits(50), 3), "50", "3", "0\xC2\xB0"},
        {MakeShape(kShapeCross, MilsToDbUnits(20), 14), "20", "D14", "0\xC2\xB0"},
        {MakeShape(kShapeTool, MilsToDbUnits(30), 7), "30", "T7", "0\xC2\xB0"},
        {MakeShape(kShapePolygon, 7, 2), "7", "POIN", ""},
        {MakeShape(kShapePolygon, 7, 5), "7", "Auto", ""},
        {MakeShape(kShapeBlank, 100, 100), "", "", ""},
        {MakeShape(kShapeEmpty, 100, 100), "", "", ""},
    };
    for (const Case& c : cases) {
        const DCodeGridRow row = DCodeGridCellTexts(Record(12, c.shape));
        EXPECT_EQ(row[kGridX], c.x) << row[kGridShape];
        EXPECT_EQ(row[kGridY], c.y) << row[kGridShape];
        EXPECT_EQ(row[kGridAngle], c.angle) << row[kGridShape];
    }
}

TEST(DCodeGridCompareTest, CellsOrderByTheirColumnsRule) {
    struct Case {
        int column;
        const char* a;
        const char* b;
        int order;
    };
    // Number cells compare by value, so 9.5 precedes 10, and a blank precedes 0. The star of a
    // D-code doesn't count, Y cells such as D14 and T3 come before plain numbers, and 45.75
    // degrees equals 45.
    const Case cases[] = {
        {kGridDCode, "*D9", "D10", -1},
        {kGridDCode, "D10", "*D10", 0},
        {kGridDCode, "D10000", "D9999", 1},
        {kGridShape, "C", "R", -1},
        {kGridShape, "?", "B", -1},
        {kGridX, "9.5", "10", -1},
        {kGridX, "", "0", -1},
        {kGridX, "", "", 0},
        {kGridY, "POEX", "Auto", 1},
        {kGridY, "D14", "0.5", -1},
        {kGridY, "12", "T3", 1},
        {kGridY, "2.5", "10", -1},
        {kGridTraces, "12", "9", 1},
        {kGridArcs, "", "0", -1},
        {kGridAngle, " 45.75\xC2\xB0", " 45\xC2\xB0", 0},
        {kGridAngle, "0\xC2\xB0", " 12.5\xC2\xB0", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareDCodeGridCells(c.column, c.a, c.b), c.order)
            << c.column << " '" << c.a << "' '" << c.b << "'";
        // The swapped pair must give the opposite sign, which a sort relies on.
        EXPECT_EQ(CompareDCodeGridCells(c.column, c.b, c.a), -c.order)
            << c.column << " '" << c.b << "' '" << c.a << "'";
    }
}

} // namespace

} // namespace kv
