/*
 * Covers the D-code table: records addressed by index, plus an index that leads from a D-code
 * number to its record. Adding a number takes the lowest free record, deleting frees it again, and
 * walks go by number rather than by record. The fixture's table begins with an empty D10 in record
 * 0, so the counts below include it. Record(kNoDCode) answers a record apart from the numbered
 * ones, so the result of a failed lookup can still be read.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board_fixture.hpp"

#include <set>
#include <vector>

namespace kv {

namespace {

using DCodeTableTest = BoardTest;

std::set<std::int32_t> Numbers(DCODE_TABLE& table) {
    std::set<std::int32_t> numbers;
    table.ForEachDCode(
        [&](DIX_DESC& record) { numbers.insert(static_cast<std::int32_t>(record.number)); });
    return numbers;
}

TEST_F(DCodeTableTest, StartsWithTheEmptyD10InRecordZero) {
    EXPECT_EQ(dcodes().Count(), 1);
    EXPECT_EQ(dcodes().GetDCodeIndex(10), 0u);
    EXPECT_EQ(dcodes().GetLowestDCodeNumber(), 10);
    const DC_SHAPE& shape = dcodes().Record(0).shape;
    EXPECT_EQ(shape.kind, kShapeEmpty);
    EXPECT_EQ(shape.x, 10000);
    EXPECT_EQ(dcodes().FindDCode(11), nullptr);
    EXPECT_EQ(dcodes().GetDCodeIndex(11), kNoDCode);
    EXPECT_EQ(dcodes().Record(kNoDCode).shape.kind, kShapeUndefined);
}

TEST_F(DCodeTableTest, RefusesNumbersOutsideTheRangeWithError18) {
    struct Case {
        std::int32_t number;
        bool accepted;
    };
    // 4 and 99999 are the ends of the accepted range, and 3 and 100000 lie just outside. A refused
    // number has to come last, since the check after the loop reads the last error number.
    for (const Case c :
         {Case{3, false}, Case{100000, false}, Case{4, true}, Case{99999, true}, Case{-5, false}}) {
        SCOPED_TRACE(c.number);
        const std::int32_t before = dcodes().Count();
        std::uint32_t index = 0;
        EXPECT_EQ(dcodes().FindOrAddDCode(index, c.number), c.accepted);
        EXPECT_EQ(dcodes().Count(), before + (c.accepted ? 1 : 0));
        EXPECT_EQ(TakeErrorCount(), c.accepted ? 0 : 1);
    }
    EXPECT_EQ(LastErrorNumber(), kErrInvalidDCodeNumber);
}

TEST_F(DCodeTableTest, AddingAnExistingNumberKeepsItsRecord) {
    const std::uint32_t index = dcodes().GetOrAddDCodeIndex(20);
    dcodes().Record(index).flashCount = 3;
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(20), index);
    EXPECT_EQ(dcodes().Record(index).flashCount, 3u);
}

TEST_F(DCodeTableTest, FullTableReportsError7OnceAndStaysUnchanged) {
    // D10 already fills one record, so 9999 additions, D11 to D10009, reach the limit of 10000.
    for (std::int32_t number = 11; dcodes().Count() < 10000; ++number) {
        dcodes().GetOrAddDCodeIndex(number);
    }
    EXPECT_EQ(TakeErrorCount(), 0);
    EXPECT_EQ(dcodes().FirstFreeDCodeNumber(0), 0);
    std::uint32_t index = 0;
    EXPECT_FALSE(dcodes().FindOrAddDCode(index, 50000));
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(LastErrorNumber(), kErrTooManyDCodes);
    EXPECT_EQ(dcodes().Count(), 10000);
    EXPECT_EQ(dcodes().FindDCode(50000), nullptr);
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(50001), kNoDCode);
}

TEST_F(DCodeTableTest, LowestFreeRecordIsReused) {
    const std::uint32_t d11 = dcodes().GetOrAddDCodeIndex(11);
    const std::uint32_t d12 = dcodes().GetOrAddDCodeIndex(12);
    dcodes().DeleteDCodeRecord(dcodes().Record(d11));
    dcodes().DeleteDCodeRecord(dcodes().Record(d12));
    // Both records are free, and the new number gets the lower one whatever its own value is.
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(500), d11);
    EXPECT_EQ(Numbers(dcodes()), (std::set<std::int32_t>{10, 500}));
}

TEST_F(DCodeTableTest, EveryWayOfFreeingARecordMakesItTheNextTakenWhenLowest) {
    std::vector<std::uint32_t> records;
    for (std::int32_t number = 11; number <= 14; ++number) {
        records.push_back(dcodes().GetOrAddDCodeIndex(number));
    }
    dcodes().DeleteDCodeRecord(dcodes().Record(records[2]));
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(20), records[2]);
    // An alias is outside the index.
    const std::uint32_t alias = dcodes().TakeFreeDCodeRecord(30);
    // The records up to that of D14 are in use, so the alias gets the one after it.
    EXPECT_EQ(alias, records[3] + 1);
    dcodes().FreeDCodeRecord(dcodes().Record(alias));
    dcodes().DeleteDCodeRecord(dcodes().Record(records[0]));
    EXPECT_EQ(dcodes().TakeFreeDCodeRecord(31), records[0]);
    EXPECT_EQ(dcodes().TakeFreeDCodeRecord(32), alias);
    dcodes().FreeDCodeRecord(dcodes().Record(records[0]));
    dcodes().FreeDCodeRecord(dcodes().Record(alias));
    EXPECT_EQ(dcodes().DeleteUnusedDCodesInSet({12}), 1);
    // Three records are free now, those first given to D11, D12 and the alias, and they were freed
    // in different ways. The lowest two are taken in order.
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(40), records[0]);
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(41), records[1]);
    // Clearing must also reset the search for a free record, so that D11 gets record 1 again.
    dcodes().ClearDCodeTable();
    EXPECT_EQ(dcodes().GetDCodeIndex(10), 0U);
    EXPECT_EQ(dcodes().GetOrAddDCodeIndex(11), 1U);
}

TEST_F(DCodeTableTest, RecordsStayPutAndAreFoundByTheirShapes) {
    const DCODE_TABLE& table = dcodes();
    // A record not reached yet reads as an empty shape with number 0, and the last check of this
    // test shows that its shape has no index.
    EXPECT_EQ(table.Record(9999).number, 0u);
    EXPECT_EQ(table.Record(9999).shape.kind, kShapeEmpty);
    EXPECT_EQ(table.Record(9999).shape.x, 10000);
    std::vector<const DIX_DESC*> records;
    for (std::int32_t number = 11; number <= 300; ++number) {
        // These addresses are kept while 700 more records are added, so growing the table must not
        // move a record.
        records.push_back(&dcodes().Record(dcodes().GetOrAddDCodeIndex(number)));
    }
    for (std::int32_t number = 301; number <= 1000; ++number) {
        dcodes().GetOrAddDCodeIndex(number);
    }
    for (const std::uint32_t index : {0u, 63u, 64u, 65u, 128u, 290u, 990u, kNoDCode}) {
        SCOPED_TRACE(index);
        // The lookup goes by address: the shape handed in is the one inside the record, and a
        // shape outside the table answers -1.
        EXPECT_EQ(table.IndexOfShape(&table.Record(index).shape), static_cast<std::int32_t>(index));
    }
    for (std::size_t k = 0; k < records.size(); ++k) {
        EXPECT_EQ(&dcodes().Record(static_cast<std::uint32_t>(k + 1)), records[k]);
        EXPECT_EQ(records[k]->number, k + 11);
    }
    const DC_SHAPE outside;
    EXPECT_EQ(table.IndexOfShape(&outside), -1);
    EXPECT_EQ(table.IndexOfShape(&table.Record(9999).shape), -1);
}

TEST_F(DCodeTableTest, FirstFreeNumber) {
    for (const std::int32_t number : {11, 12, 20}) {
        dcodes().GetOrAddDCodeIndex(number);
    }
    // D10 to D12 are taken, so 13 comes next; the free numbers 4 to 9 are passed over.
    EXPECT_EQ(dcodes().FirstFreeDCodeNumber(0), 13);
    EXPECT_EQ(dcodes().FirstFreeDCodeNumber(15), 15);
    EXPECT_EQ(dcodes().FirstFreeDCodeNumber(20), 21);
    // The lower neighbour is tried first. 19 is free beside 20, but beside 12 the number 11 is
    // taken, so 13 is answered.
    EXPECT_EQ(dcodes().FreeDCodeNumberNextTo(20), 19);
    EXPECT_EQ(dcodes().FreeDCodeNumberNextTo(12), 13);
}

TEST_F(DCodeTableTest, ClearLeavesOnlyTheEmptyD10) {
    dcodes().SetDCodeShape(15, MakeShape(kShapeRound, 100, 0));
    dcodes().Record(dcodes().GetDCodeIndex(10)).flashCount = 5;
    dcodes().Record(kNoDCode).arcCount = 2;
    dcodes().ClearDCodeTable();
    EXPECT_EQ(Numbers(dcodes()), std::set<std::int32_t>{10});
    EXPECT_EQ(dcodes().GetDCodeIndex(10), 0u);
    EXPECT_EQ(dcodes().Record(0).flashCount, 0u);
    EXPECT_EQ(dcodes().Record(0).shape.kind, kShapeEmpty);
    EXPECT_EQ(dcodes().Record(kNoDCode).arcCount, 0u);
}

TEST_F(DCodeTableTest, DeletionsNeverEmptyTheTable) {
    for (const std::int32_t number : {11, 30, 20}) {
        dcodes().GetOrAddDCodeIndex(number);
    }
    // An empty set would delete all four, but the highest number stays so that the table keeps one
    // D-code. D10 has no special protection.
    EXPECT_EQ(dcodes().DeleteDCodesNotInSet({}), 3);
    EXPECT_EQ(Numbers(dcodes()), std::set<std::int32_t>{30});
    const std::uint32_t last = dcodes().GetDCodeIndex(30);
    dcodes().SetDCodeShape(30, MakeShape(kShapeRound, 100, 0));
    // Deleting the last D-code answers true, yet the record keeps its number and just loses its
    // shape.
    EXPECT_TRUE(dcodes().DeleteDCodeIfUnused(last));
    EXPECT_EQ(dcodes().Record(last).number, 30u);
    EXPECT_EQ(dcodes().Record(last).shape.kind, kShapeEmpty);
}

TEST_F(DCodeTableTest, DeleteByMarkAndUnusedInSet) {
    for (const std::int32_t number : {11, 12, 13}) {
        dcodes().GetOrAddDCodeIndex(number);
    }
    dcodes().FindDCode(11)->marks = 0x21;
    dcodes().FindDCode(13)->marks = 0x20;
    dcodes().FindDCode(12)->flashCount = 1;
    // Both 0x21 and 0x20 give 0x20 under the mask 0x20, so the extra bit of D11 does not matter.
    EXPECT_EQ(dcodes().DeleteDCodesByMark(0x20, 0x20), 2);
    // D10 goes, D12 stays because of its flash, and 77 is skipped since it is not defined.
    EXPECT_EQ(dcodes().DeleteUnusedDCodesInSet({10, 12, 77}), 1);
    EXPECT_EQ(Numbers(dcodes()), std::set<std::int32_t>{12});
}

TEST_F(DCodeTableTest, IteratorsWalkInNumberOrder) {
    for (const std::int32_t number : {30, 11, 20}) {
        dcodes().GetOrAddDCodeIndex(number);
    }
    dcodes().FindDCode(20)->straightCount = 1;
    dcodes().FindDCode(30)->flashCount = 1;
    // A blank shape is left out of the walk over used D-codes even with a flash, so D20 is the one
    // found.
    dcodes().FindDCode(30)->shape.kind = kShapeBlank;
    DCODE_ITERATOR all;
    std::vector<std::uint32_t> seen;
    while (dcodes().NextDCodeRecord(all)) {
        seen.push_back(all.record->number);
    }
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{10, 11, 20, 30}));
    DCODE_ITERATOR used;
    ASSERT_TRUE(dcodes().NextUsedDCodeRecord(used));
    EXPECT_EQ(used.record->number, 20u);
    EXPECT_FALSE(dcodes().NextUsedDCodeRecord(used));
    DCODE_ITERATOR seek;
    // No D15 exists, so the walk starts at the next number above it.
    dcodes().SeekDCodeIterator(seek, 15);
    ASSERT_TRUE(dcodes().NextDCodeRecord(seek));
    EXPECT_EQ(seek.record->number, 20u);
}

TEST_F(DCodeTableTest, ReshapingAUsedDCodeAsksWarning12) {
    dcodes().SetDCodeShape(11, MakeShape(kShapeRound, 100, 0));
    dcodes().FindDCode(11)->flashCount = 1;
    platform.boxes.answers = {kv::platform::BoxAnswer::No};
    EXPECT_FALSE(dcodes().DefineDCodeAsk(11, MakeShape(kShapeRound, 200, 0)));
    EXPECT_EQ(dcodes().FindDCode(11)->shape.x, 100);
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_NE(platform.BoxTexts()[0].find("D11 is used and will be changed"), std::string::npos);
    platform.boxes.answers = {kv::platform::BoxAnswer::Yes};
    EXPECT_TRUE(dcodes().DefineDCodeAsk(11, MakeShape(kShapeRound, 200, 0)));
    EXPECT_EQ(dcodes().FindDCode(11)->shape.x, 200);
    // The shape is already the wanted one, so nothing is asked and the box count stays at 2.
    EXPECT_TRUE(dcodes().DefineDCodeAsk(11, MakeShape(kShapeRound, 200, 0)));
    EXPECT_EQ(platform.BoxTexts().size(), 2u);
}

} // namespace

} // namespace kv
