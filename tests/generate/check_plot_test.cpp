#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/stencil/check_plot.hpp"
#include "geometry/records/poly_record.hpp"
#include "units_fixture.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Display units mil, 0.1 microinch per database unit.
class CheckPlotTest : public ::testing::Test {
protected:
    static std::int32_t Mil(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMil)); }

    // A w x h mil rectangle centred on (x, y) mil, appended to the list.
    static void Box(GroupListPtr& list, double x, double y, double w, double h) {
        const lRECT r{Mil(x - w / 2), Mil(y - h / 2), Mil(x + w / 2), Mil(y + h / 2)};
        AppendPolyGroupList(list, GroupListPtr(new lPOLYGROUP(lPOLY(r))));
    }
    static lPOLYGROUP Rect(double w, double h) {
        return lPOLYGROUP(lPOLY(lRECT{Mil(-w / 2), Mil(-h / 2), Mil(w / 2), Mil(h / 2)}));
    }

    // Paste and openings of the same boxes, one paste point at each centre.
    static CHECKPLOT_AREA Area(const std::vector<std::array<double, 4>>& boxes) {
        CHECKPLOT_AREA area;
        for (const auto& [x, y, w, h] : boxes) {
            Box(area.stencil, x, y, w, h);
            Box(area.paste, x, y, w, h);
            area.pastePoints.push_back({Mil(x), Mil(y)});
        }
        return area;
    }

    const DisplayUnitsScope units_{kUnitsMil, 1000};
    const CHECKPLOT_OPTIONS options_{DIM_UNITS(5, kUnitsMil), 2};
};

TEST_F(CheckPlotTest, RatiosOfAnOpeningForTheWall) {
    const SHAPE_RATIOS r = CheckPlotRatios({Mil(10), Mil(40), 'R'}, options_.thickness);
    EXPECT_DOUBLE_EQ(r.aspectRatio, 2.0);
    EXPECT_DOUBLE_EQ(r.areaRatio, 0.8);
    const SHAPE_RATIOS none = CheckPlotRatios({Mil(10), Mil(40), 'R'}, DIM_UNITS(0, kUnitsMil));
    EXPECT_EQ(none.aspectRatio, 0.0);
    EXPECT_EQ(none.areaRatio, 0.0);
}

// The first size is the one across the area's long side, unless the shape
// is long itself.
TEST_F(CheckPlotTest, ShapesAreDescribedAcrossTheArea) {
    const struct {
        double w, h;
        bool wide;
        double first, second;
    } cases[] = {
        {40, 10, true, 10, 40},
        {30, 20, true, 30, 20},
        {30, 20, false, 20, 30},
        {40, 10, false, 10, 40},
    };
    for (const auto& c : cases) {
        std::vector<SHAPE_DIMS> table;
        EXPECT_EQ(DescribeCheckPlotShape(Rect(c.w, c.h), c.wide, table), 0U);
        ASSERT_EQ(table.size(), 1U);
        EXPECT_EQ(table[0], (SHAPE_DIMS{Mil(c.first), Mil(c.second), 'R'}))
            << c.w << " x " << c.h << (c.wide ? " wide" : " tall");
    }
    // The same shape again is the same entry; an L is no standard shape.
    std::vector<SHAPE_DIMS> table;
    DescribeCheckPlotShape(Rect(30, 20), true, table);
    EXPECT_EQ(DescribeCheckPlotShape(Rect(30, 20), true, table), 0U);
    const lPOINT ell[] = {
        {0, 0},       {Mil(20), 0}, {Mil(20), Mil(5)}, {Mil(5), Mil(5)}, {Mil(5), Mil(20)},
        {0, Mil(20)}, {0, 0}};
    EXPECT_EQ(DescribeCheckPlotShape(lPOLYGROUP(lPOLY(ell, 7)), true, table), 1U);
    EXPECT_EQ(table[1].code, 'U');
}

// Four equal openings come before a larger one; a paste deposit over two
// openings of one shape gives one row; the pitch is the closest paste pair.
TEST_F(CheckPlotTest, RowsOfAnArea) {
    CHECKPLOT_AREA area = Area(
        {{0, 0, 10, 40}, {20, 0, 10, 40}, {50, 0, 10, 40}, {100, 0, 10, 40}, {150, 0, 20, 50}});
    // One more deposit over the first two openings.
    Box(area.paste, 10, 0, 30, 10);
    const std::vector<CHECKPLOT_ROW> rows = CheckPlotRows(area, "U1", options_);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].label, "U1");
    EXPECT_EQ(rows[0].pitch, "20");
    EXPECT_EQ(rows[0].stencil.shape, (SHAPE_DIMS{Mil(10), Mil(40), 'R'}));
    EXPECT_EQ(rows[0].paste.shape, rows[0].stencil.shape);
    EXPECT_EQ(rows[1].label, " ");
    EXPECT_EQ(rows[1].pitch, " ");
    EXPECT_EQ(rows[1].stencil.shape, rows[0].stencil.shape);
    EXPECT_EQ(rows[1].paste.shape, (SHAPE_DIMS{Mil(10), Mil(30), 'R'}));
    EXPECT_EQ(rows[2].stencil.shape, (SHAPE_DIMS{Mil(20), Mil(50), 'R'}));

    CHECKPLOT_AREA one = Area({{0, 0, 10, 40}});
    EXPECT_EQ(CheckPlotRows(one, "R1", options_).at(0).pitch, "0");
    CHECKPLOT_AREA apart = Area({{0, 0, 10, 40}});
    apart.paste.reset();
    Box(apart.paste, 100, 0, 10, 40);
    EXPECT_TRUE(CheckPlotRows(apart, "R1", options_).empty());
}

// An opening over a copper pad gets the pad's entry, one over none the
// empty entry; the file's fields follow the copper layer and the decimals.
TEST_F(CheckPlotTest, CopperEntriesAndTheFile) {
    CHECKPLOT_AREA area = Area({{0, 0, 10, 40}, {100, 0, 20, 20}});
    area.hasCopper = true;
    Box(area.copper, 0, 0, 12, 42);
    const std::vector<CHECKPLOT_ROW> rows = CheckPlotRows(area, "C1", options_);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].copper.shape, (SHAPE_DIMS{Mil(12), Mil(42), 'R'}));
    EXPECT_EQ(rows[1].copper.shape.first, 0);

    EXPECT_EQ(CheckPlotCsv(rows, true, 2),
              "C1, 100, 40, 10, RE, 0.8, 2, 42, 12, RE, 0.93, 2.4, 40, 10, RE, 0.8, 2, THK 5 mil\n"
              " ,  , 20, 20, SQ, 1, 4, , , , , , 20, 20, SQ, 1, 4, THK 5 mil");
    EXPECT_EQ(CheckPlotCsv({rows[0]}, false, 0),
              "C1, 100, 40, 10, RE, 1, 2, 40, 10, RE, 1, 2, THK 5 mil");
}

TEST_F(CheckPlotTest, ALabelAvoidsThePlacedOnes) {
    const lRECT area{0, 0, 100, 100};
    const lPOINT size{40, 20};
    EXPECT_EQ(PlaceCheckPlotLabel(area, size, 10, {}), (lPOINT{50, 120}));
    const std::vector<lRECT> placed{{30, 110, 70, 130}};
    EXPECT_EQ(PlaceCheckPlotLabel(area, size, 10, placed), (lPOINT{50, -20}));
    const std::vector<lRECT> all{{-100, -100, 200, 200}};
    EXPECT_EQ(PlaceCheckPlotLabel(area, size, 10, all), (lPOINT{50, 120}));
}

} // namespace
} // namespace kv
