/*
 * Feeds outline strokes through the import sink and checks the regions that the chaining builds
 * from them. The fixture defines the two outline D-codes and installs the chaining; tests then
 * draw squares, flush, and compare the boxes shown and the area stored.
 */
#include "app/shell/import_chaining.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/import_dcodes.hpp"
#include "import_sink_fixture.hpp"

#include <gmock/gmock.h>

namespace kv {

namespace {

// Outline D-codes through the real chaining: exterior 20, interior 21.
class OutlineChainingImport : public ImportSinkTest {
protected:
    OutlineChainingImport() {
        DefineOutlineDCode(20, 1);
        DefineOutlineDCode(21, 2);
        SetImportOutlineChaining(&chaining);
    }
    // The sink holds a pointer to the chaining member, so it is cleared here, before that member
    // is destroyed.
    ~OutlineChainingImport() override { SetImportOutlineChaining(nullptr); }

    static void DefineOutlineDCode(std::int32_t number, std::int32_t kind) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, MakeShape(kShapePolygon, 1, kind)));
        // The mark is what makes strokes with this D-code outlines rather than ordinary traces.
        BoardDCodes().FindDCode(number)->marks |= kDCodeOutlineMark;
    }
    static void Square(std::uint32_t dcode, std::int32_t lo, std::int32_t hi, bool closed = true) {
        SetImportDCode(dcode);
        const lPOINT corners[] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}};
        // Leaving out the fourth side keeps the end point apart from the start, which gives an
        // open outline.
        const std::size_t sides = closed ? 4 : 3;
        for (std::size_t i = 0; i < sides; ++i) {
            EXPECT_TRUE(AddImportStraight(corners[i], corners[i + 1]));
        }
    }
    static double RegionArea() {
        double area = 0;
        for (const REGION_VIEW& region : RegionsOfLayer(kUnselectedBank, 1)) {
            for (const ELEMENT_RECORD* record : region.records) {
                area += PolyGroupArea(&RegionGroup(record));
            }
        }
        return area;
    }

    ConvertOutlineChaining chaining;
};

TEST_F(OutlineChainingImport, ASquareWithAHoleBecomesOneRegion) {
    Square(20, 0, 1000);
    Square(21, 250, 750);
    // Moving to a plain D-code and flushing ends the outlines, so the results are read only after
    // both.
    SetImportDCode(10);
    FlushPendingImportElement();

    EXPECT_TRUE(Boxes().empty());
    const std::vector<REGION_VIEW> regions = Regions();
    ASSERT_EQ(regions.size(), 1U);
    EXPECT_EQ(regions[0].kind, kRegionKind);
    // The hole is subtracted: 1,000,000 - 250,000 = 750,000.
    EXPECT_NEAR(RegionArea(), 1000.0 * 1000.0 - 500.0 * 500.0, 1.0);
}

TEST_F(OutlineChainingImport, AnOpenOutlineIsNamedAndTheRestKept) {
    Square(20, 0, 1000);
    Square(20, 2000, 2500, false);
    SetImportDCode(10);
    FlushPendingImportElement();

    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_THAT(boxes[0], testing::HasSubstr("Open POEX/POIN polygon found at:\n"));
    // Only the closed square adds area; the open one is reported and leaves no region area.
    EXPECT_NEAR(RegionArea(), 1000.0 * 1000.0, 1.0);
}

} // namespace

} // namespace kv
