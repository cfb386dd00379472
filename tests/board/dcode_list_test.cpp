#include "board/dcode_list.hpp"
#include "board/dcode_table.hpp"
#include "board/dcode_texts.hpp"
#include "board_fixture.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/tokens.hpp"

namespace kv {

namespace {

class DCodeRowTextTest : public BoardTest {
protected:
    std::vector<std::string> Columns(const DIX_DESC& record) {
        return SplitAtText(DCodeRowText(record), "\t");
    }
};

TEST_F(DCodeRowTextTest, UsedDCodeShowsItsCounts) {
    DIX_DESC* record = dcodes().GetOrAddDCode(10);
    record->shape = MakeShape(kShapeRect, 100, 40, 45);
    record->flashCount = 3;
    record->straightCount = 2;
    record->arcCount = 1;
    const std::string fixed = FormatShapeFixedColumns(record->shape);
    const std::vector<std::string> expected{
        "*D10", "R", fixed.substr(1, 6),         fixed.substr(8), "3",
        "(1)",  "3", RotationText(record->shape)};
    EXPECT_EQ(Columns(*record), expected);
}

TEST_F(DCodeRowTextTest, UnusedDCodeHasEmptyCounts) {
    DIX_DESC* record = dcodes().GetOrAddDCode(12);
    record->shape = MakeShape(kShapeRound, 100, 0);
    const std::vector<std::string> columns = Columns(*record);
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(kDCodeListColumns));
    EXPECT_EQ(columns[0], " D12");
    EXPECT_EQ(columns[1], "C");
    EXPECT_EQ(columns[2], FormatString("%-6s", FormatLengthCompact(100)));
    EXPECT_EQ(columns[4] + columns[5] + columns[6], "");
    EXPECT_EQ(columns[7], "0\xC2\xB0");
}

TEST_F(DCodeRowTextTest, ShapesWithoutSizesHaveEmptySizeColumns) {
    DIX_DESC* record = dcodes().GetOrAddDCode(14);
    record->shape = MakeShape(kShapeBlank, 1, 1);
    record->straightCount = 1;
    EXPECT_EQ(DCodeRowText(*record), "*D14\tB\t\t\t1\t\t\t0\xC2\xB0");
}

} // namespace

} // namespace kv
