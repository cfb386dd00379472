/*
 * Checks the tab-separated row written for one D-code in a list: mark and number, shape letter,
 * two sizes, three use columns and rotation. Each test fills a record of the current job's table
 * and compares the row as text, with sizes in mils.
 */
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/text/tokens.hpp"
#include "units_fixture.hpp"

namespace kv {

namespace {

// A fresh store with sizes shown in mils.
class DCodeRowTextTest : public UnitsTest {
protected:
    DCodeRowTextTest() { Use(kUnitsMil, 100); }

    DIX_DESC& Define(std::int32_t number, const DC_SHAPE& shape) {
        DIX_DESC* record = BoardDCodes().GetOrAddDCode(number);
        record->shape = shape;
        return *record;
    }

    JobScope scope;
};

TEST_F(DCodeRowTextTest, UsedDCodeShowsItsCounts) {
    DIX_DESC& record = Define(10, MakeShape(kShapeRect, MilsToDbUnits(10), MilsToDbUnits(4), 45));
    record.flashCount = 3;
    record.straightCount = 2;
    record.arcCount = 1;
    // The use columns are draws, arcs and flashes: 2 straight plus 1 arc give 3, the arcs repeat
    // as (1), and the last 3 is the flash count. Sizes are padded to six characters.
    EXPECT_EQ(SplitAtText(DCodeRowText(record), "\t"),
              (std::vector<std::string>{"*D10", "R", "10    ", "4     ", "3", "(1)", "3",
                                        " 45\xC2\xB0"}));
}

TEST_F(DCodeRowTextTest, RowsByShapeAndUse) {
    struct Case {
        DC_SHAPE shape;
        std::uint32_t draws;
        const char* row;
    };
    const Case cases[] = {
        {MakeShape(kShapeRound, MilsToDbUnits(12.5), 0), 0,
         " D12\tC\t12.5  \t0     \t\t\t\t0\xC2\xB0"},
        {MakeShape(kShapeRound, MilsToDbUnits(100), MilsToDbUnits(40)), 0,
         " D12\tC\t100   \t40    \t\t\t\t0\xC2\xB0"},
        {MakeShape(kShapeBlank, 1, 1), 1, "*D12\tB\t\t\t1\t\t\t0\xC2\xB0"},
        {MakeShape(kShapePolygon, 7, 1), 0, " D12\tF\t7     \tPOEX\t\t\t\t0\xC2\xB0"},
    };
    for (const Case& c : cases) {
        // Every case reuses D12, so the draw count is set on each pass to clear the one left by
        // the blank shape.
        DIX_DESC& record = Define(12, c.shape);
        record.straightCount = c.draws;
        EXPECT_EQ(DCodeRowText(record), c.row);
    }
}

} // namespace

} // namespace kv
