/*
 * Runs D-code lookups for an import against a table that a transcoding can redirect. Setting a
 * number leaves the number and the resolved index in the table and the index in the board's
 * current element; a rejected number leaves the current number alone. Outline queries take a
 * number and combine its record's mark with its shape.
 */
#include "board/dcodes/import_dcodes.hpp"
#include "board_fixture.hpp"

namespace kv {

namespace {

class ImportDCodesTest : public BoardTest {
protected:
    // The transcoding is reached through a function and not owned by the fixture, so an alias
    // added by one test must be dropped here.
    ~ImportDCodesTest() override { ImportTranscoding().groups.clear(); }
};

TEST_F(ImportDCodesTest, ANumberIsFoundOrAddedAndResolvedThroughTheTranscoding) {
    ASSERT_TRUE(dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 100, 0)));
    const std::uint32_t d10 = dcodes().GetDCodeIndex(10);
    dcodes().Record(d10).flashCount = 1;
    const std::uint32_t alias = AddAliasRecord(ImportTranscoding(), d10);
    ASSERT_NE(alias, kNoDCode);

    EXPECT_TRUE(SetImportDCodeIndex(10));
    EXPECT_EQ(dcodes().currentNumber, 10U);
    // The number stays 10 while the index is the alias, not d10.
    EXPECT_EQ(dcodes().currentIndex, alias);
    EXPECT_EQ(scope.board().currentElement.dcode, alias);
    EXPECT_EQ(FindImportDCode(10), &dcodes().Record(alias));

    // Number 12 has no record yet, so this call adds one; without an alias it resolves to its own
    // index.
    EXPECT_TRUE(SetImportDCodeIndex(12));
    EXPECT_EQ(dcodes().currentIndex, dcodes().GetDCodeIndex(12));
    EXPECT_EQ(TakeErrorCount(), 0);
}

TEST_F(ImportDCodesTest, AnInvalidNumberReportsError18AndChangesNothing) {
    // A valid number goes first, so that the check for 10 below can tell an untouched state from
    // an overwritten one.
    ASSERT_TRUE(SetImportDCodeIndex(10));
    EXPECT_FALSE(SetImportDCodeIndex(100000));
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidDCodeNumber);
    EXPECT_EQ(dcodes().currentNumber, 10U);
    EXPECT_EQ(FindImportDCode(100000), nullptr);
}

TEST_F(ImportDCodesTest, OutlineFlagsAndKinds) {
    ASSERT_TRUE(dcodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 1)));
    ASSERT_TRUE(dcodes().SetDCodeShape(21, MakeShape(kShapePolygon, 1, kInteriorOutline)));
    ASSERT_TRUE(dcodes().SetDCodeShape(22, MakeShape(kShapePolygon, 1, kInteriorOutline)));
    // D22 keeps its interior shape but gets no mark, which is why both answers for it are false.
    dcodes().FindDCode(20)->marks |= kDCodeOutlineMark;
    dcodes().FindDCode(21)->marks |= kDCodeOutlineMark;
    struct Case {
        std::int32_t number;
        bool outline;
        bool interior;
    };
    for (const Case c : {Case{0, false, false}, Case{20, true, false}, Case{21, true, true},
                         Case{22, false, false}, Case{30, false, false}}) {
        EXPECT_EQ(IsOutlineDCode(c.number), c.outline) << c.number;
        EXPECT_EQ(IsInteriorOutlineDCode(c.number), c.interior) << c.number;
    }
    EXPECT_EQ(ImportDCodeFlags(30), 0U);
}

} // namespace

} // namespace kv
