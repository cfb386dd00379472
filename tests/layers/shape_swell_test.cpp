/*
 * Tests enlarging and shrinking apertures by an amount, where swelling moves holes against the
 * outline and growing moves them with it. A table of cases covers the rules kind by kind; further
 * tests take very long point lists, drill tools and the editor's operation on a list of D-codes.
 * The sample tests convert the macro apertures of a real layer to custom shapes and check them
 * twice: each primitive against its own rule, and the area of the generated outline against one
 * integrated from the primitive records alone.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_swell.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "dcode_ops_fixture.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/records/poly_group.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The count has to match the records packed in the bytes. The extent is updated last because it
// depends on the primitives.
DC_SHAPE SwellCustomOf(const std::vector<std::uint8_t>& bytes, std::uint32_t count) {
    DC_SHAPE shape = MakeShape(kShapeCustom, 0, 0);
    shape.custom = std::make_unique<CUSTOM_SHAPE_DATA>();
    shape.custom->name = "swell";
    shape.custom->primitives = bytes;
    shape.custom->primitiveCount = count;
    UpdateCustomShapeExtent(shape);
    return shape;
}

// Takes its own copy and changes byte 0, the paint flag, so that a painted primitive becomes one
// that cuts away.
std::vector<std::uint8_t> SwellScratch(std::vector<std::uint8_t> primitive) {
    primitive[0] = kPrimScratch;
    return primitive;
}

// The first words of each primitive of a custom shape: type, then the sizes.
std::vector<std::vector<std::int32_t>> SwellPrimitiveSizes(const DC_SHAPE& shape) {
    std::vector<std::vector<std::int32_t>> sizes;
    ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> p) {
        // The word at 4 is the diameter of a circle or the width of a line. The word at 8 is a
        // size just for some types: for circles and lines it is the x of the centre or start
        // point.
        sizes.push_back({p[0], p[1], PrimitiveWord(p, 4), PrimitiveWord(p, 8)});
        return true;
    });
    return sizes;
}

// A regular polygon of n points about the origin.
std::vector<lPOINT> SwellRing(std::size_t n, double radius) {
    // Runs counter-clockwise from (radius, 0) and does not repeat the first point at the end.
    // Coordinates are rounded to whole units.
    std::vector<lPOINT> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        points[i] = {static_cast<std::int32_t>(std::lround(radius * std::cos(t))),
                     static_cast<std::int32_t>(std::lround(radius * std::sin(t)))};
    }
    return points;
}

DC_SHAPE SwellThermal(std::int32_t outer, std::int32_t inner, std::int32_t cut) {
    DC_SHAPE shape = MakeShape(kShapeRawThermal, outer, cut);
    shape.thermal = std::make_unique<THERMAL_BLOCK>();
    // The inner size must be in place before the shape is normalised, which turns the raw kind
    // into the thermal kind the cases expect.
    shape.thermal->inner = inner;
    EXPECT_TRUE(NormalizeThermalShape(shape));
    return shape;
}

class ShapeSwellTest : public DCodeOpsTest {
protected:
    bool Swell(DC_SHAPE& shape, std::int32_t dx, std::int32_t dy, bool grow) {
        return SwellShape(shape, {.dx = dx, .dy = dy, .grow = grow}, tools(), dcodes());
    }
};

// The shape is made by a function, so each case builds its own when it runs. The result and the
// check are independent: a swell may succeed and still have to leave the shape as it was.
struct SWELL_CASE {
    const char* name;
    std::function<DC_SHAPE()> make;
    std::int32_t dx;
    std::int32_t dy;
    bool grow;
    bool result;
    // Checks the swelled shape; null when the shape must stay as it was.
    std::function<void(const DC_SHAPE&)> check;
};

TEST_F(ShapeSwellTest, EveryKindSwellsOrGrowsByItsRule) {
    // With 10 and a hole of 4, an amount of 2 gives 12 with hole 2 when swelled and 12 with hole 6
    // when grown. A hole of 0 means none and stays 0.
    const auto round = [](std::int32_t x, std::int32_t hole) {
        return [=] { return MakeShape(kShapeRound, x, hole); };
    };
    const auto xy = [](std::int32_t x, std::int32_t y) {
        return [=](const DC_SHAPE& s) {
            EXPECT_EQ(s.x, x);
            EXPECT_EQ(s.y, y);
        };
    };
    const auto sizes = [](std::vector<std::vector<std::int32_t>> expected) {
        return [=](const DC_SHAPE& s) {
            EXPECT_EQ(s.kind, kShapeCustom);
            EXPECT_EQ(SwellPrimitiveSizes(s), expected);
        };
    };
    // A painted circle of 40 with a cut-out of 20. An amount of 4 makes the paint 44 either way,
    // while the cut-out becomes 16 when swelled and 24 when grown.
    const auto circles = [] {
        std::vector<std::uint8_t> bytes = CirclePrimitive(40, {0, 0});
        const std::vector<std::uint8_t> hole = SwellScratch(CirclePrimitive(20, {0, 0}));
        bytes.insert(bytes.end(), hole.begin(), hole.end());
        return SwellCustomOf(bytes, 2);
    };
    const auto roundRect = [] {
        DC_SHAPE s = MakeShape(kShapeRoundRect, 60, 30);
        s.data = 6;
        return s;
    };
    // Swelling by 100 adds metal on every side: outer 1000 becomes 1100, inner 600 becomes 500 and
    // the cut 200 becomes 100. Growing adds 100 to all three.
    const auto thermal = [] { return SwellThermal(1000, 600, 200); };
    const auto thermalOf = [](std::int32_t outer, std::int32_t inner, std::int32_t cut) {
        return [=](const DC_SHAPE& s) {
            EXPECT_EQ(s.kind, kShapeThermal);
            EXPECT_EQ(s.x, outer);
            EXPECT_EQ(s.thermal->inner, inner);
            EXPECT_EQ(s.y, cut);
        };
    };
    // A size may reach 0 but not pass it, so 100 - 100 works and 100 - 101 fails. A round of 100
    // with hole 40 fails at -70 because the hole would be 110 in a circle of 30. The diamond gains
    // the amount times the square root of 2, 10 * 1.414, so 200 becomes 214.
    const SWELL_CASE cases[] = {
        {"no amount", round(100, 40), 0, 0, false, true, nullptr},
        {"hole swelled", round(10, 4), 2, 2, false, true, xy(12, 2)},
        {"hole grown", round(10, 4), 2, 2, true, true, xy(12, 6)},
        {"no hole stays none", round(10, 0), 2, 2, true, true, xy(12, 0)},
        {"down to 0", round(100, 0), -100, -100, false, true, xy(0, 0)},
        {"below 0", round(100, 0), -101, -101, false, false, nullptr},
        {"hole past X", round(100, 40), -70, -70, false, false, nullptr},
        {"diamond", [] { return MakeShape(kShapeDiamond, 200, 0); }, 10, 10, false, true,
         xy(214, 0)},
        {"rectangle", [] { return MakeShape(kShapeRect, 60, 30); }, 4, 4, false, true, xy(64, 34)},
        {"rounded rectangle", roundRect, 4, 4, false, true,
         [](const DC_SHAPE& s) {
             EXPECT_EQ(s.x, 64);
             EXPECT_EQ(s.y, 34);
             // The corner radius takes half the amount, 6 + 4 / 2 = 8. In the next cases 5 / 2 is
             // cut to 2 and gives 8 again, and -20 would give -4, which is held at 0.
             EXPECT_EQ(s.data, 8U);
         }},
        {"rounded rectangle, odd amount", roundRect, 5, 5, false, true,
         [](const DC_SHAPE& s) { EXPECT_EQ(s.data, 8U); }},
        {"rounded rectangle, radius past 0", roundRect, -20, -20, false, true,
         [](const DC_SHAPE& s) { EXPECT_EQ(s.data, 0U); }},
        {"thermal swelled", thermal, 100, 100, false, true, thermalOf(1100, 500, 100)},
        {"thermal grown", thermal, 100, 100, true, true, thermalOf(1100, 700, 300)},
        {"target", [] { return MakeShape(kShapeTarget, 100, 0); }, 10, 10, false, true, nullptr},
        {"blank",
         [] {
             // A blanked shape reports success but keeps its size, as the target and the polygon
             // outline do.
             DC_SHAPE s = MakeShape(kShapeRound, 100, 0);
             ToggleShapeBlank(s);
             return s;
         },
         10, 10, false, true, nullptr},
        {"polygon outline", [] { return MakeShape(kShapePolygon, 100, 0); }, 10, 10, false, true,
         nullptr},
        {"circles swelled", circles, 4, 4, false, true, sizes({{1, 1, 44, 0}, {0, 1, 16, 0}})},
        {"circles grown", circles, 4, 4, true, true, sizes({{1, 1, 44, 0}, {0, 1, 24, 0}})},
        {"lone circle gone",
         [] {
             // 4 - 6 is below 0, so the circle drops out; with no primitive left the swell fails
             // and the shape must be untouched.
             return SwellCustomOf(CirclePrimitive(4, {0, 0}), 1);
         },
         -6, -6, false, false, nullptr},
        {"circle to size 0",
         [] {
             // Exactly 0 is still a valid size, so this circle stays in the shape.
             return SwellCustomOf(CirclePrimitive(4, {0, 0}), 1);
         },
         -4, -4, false, true, sizes({{1, 1, 0, 0}})},
        {"filler left out",
         [] {
             // The gap record counts as one of the two primitives going in, but does not come out
             // again.
             std::vector<std::uint8_t> bytes = CirclePrimitive(40, {0, 0});
             const std::uint8_t gap[8] = {kPrimPaint, kPrimGap, 8, 0, 0, 0, 0, 0};
             bytes.insert(bytes.end(), std::begin(gap), std::end(gap));
             return SwellCustomOf(bytes, 2);
         },
         4, 4, false, true, sizes({{1, 1, 44, 0}})},
        {"rectangle and lines",
         [] {
             std::vector<std::uint8_t> bytes = RectPrimitive(100, 50, {0, 0});
             AppendLine(bytes, kPrimFlatLine, 10, {0, 0}, {100, 0});
             AppendLine(bytes, kPrimRoundLine, 10, {0, 0}, {100, 0});
             AppendRing(bytes, 100, 60, {0, 0});
             return SwellCustomOf(bytes, 4);
         },
         10, 20, false, true,
         [](const DC_SHAPE& s) {
             // With dx 10 and dy 20 the rectangle takes each amount on its own axis: 110 by 70.
             // Both lines widen from 10 to 20, but the flat one also starts 5 earlier, while the
             // round one keeps its end points because its caps grow by themselves. The ring goes
             // from 100 and 60 to 110 and 50.
             EXPECT_EQ(SwellPrimitiveSizes(s),
                       (std::vector<std::vector<std::int32_t>>{
                           {1, 2, 110, 70}, {1, 3, 20, -5}, {1, 4, 20, 0}, {1, 5, 110, 50}}));
         }},
    };
    for (const SWELL_CASE& c : cases) {
        DC_SHAPE shape = c.make();
        // Copied before the swell, since Swell works on the shape in place.
        const DC_SHAPE before = shape;
        EXPECT_EQ(Swell(shape, c.dx, c.dy, c.grow), c.result) << c.name;
        if (c.check) {
            c.check(shape);
        } else {
            EXPECT_EQ(shape.kind, before.kind) << c.name;
            EXPECT_EQ(shape.x, before.x) << c.name;
            EXPECT_EQ(shape.y, before.y) << c.name;
            EXPECT_EQ(shape.data, before.data) << c.name;
            // Only custom shapes carry primitives to compare; a failed swell must not leave them
            // half changed.
            if (before.custom) {
                EXPECT_EQ(*shape.custom, *before.custom) << c.name;
            }
        }
    }
}

// Beyond the 32,767 a signed count holds and the 20,002 points older
// working copies held; every edge moves out by half the amount.
TEST_F(ShapeSwellTest, ASixtyThousandPointOutlineSwells) {
    constexpr std::size_t kPoints = 60000;
    constexpr double kRadius = 200000000;
    DC_SHAPE shape = SwellCustomOf(VertexPrimitive(SwellRing(kPoints, kRadius)), 1);
    // A header of 4 bytes and 8 bytes for each point, 480,004 in all.
    ASSERT_EQ(shape.custom->primitives.size(), 4 + 8 * kPoints);
    ASSERT_TRUE(Swell(shape, 2000, 2000, false));
    std::size_t points = 0;
    // Starts beyond any radius expected and farthest starts at 0, so the first point replaces
    // both. If no point were visited the checks below would fail.
    double nearest = kRadius * 2;
    double farthest = 0;
    ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> p) {
        EXPECT_EQ(p[1], kPrimPolygon);
        // The count is an unsigned 16-bit word at offset 2, which holds 60,000; the points follow
        // from offset 4.
        points = LoadLe16(p.data() + 2);
        for (std::size_t i = 0; i < points; ++i) {
            const lPOINT q = PrimitivePoint(p, 4 + 8 * i);
            const double r = std::hypot(q.x, q.y);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        return true;
    });
    // Some points may be merged on the way, but at least nine tenths have to survive for the ring
    // to keep its form.
    EXPECT_GT(points, kPoints * 9 / 10);
    // An amount of 2000 moves each edge out by 1000. Edges are about 21,000 units long and bow
    // less than one unit inside the circle, so the tolerance of 10 is left for rounding.
    EXPECT_NEAR(nearest, kRadius + 1000, 10);
    EXPECT_NEAR(farthest, kRadius + 1000, 10);
}

// The record's 16-bit count would wrap: such a list is not made at all.
TEST_F(ShapeSwellTest, APointListBeyondItsCountIsNotMade) {
    EXPECT_TRUE(VertexPrimitive(SwellRing(kMaxPointListPoints + 1, 1e8)).empty());
    // The largest permitted list must still be made in full, which pins the limit from both sides.
    EXPECT_EQ(VertexPrimitive(SwellRing(kMaxPointListPoints, 1e8)).size(),
              4 + 8 * kMaxPointListPoints);
}

// T1 is a plated 20-unit tool with parameters; the shape swells to 22.
class SwellToolTest : public ShapeSwellTest {
protected:
    // The tool has to be defined before the shape is made from it. In such a shape x is the
    // diameter and y the tool number, and that is what the tests read.
    SwellToolTest() {
        InitNCToolTable(tools());
        old.params.p = {1, 2, 3, 4, 5};
        old.params.units = kToolUnitsMetric;
        EXPECT_TRUE(DefineNCTool(tools(), dcodes(), old));
        MakeNShapeFromTool(old, shape);
    }
    NC_TOOL_DEF old{1, 20, kToolPlated, {}};
    DC_SHAPE shape;
};

TEST_F(SwellToolTest, ADefinedToolOfTheNewDiameterIsTakenAsItIs) {
    // Already has the wanted 22 but is a via tool, not a plated one: the diameter alone decides
    // the match.
    const NC_TOOL_DEF via{7, 22, kToolVia, {}};
    ASSERT_TRUE(DefineNCTool(tools(), dcodes(), via));
    const NC_TOOL_TABLE before = tools();
    ASSERT_TRUE(Swell(shape, 2, 2, false));
    EXPECT_EQ(shape.x, 22);
    EXPECT_EQ(shape.y, 7);
    // Neither the tool that was found nor the old one may be altered by being used.
    EXPECT_EQ(GetNCTool(tools(), 7), GetNCTool(before, 7));
    EXPECT_EQ(GetNCTool(tools(), 1), GetNCTool(before, 1));
}

TEST_F(SwellToolTest, AnUndefinedUnusedToolIsDefinedLikeTheOldOne) {
    ASSERT_TRUE(Swell(shape, 2, 2, false));
    // The old tool must not be resized, as other shapes may rely on it; the swelled shape moves to
    // another number that takes over type and parameters.
    ASSERT_NE(shape.y, 1);
    const NC_TOOL_DEF made = GetNCTool(tools(), static_cast<std::uint32_t>(shape.y));
    EXPECT_EQ(made.diameter, 22);
    EXPECT_EQ(made.type, kToolPlated);
    EXPECT_EQ(made.params, old.params);
}

TEST_F(SwellToolTest, NoToolIsDefinedWhenTheSwellFails) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::int32_t amount;
    };
    // The first case lands on 20 - 20 = 0. In the last one T2 to T255 all have diameter 30 and T1
    // has 20, so there is neither a match nor a free number. The cases share one shape and one
    // table, so what one prepares is still there for the next.
    const Case cases[] = {
        {"diameter not above 0", [] {}, -20},
        {"diameter out of range", [this] { shape.x = 999999990; }, 20},
        {"every tool defined with another diameter",
         [this] {
             for (std::uint32_t t = 2; t < 256; ++t) {
                 ASSERT_TRUE(DefineNCTool(tools(), dcodes(), {t, 30, kToolNonPlated, {}}));
             }
         },
         2},
    };
    for (const Case& c : cases) {
        c.prepare();
        const DC_SHAPE before = shape;
        // Taken after the preparation, so that just the changes made by the failing swell would
        // show.
        const NC_TOOL_TABLE tableBefore = tools();
        EXPECT_FALSE(Swell(shape, c.amount, c.amount, false)) << c.name;
        EXPECT_EQ(shape.x, before.x) << c.name;
        EXPECT_EQ(shape.y, before.y) << c.name;
        EXPECT_EQ(tools().diameter, tableBefore.diameter) << c.name;
        EXPECT_EQ(tools().type, tableBefore.type) << c.name;
    }
}

// The editor's operations: an amount of 0 does nothing; a D-code that
// cannot swell ends the pass with its message, the ones before it swelled.
TEST_F(ShapeSwellTest, SwellAndGrowOperationsReportEachOutcome) {
    Define(10, kShapeRound, 200, 40, false);
    Define(11, kShapeRound, 10, 0, false);
    Define(12, kShapeRound, 100, 0, false);
    DCODES_LIST list;
    ASSERT_TRUE(ParseDCodesList(dcodes(), list, "10-12"));
    // Empty options mean an amount of 0: no D-code is counted and the error number tells the
    // caller why.
    EXPECT_EQ(ApplyDCodeOperation(dcodes(), tools(), kDCodeSwell, list, {}).count, 0);
    EXPECT_EQ(LastErrorNumber(), kErrNullOperation);

    DCODE_OPERATION_OPTIONS options;
    options.swell = 20;
    const DCODE_OPERATION_RESULT grown =
        ApplyDCodeOperation(dcodes(), tools(), kDCodeGrow, list, options);
    EXPECT_EQ(grown.text, "3 D Codes swelled");
    // Growing by 20 takes D10 to 220 with hole 60, D11 to 30 and D12 to 120. The next pass starts
    // from these sizes.
    EXPECT_EQ(dcodes().GetDCodeShape(10)->y, 60);
    EXPECT_EQ(dcodes().GetDCodeShape(11)->x, 30);

    options.swell = -50;
    const DCODE_OPERATION_RESULT swelled =
        ApplyDCodeOperation(dcodes(), tools(), kDCodeSwell, list, options);
    // At -50 D10 becomes 170 and its hole 60 + 50 = 110. D11 would be 30 - 50 = -20 and ends the
    // pass, so D12 is not reached and keeps 120. The change to D10 is not taken back.
    EXPECT_EQ(swelled.count, 1);
    EXPECT_EQ(dcodes().GetDCodeShape(10)->x, 170);
    EXPECT_EQ(dcodes().GetDCodeShape(10)->y, 110);
    EXPECT_EQ(dcodes().GetDCodeShape(11)->x, 30);
    EXPECT_EQ(dcodes().GetDCodeShape(12)->x, 120);
    EXPECT_EQ(LastErrorNumber(), kErrOperationText);
    EXPECT_EQ(platform.BoxTexts().back(), "Error 42:\nD11: Cannot swell shape or its primitives");
    EXPECT_EQ(platform.StatusText(), "One D Code swelled");
}

// The covered length of one column of a custom shape's paint primitives,
// worked out from the records alone: circles (also the ends of round lines),
// centre rectangles, and the corners of lines and point lists.
class SWELL_COLUMN_INTEGRAL {
public:
    explicit SWELL_COLUMN_INTEGRAL(const DC_SHAPE& shape) {
        ForEachShapePrimitive(shape, [this](std::span<const std::uint8_t> p) {
            // Cut-outs are not modelled: everything is added to the union, so the class fits
            // shapes made of paint alone.
            EXPECT_EQ(p[0], kPrimPaint);
            Add(p);
            return true;
        });
    }

    // The area of the union, column by column.
    double Area(int columns) const {
        // The x range is gathered from all three lists first, because the column width depends on
        // it.
        double minx = 1e18;
        double maxx = -1e18;
        for (const DISC& d : discs_) {
            minx = std::min(minx, d.x - d.r);
            maxx = std::max(maxx, d.x + d.r);
        }
        for (const BOX& b : boxes_) {
            minx = std::min(minx, b.x0);
            maxx = std::max(maxx, b.x1);
        }
        for (const std::vector<DOT>& corners : outlines_) {
            for (const DOT& c : corners) {
                minx = std::min(minx, c.x);
                maxx = std::max(maxx, c.x);
            }
        }
        const double step = (maxx - minx) / columns;
        double area = 0;
        for (int k = 0; k < columns; ++k) {
            // Samples the middle of each column, which keeps the sum from leaning to one side
            // where the outline slopes.
            area += Covered(minx + (k + 0.5) * step) * step;
        }
        return area;
    }

private:
    struct DOT {
        double x;
        double y;
    };
    struct DISC {
        double x;
        double y;
        double r;
    };
    struct BOX {
        double x0;
        double x1;
        double y0;
        double y1;
    };
    using SPAN = std::pair<double, double>;

    void Add(std::span<const std::uint8_t> p) {
        // Reads coordinates as doubles, so halving odd sizes and squaring large values loses
        // nothing to integer arithmetic.
        const auto word = [p](std::size_t at) { return static_cast<double>(PrimitiveWord(p, at)); };
        switch (p[1]) {
        case kPrimCircle:
            discs_.push_back({word(8), word(12), word(4) / 2});
            break;
        case kPrimRect:
            boxes_.push_back({word(12) - word(4) / 2, word(12) + word(4) / 2,
                              word(16) - word(8) / 2, word(16) + word(8) / 2});
            break;
        case kPrimFlatLine:
        case kPrimRoundLine: {
            const DOT a{word(8), word(12)};
            const DOT b{word(16), word(20)};
            const double half = word(4) / 2;
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (p[1] == kPrimRoundLine) {
                discs_.push_back({a.x, a.y, half});
                discs_.push_back({b.x, b.y, half});
            }
            // The line's normal, scaled to half its width. From (0,0) to (100,0) with width 10 it
            // is (0,5), and the corners are (0,5), (100,5), (100,-5) and (0,-5). The end points
            // must differ, since the length divides.
            const DOT n{-(b.y - a.y) / length * half, (b.x - a.x) / length * half};
            outlines_.push_back({{a.x + n.x, a.y + n.y},
                                 {b.x + n.x, b.y + n.y},
                                 {b.x - n.x, b.y - n.y},
                                 {a.x - n.x, a.y - n.y}});
            break;
        }
        case kPrimPolygon:
        case kPrimPolygonAlt: {
            std::vector<DOT> corners(LoadLe16(p.data() + 2));
            for (std::size_t i = 0; i < corners.size(); ++i) {
                corners[i] = {word(4 + 8 * i), word(8 + 8 * i)};
            }
            outlines_.push_back(std::move(corners));
            break;
        }
        default:
            // A type without a model here would make the area too small, so it fails the test by
            // name.
            ADD_FAILURE() << "primitive type " << int{p[1]};
        }
    }

    double Covered(double x) const {
        std::vector<SPAN> spans;
        for (const DISC& d : discs_) {
            if (std::abs(x - d.x) < d.r) {
                // Half the chord that the column cuts from the disc.
                const double h = std::sqrt(d.r * d.r - (x - d.x) * (x - d.x));
                spans.emplace_back(d.y - h, d.y + h);
            }
        }
        for (const BOX& b : boxes_) {
            if (b.x0 < x && x < b.x1) {
                spans.emplace_back(b.y0, b.y1);
            }
        }
        for (const std::vector<DOT>& corners : outlines_) {
            std::vector<double> ys;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                const DOT a = corners[i];
                const DOT b = corners[(i + 1) % corners.size()];
                // Counting one end of an edge and not the other makes a corner lying on the column
                // count properly once, and skips vertical edges, which would divide by zero below.
                if ((a.x <= x) != (b.x <= x)) {
                    ys.push_back(a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x));
                }
            }
            std::sort(ys.begin(), ys.end());
            // Sorted crossings come in pairs of entering and leaving the outline, so each pair is
            // one covered stretch.
            for (std::size_t i = 0; i + 1 < ys.size(); i += 2) {
                spans.emplace_back(ys[i], ys[i + 1]);
            }
        }
        std::sort(spans.begin(), spans.end());
        double length = 0;
        double reach = -1e18;
        for (const auto& [lo, hi] : spans) {
            // Adds just what lies above the stretch covered so far. Spans 0-10, 5-15 and 20-25
            // give 10 + 5 + 5 = 20. Reach takes the larger value because a span may end inside an
            // earlier one.
            const double from = std::max(lo, reach);
            if (hi > from) {
                length += hi - from;
            }
            reach = std::max(reach, hi);
        }
        return length;
    }

    std::vector<DISC> discs_;
    std::vector<BOX> boxes_;
    std::vector<std::vector<DOT>> outlines_;
};

// The D-codes the file's aperture-macro comments name.
std::vector<std::int32_t> SwellMacrosOfSample(const std::string& relative) {
    // If the sample cannot be opened no line is read and the list is empty, which the caller
    // asserts against.
    std::ifstream in(SampleBoardPath(relative));
    const std::regex comment(R"(^G04:AMPARAMS\|DCode=(\d+)\|)");
    std::vector<std::int32_t> numbers;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, comment)) {
            numbers.push_back(std::stoi(m[1].str()));
        }
    }
    return numbers;
}

std::vector<std::vector<std::uint8_t>> SwellPrimitivesOf(const DC_SHAPE& shape) {
    std::vector<std::vector<std::uint8_t>> primitives;
    ForEachShapePrimitive(shape, [&](std::span<const std::uint8_t> p) {
        // Copies the bytes, because the span is just a view into the shape's own storage.
        primitives.emplace_back(p.begin(), p.end());
        return true;
    });
    return primitives;
}

// Decides whether a sample shape is shrunk or enlarged, so every type that holds a list of points
// has to be named here.
bool HasPointListPrimitive(const DC_SHAPE& shape) {
    const std::vector<std::vector<std::uint8_t>> primitives = SwellPrimitivesOf(shape);
    return std::any_of(primitives.begin(), primitives.end(), [](const auto& p) {
        return p[1] == kPrimPolygon || p[1] == kPrimPolygonAlt || p[1] == kPrimPolyList;
    });
}

// A point list's area, perimeter and the sum of tan(turn / 2) over its
// corners, repeated points counted once.
struct SWELL_OUTLINE_MEASURES {
    double area = 0;
    double perimeter = 0;
    double corners = 0;
};

SWELL_OUTLINE_MEASURES SwellOutlineMeasures(const std::vector<std::uint8_t>& p) {
    std::vector<lPOINT> points(LoadLe16(p.data() + 2));
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i] = PrimitivePoint(p, 4 + 8 * i);
    }
    // A repeated point makes an edge of length 0 whose turn reads as 0, and the corner would be
    // lost from the sum. The closing point is dropped for the same reason.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() > 1 && points.back() == points.front()) {
        points.pop_back();
    }
    SWELL_OUTLINE_MEASURES m;
    const std::size_t n = points.size();
    double turns = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const lPOINT a = points[i];
        const lPOINT b = points[(i + 1) % n];
        const lPOINT c = points[(i + 2) % n];
        m.area += (static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y) / 2;
        m.perimeter += std::hypot(b.x - a.x, b.y - a.y);
        // The signed turn from edge ab to edge bc, from their cross and dot products; a left turn
        // is positive.
        const double turn = std::atan2(static_cast<double>(b.x - a.x) * (c.y - b.y) -
                                           static_cast<double>(b.y - a.y) * (c.x - b.x),
                                       static_cast<double>(b.x - a.x) * (c.x - b.x) +
                                           static_cast<double>(b.y - a.y) * (c.y - b.y));
        turns += std::tan(turn / 2);
    }
    // Counter-clockwise measures.
    m.corners = m.area < 0 ? -turns : turns;
    // The sign is dropped only after it has told the direction of the outline for the corner sum.
    m.area = std::abs(m.area);
    return m;
}

// One primitive of the shape before and after the swell by a (paint, dx =
// dy): sizes grow by a, a line grows by a in length too, and a point list's
// edges move out by a / 2 with mitred corners.
void CheckSwelledPrimitive(const std::vector<std::uint8_t>& before,
                           const std::vector<std::uint8_t>& after, std::int32_t a) {
    // Swelling must not change a primitive's type, and the switch below reads both records by the
    // offsets of that one type.
    ASSERT_EQ(after[1], before[1]);
    const auto word = [](const std::vector<std::uint8_t>& p, std::size_t at) {
        return PrimitiveWord(p, at);
    };
    const auto length = [](const std::vector<std::uint8_t>& p) {
        const lPOINT s = PrimitivePoint(p, 8);
        const lPOINT e = PrimitivePoint(p, 16);
        return std::hypot(e.x - s.x, e.y - s.y);
    };
    switch (before[1]) {
    case kPrimCircle:
        EXPECT_EQ(word(after, 4), word(before, 4) + a);
        break;
    case kPrimRect:
        EXPECT_EQ(word(after, 4), word(before, 4) + a);
        EXPECT_EQ(word(after, 8), word(before, 8) + a);
        break;
    case kPrimFlatLine:
    case kPrimRoundLine:
        EXPECT_EQ(word(after, 4), word(before, 4) + a);
        // A flat line gains half the amount at each end. A round line keeps its end points, as its
        // caps reach out with the width. The tolerance of 2 allows for rounded end points.
        EXPECT_NEAR(length(after), length(before) + (before[1] == kPrimFlatLine ? a : 0), 2);
        break;
    default: {
        const SWELL_OUTLINE_MEASURES from = SwellOutlineMeasures(before);
        const SWELL_OUTLINE_MEASURES to = SwellOutlineMeasures(after);
        // Integer division, so an odd amount counts with its half cut to a whole unit: 5 gives 2.
        const double h = a / 2;
        // For a square of side 10 and h = 1 the area is 100, the perimeter 40 and each of the four
        // corners adds tan(45 degrees) = 1: 100 + 40 + 4 = 144, the square of 12.
        EXPECT_NEAR(to.area, from.area + from.perimeter * h + h * h * from.corners,
                    2 * to.perimeter);
    }
    }
}

class SampleSwellTest : public ShapeSwellTest {
protected:
    // Every macro D-code of the file made custom, swelled and grown by
    // 0.05 mm (shrunk where a point list could vanish): each primitive
    // changes by its rule, and the outline covers what the primitives cover.
    void CheckSwelledMacros(const std::string& file) {
        ASSERT_NE(ImportSampleGerber(file), 0);
        // An inch database has 10,000 units times the factor to the inch; a factor of 100 makes
        // 1,000,000 / 25.4, about 39,370 to the millimetre.
        const double unitsPerMm =
            MetricDatabase() ? 1000.0 * ResolutionFactor() : 10000.0 * ResolutionFactor() / 25.4;
        const std::vector<std::int32_t> macros = SwellMacrosOfSample(file);
        ASSERT_FALSE(macros.empty());
        std::string list;
        // Builds the comma-separated list the conversion takes, such as "10,11".
        for (const std::int32_t number : macros) {
            list += (list.empty() ? "" : ",") + std::to_string(number);
        }
        ASSERT_EQ(AutomationConvertDCodesToCustom(dcodes(), list), static_cast<int>(macros.size()));
        for (const std::int32_t number : macros) {
            const DC_SHAPE& shape = *dcodes().GetDCodeShape(number);
            ASSERT_EQ(shape.kind, kShapeCustom) << number;
            const double s = HasPointListPrimitive(shape) ? -0.05 : 0.05;
            // At 39,370 units to the millimetre 0.05 mm is 1968.5, rounded to 1969 whole units.
            const auto amount = static_cast<std::int32_t>(std::lround(s * unitsPerMm));
            const std::vector<std::vector<std::uint8_t>> before = SwellPrimitivesOf(shape);
            for (const bool grow : {false, true}) {
                const std::string what =
                    "D" + std::to_string(number) + (grow ? " grown" : " swelled");
                // Swells a copy, so the second pass starts from the same table shape as the first
                // and not from its result.
                DC_SHAPE swelled = shape;
                ASSERT_TRUE(Swell(swelled, amount, amount, grow)) << what;
                const std::vector<std::vector<std::uint8_t>> after = SwellPrimitivesOf(swelled);
                // Primitives are paired by index below, which needs equal counts.
                ASSERT_EQ(after.size(), before.size()) << what;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    SCOPED_TRACE(what + " primitive " + std::to_string(i));
                    CheckSwelledPrimitive(before[i], after[i], amount);
                }
                // The second opinion on the area: it reads just the swelled records and does not
                // use the outline code it is compared with.
                const double integral = SWELL_COLUMN_INTEGRAL(swelled).Area(4000);
                GroupListPtr outline;
                ShapeToPolyGroups(outline, swelled, false);
                // Two database units along an outline about 4 sqrt(area) long.
                const double tolerance = 2 * 4 * std::sqrt(integral);
                EXPECT_NEAR(PolyGroupListArea(outline.get()), integral, tolerance) << what;
            }
        }
    }
};

TEST_F(SampleSwellTest, TopPasteMacrosSwellByTheirRule) {
    // The skip has to come before the helper, whose import would otherwise fail the test where the
    // sample boards are absent.
    KV_SKIP_WITHOUT_SAMPLES();
    CheckSwelledMacros("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTP");
}

TEST_F(SampleSwellTest, TopCopperMacrosSwellByTheirRule) {
    KV_SKIP_WITHOUT_SAMPLES();
    CheckSwelledMacros("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
}

} // namespace

} // namespace kv
