/*
 * Checks the DXF import by building small drawings as text, reading them into a job and comparing
 * what lands on the board layers. The helpers at the top write group code and value pairs for
 * sections, lines, blocks and inserts; the fixture's Read passes the text to the reader and keeps
 * the message boxes it raised. Tests that read more than once into layer 1 clear the database in
 * between, unless the data left there is what they test. The last tests go further out: one runs
 * the import in a process of its own, one takes sample files through the general import entry
 * point.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "boarddump_run.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/records/poly_group.hpp"
#include "gerber_fixture.hpp"
#include "io/dxf/dxf_import.hpp"
#include "io/dxf/dxf_text_codes.hpp"
#include "io/options/option_setting_texts.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "layer_content.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kv::dxf_import_test {
namespace {

// One millimetre in the job's 1 nm units. The sample drawings test switches to 10 nm units, so it
// must not use this constant and has its own inch and micrometre factors.
constexpr std::int32_t kMm = 1000000;

// Orders segments by start point, then end point. The reader's writing order is not part of what
// is tested, so both the found and the expected lists are sorted with this before they are
// compared. A segment and its reverse count as different.
bool SegmentLess(const END_PTS& a, const END_PTS& b) {
    return std::tie(a.start.x, a.start.y, a.end.x, a.end.y) <
           std::tie(b.start.x, b.start.y, b.end.x, b.end.y);
}

// Group code and value pairs as DXF lines.
std::string Pairs(std::initializer_list<std::pair<int, std::string>> pairs) {
    std::string text;
    for (const auto& [code, value] : pairs) {
        // Each pair takes exactly two lines, the code and then the value. The tests that expect a
        // line number in an error message depend on this count.
        text += std::to_string(code) + "\n" + value + "\n";
    }
    return text;
}

// A drawing of the header variables, blocks and entities given.
std::string Drawing(const std::string& header, const std::string& entities,
                    const std::string& blocks = {}) {
    // The HEADER section is written even when the header text is empty, which adds six lines
    // before whatever follows. Changing this shifts the line numbers expected in the error
    // messages.
    std::string text = Pairs({{0, "SECTION"}, {2, "HEADER"}}) + header + Pairs({{0, "ENDSEC"}});
    // The blocks go ahead of the entities, so a block is defined before the INSERT that uses it.
    // Without blocks the whole section is left out.
    if (!blocks.empty()) {
        text += Pairs({{0, "SECTION"}, {2, "BLOCKS"}}) + blocks + Pairs({{0, "ENDSEC"}});
    }
    return text + Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + entities +
           Pairs({{0, "ENDSEC"}, {0, "EOF"}});
}

// Unit code 4 of $INSUNITS is millimetres. Drawings without this header name no unit, so the units
// in the read options decide their size.
const std::string kMillimetres = Pairs({{9, "$INSUNITS"}, {70, "4"}});

std::string Line(const std::string& layer, double x1, double y1, double x2, double y2,
                 const std::string& extra = {}) {
    // The extra pairs stand between the layer and the coordinates, still inside this entity.
    // Coordinates are written with the six decimals of std::to_string, so 1e7 becomes
    // 10000000.000000 and not an exponent.
    return Pairs({{0, "LINE"}, {8, layer}}) + extra +
           Pairs({{10, std::to_string(x1)},
                  {20, std::to_string(y1)},
                  {11, std::to_string(x2)},
                  {21, std::to_string(y2)}});
}

// A closed or open two-vertex LWPOLYLINE of bulges 1 (a round loop).
std::string Loop(bool closed, double width) {
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. The vertices
    // (0, 0) and (1, 0) with two such bulges make a circle of diameter 1 around (0.5, 0). When the
    // polyline is open the second bulge has no segment to bend and one half circle is left.
    return Pairs({{0, "LWPOLYLINE"},
                  {8, "P"},
                  {90, "2"},
                  {70, closed ? "1" : "0"},
                  {43, std::to_string(width)},
                  {10, "0"},
                  {20, "0"},
                  {42, "1"},
                  {10, "1"},
                  {20, "0"},
                  {42, "1"}});
}

std::string Block(const std::string& name, const std::string& layer, const std::string& body) {
    std::string head = Pairs({{0, "BLOCK"}});
    // An empty layer name leaves group 8 out altogether instead of writing an empty value. The
    // tests need this to tell a block with a layer of its own from one without.
    if (!layer.empty()) {
        head += Pairs({{8, layer}});
    }
    // The base point is (0, 0), so the block's coordinates reach the insert point without a shift.
    return head + Pairs({{2, name}, {70, "0"}, {10, "0"}, {20, "0"}}) + body +
           Pairs({{0, "ENDBLK"}});
}

std::string Insert(const std::string& name, const std::string& layer, double x, double y,
                   const std::string& extra = {}) {
    std::string text = Pairs({{0, "INSERT"}});
    // As in Block, an empty name means no group 8, and the layer must then come from the block.
    if (!layer.empty()) {
        text += Pairs({{8, layer}});
    }
    // Scale, rotation and array pairs come last through the extra text; without them the insert is
    // a single plain copy.
    return text + Pairs({{2, name}, {10, std::to_string(x)}, {20, std::to_string(y)}}) + extra;
}

// A metric job of 1 nm units with the real DXF reader.
class DxfImportTest : public GerberReaderTest {
protected:
    bool Read(const std::string& text, DXF_READ_OPTIONS options = {}) {
        // The name given here is the one that the expected error texts quote, as in "Error in
        // drawing.dxf line #16".
        const bool ok = ReadDxfText(text, "drawing.dxf", options);
        // The boxes are replaced on each read, also after a failed one, so a test sees only the
        // messages of its latest Read.
        boxes = TakeBoxes();
        return ok;
    }

    // Texts of the message boxes shown during the last Read, in the order they are taken from the
    // fixture.
    std::vector<std::string> boxes;
};

TEST_F(DxfImportTest, UnitsWidthsAndLayers) {
    // Group 39 is the width of its own entity only; layer colour 3 is board
    // colour 10; the DXF layers take board layers from the base layer on.
    const std::string layerTable = Pairs({{0, "SECTION"},
                                          {2, "TABLES"},
                                          {0, "TABLE"},
                                          {2, "LAYER"},
                                          {0, "LAYER"},
                                          {2, "B"},
                                          {70, "0"},
                                          {62, "3"},
                                          {0, "ENDTAB"},
                                          {0, "ENDSEC"}});
    // Two lines on "A", the first with a width and the second without, then one on "B". The second
    // line would come out 10000 units wide if the width of the first were carried over.
    std::string text = Drawing(kMillimetres, Line("A", 0, 0, 1, 0, Pairs({{39, "0.01"}})) +
                                                 Line("A", 0, 1, 1, 1) + Line("B", 0, 2, 2, 2));
    // The table is spliced in between the header and the entities, because Drawing has no
    // parameter for it. The search text includes the section's opening pair, so the insertion
    // falls on a pair boundary.
    text.insert(text.find("0\nSECTION\n2\nENTITIES"), layerTable);
    // "B" is met first, in the layer table.
    ASSERT_TRUE(Read(text, {.units = 0, .factor = 2, .baseLayer = 3}));
    // With base layer 3, "B" takes 3 because the table names it first, and "A" takes 4 although
    // its lines come first among the entities.
    const LAYER_CONTENT a = Content(4);
    ASSERT_EQ(a.draws.size(), 2U);
    EXPECT_EQ(a.selected, 1) << "the zero-width draw";
    EXPECT_EQ(LayerDesc(4).name, "A");
    EXPECT_EQ(LayerDesc(3).name, "B");
    EXPECT_EQ(LayerDesc(3).color, 10);
    // Millimetres from the file, the user's inch and factor unused.
    const std::vector<std::pair<END_PTS, std::int32_t>> widths{
        {{{0, 0}, {kMm, 0}}, 10000},
    };
    // Width 0.01 mm is 10000 units. The draw is searched for, so the test does not depend on the
    // order of the two draws.
    EXPECT_NE(std::find(a.draws.begin(), a.draws.end(), widths[0]), a.draws.end());
    EXPECT_EQ(Content(3).draws.front().first.end, (lPOINT{2 * kMm, 2 * kMm}));

    // With the override the user's unit holds: inch times 2.
    ClearDatabase(true, false);
    // One drawing unit is now 2 inches, or 50.8 mm, which is 50800000 units. The expected value
    // multiplies before it divides, and 508000000 still fits 32 bits. The default options start at
    // layer 1.
    ASSERT_TRUE(Read(Drawing(kMillimetres, Line("A", 0, 0, 1, 0)),
                     {.units = 0, .factor = 2, .overrideFileUnits = true}));
    EXPECT_EQ(Content(1).draws.front().first.end, (lPOINT{2 * 254 * kMm / 10, 0}));
}

// Each case is one small drawing whose result is counted by kind on layer 1: straight draws, arcs,
// flashes and regions. The counts show which form the reader chose, so a donut that turned into
// two arcs would be noticed even if it covered the same copper.
TEST_F(DxfImportTest, PolylinesBulgesAndEndCaps) {
    // The x coordinate of the centre of the circle that Loop describes.
    const std::int32_t half = kMm / 2;
    struct Case {
        const char* what;
        std::string header;
        std::string entities;
        // Only the sketch cases set an option. Their drawings have no header units, so widths are
        // in inches: 0.000000196850394 inch is 5 nm, or 5 units, and 0.000000157480315 inch is 4.
        // The wider one is drawn as an outline of four draws, the other stays a single draw, which
        // pins the limit between them.
        DXF_READ_OPTIONS options;
        // The closed polyline of four vertices gives three draws and not four: its last vertex
        // equals the first, so the closing segment would have no length. The spline of five points
        // comes out as 28 short draws.
        std::size_t draws;
        // A donut with a hole left counts two arcs, one for each half circle. A whole ellipse
        // counts one.
        std::size_t arcs;
        // Position and size of each flash. For a loop of diameter 1 mm the outer size is the
        // diameter plus the width, so 1.2 gives 2.2 mm or 2200000 units, and the hole would be 1 -
        // 1.2, below zero. With 0.999999 the hole is a single unit wide, and the flash is expected
        // at the even size 2000000.
        std::vector<std::pair<lPOINT, std::int32_t>> flashes;
        // A SOLID is filled and gives one region, while a TRACE with a width gives four draws
        // around its outline. A wide line with square end caps also becomes a region, since the
        // case expects no draw for it.
        int regions;
        // Expected warning without its offset of 10000; 0 means that none may be given. A spline
        // of degree 3 needs at least four control points, so the one with three writes nothing,
        // yet the same warning 73 is expected as for the one with five.
        int warning;
    };
    // Coordinates are in millimetres where the header says so. The $ENDCAPS value 3 is padded with
    // blanks on purpose, so the case also covers a number with leading spaces.
    const Case cases[] = {
        {"donut, no hole left",
         kMillimetres,
         Loop(true, 1.2),
         {},
         0,
         0,
         {{{half, 0}, 2200000}},
         0,
         0},
        // A hole narrower than the widths' step: the ring a board writes
        // for a round pad of odd half-size.
        {"donut, a speck of hole left",
         kMillimetres,
         Loop(true, 0.999999),
         {},
         0,
         0,
         {{{half, 0}, 2000000}},
         0,
         0},
        {"donut with a hole", kMillimetres, Loop(true, 0.5), {}, 0, 2, {}, 0, 0},
        {"open loop", kMillimetres, Loop(false, 1.2), {}, 0, 1, {}, 0, 0},
        {"tiny bulge",
         kMillimetres,
         Pairs({{0, "LWPOLYLINE"},
                {8, "P"},
                {90, "2"},
                {70, "0"},
                {10, "0"},
                {20, "0"},
                {42, "0.0005"},
                {10, "1"},
                {20, "0"}}),
         {},
         1,
         0,
         {},
         0,
         0},
        {"closed, last vertex repeated",
         kMillimetres,
         Pairs({{0, "LWPOLYLINE"},
                {8, "P"},
                {90, "4"},
                {70, "1"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "0"},
                {10, "1"},
                {20, "1"},
                {10, "0"},
                {20, "0"}}),
         {},
         3,
         0,
         {},
         0,
         0},
        {"square end caps",
         kMillimetres + Pairs({{9, "$ENDCAPS"}, {280, "     3"}}),
         Pairs({{0, "LWPOLYLINE"},
                {8, "P"},
                {90, "2"},
                {70, "0"},
                {43, "0.2"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "0"}}),
         {},
         0,
         0,
         {},
         1,
         0},
        {"no end caps asks",
         kMillimetres + Pairs({{9, "$ENDCAPS"}, {280, "0"}}),
         Pairs({{0, "LWPOLYLINE"},
                {8, "P"},
                {90, "2"},
                {70, "0"},
                {43, "0.2"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "0"}}),
         {},
         1,
         0,
         {},
         0,
         85},
        {"sketched at 5 units",
         {},
         Pairs({{0, "LWPOLYLINE"},
                {8, "P"},
                {90, "2"},
                {70, "0"},
                {43, "0.000000196850394"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "0"}}),
         {.sketch = true},
         4,
         0,
         {},
         0,
         0},
        {"not sketched at 4 units",
         {},
         Pairs({{0, "LWPOLYLINE"},
                {8, "P"},
                {90, "2"},
                {70, "0"},
                {43, "0.000000157480315"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "0"}}),
         {.sketch = true},
         1,
         0,
         {},
         0,
         0},
        {"old-style polyline, first vertex width",
         kMillimetres,
         Pairs({{0, "POLYLINE"}, {8, "P"},      {66, "1"}, {70, "0"}, {40, "0.2"},
                {41, "0.2"},     {0, "VERTEX"}, {8, "P"},  {10, "0"}, {20, "0"},
                {40, "0.3"},     {0, "VERTEX"}, {8, "P"},  {10, "1"}, {20, "0"},
                {0, "VERTEX"},   {8, "P"},      {10, "1"}, {20, "1"}, {0, "SEQEND"}}),
         {},
         2,
         0,
         {},
         0,
         0},
        {"solid in corner order 1 2 4 3",
         kMillimetres,
         Pairs({{0, "SOLID"},
                {8, "S"},
                {10, "0"},
                {20, "0"},
                {11, "1"},
                {21, "0"},
                {12, "0"},
                {22, "1"},
                {13, "1"},
                {23, "1"}}),
         {},
         0,
         0,
         {},
         1,
         0},
        {"trace",
         kMillimetres,
         Pairs({{0, "TRACE"},
                {8, "T"},
                {39, "0.1"},
                {10, "0"},
                {20, "0"},
                {11, "1"},
                {21, "0"},
                {12, "0"},
                {22, "1"},
                {13, "1"},
                {23, "1"}}),
         {},
         4,
         0,
         {},
         0,
         0},
        {"a whole ellipse",
         kMillimetres,
         Pairs({{0, "ELLIPSE"},
                {8, "E"},
                {10, "0"},
                {20, "0"},
                {11, "2"},
                {21, "0"},
                {40, "0.5"},
                {41, "0"},
                {42, "6.283185307179586"}}),
         {},
         0,
         1,
         {},
         0,
         0},
        {"spline of 3 points",
         kMillimetres,
         Pairs({{0, "SPLINE"},
                {8, "S"},
                {70, "8"},
                {71, "3"},
                {72, "0"},
                {73, "3"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "1"},
                {10, "2"},
                {20, "0"}}),
         {},
         0,
         0,
         {},
         0,
         73},
        {"spline of 5 points",
         kMillimetres,
         Pairs({{0, "SPLINE"},
                {8, "S"},
                {70, "8"},
                {71, "3"},
                {72, "0"},
                {73, "5"},
                {10, "0"},
                {20, "0"},
                {10, "1"},
                {20, "1"},
                {10, "2"},
                {20, "0"},
                {10, "3"},
                {20, "1"},
                {10, "4"},
                {20, "0"}}),
         {},
         28,
         0,
         {},
         0,
         73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDatabase(true, false);
        // The last warning outlives an import. Without this reset, a case that expects none would
        // still find the number of the case before it.
        SetLastWarningNumber(0);
        ASSERT_TRUE(Read(Drawing(c.header, c.entities), c.options));
        // Every case uses a single DXF layer, which takes the first board layer, so layer 1 holds
        // the whole result.
        const LAYER_CONTENT got = Content(1);
        EXPECT_EQ(got.draws.size(), c.draws);
        EXPECT_EQ(got.arcs.size(), c.arcs);
        EXPECT_EQ(got.flashes, c.flashes);
        EXPECT_EQ(got.regions, c.regions);
        // Warnings count from 10000.
        EXPECT_EQ(LastWarningNumber(), c.warning == 0 ? 0 : 10000 + c.warning);
    }
}

// An ellipse's arc passes through its start, middle and end; a circular one
// is exact.
TEST_F(DxfImportTest, EllipsesAreTheirArcThroughThreePoints) {
    // Half an ellipse around the origin, from parameter 0 to pi, with the major axis ending at (2,
    // 0). The ratio alone sets the height: 1 gives a half circle, 0.5 a top at (0, 1).
    const auto ellipse = [](const std::string& ratio) {
        return Pairs({{0, "ELLIPSE"},
                      {8, "E"},
                      {10, "0"},
                      {20, "0"},
                      {11, "2"},
                      {21, "0"},
                      {40, ratio},
                      {41, "0"},
                      {42, "3.141592653589793"}});
    };
    ASSERT_TRUE(Read(Drawing(kMillimetres, ellipse("1"))));
    ASSERT_EQ(Content(1).arcs.size(), 1U);
    lARC arc = Content(1).arcs[0];
    EXPECT_EQ(arc.centre, (lPOINT{0, 0}));
    // Ratio 1 makes both half axes 2 mm, so no approximation is involved and the comparison can be
    // exact.
    EXPECT_EQ(arc.radius, 2 * kMm);
    // Through (2, 0), (0, 1) and (-2, 0): centre (0, -1.5), radius 2.5.
    ClearDatabase(true, false);
    ASSERT_TRUE(Read(Drawing(kMillimetres, ellipse("0.5"))));
    ASSERT_EQ(Content(1).arcs.size(), 1U);
    arc = Content(1).arcs[0];
    EXPECT_EQ(arc.centre, (lPOINT{0, -1500000}));
    // The distance from (0, -1.5) to (2, 0) is the root of 4 + 2.25, which is 2.5, and to (0, 1)
    // it is 2.5 as well.
    EXPECT_EQ(arc.radius, 2500000);
}

// A HATCH of edge loops: each loop chained into a closed polygon, the loops
// grouped into outlines with their holes.
TEST_F(DxfImportTest, HatchesAreRegionsOfTheirLoops) {
    // Wraps the edge pairs in the fixed head and tail of a HATCH. The loop count given must match
    // the number of loop headers in the edges, since group 91 announces it ahead of them.
    const auto hatch = [](int loops, const std::string& edges) {
        return Pairs({{0, "HATCH"},
                      {8, "H"},
                      {10, "0"},
                      {20, "0"},
                      {30, "0"},
                      {210, "0"},
                      {220, "0"},
                      {230, "1"},
                      {2, "SOLID"},
                      {70, "1"},
                      {71, "0"},
                      {91, std::to_string(loops)}}) +
               edges + Pairs({{75, "0"}, {76, "1"}, {98, "0"}});
    };
    // Opens a loop and announces its edge count; exactly that many edges must follow, and then
    // endLoop.
    const auto loop = [](int edges) { return Pairs({{92, "1"}, {93, std::to_string(edges)}}); };
    const auto line = [](double x1, double y1, double x2, double y2) {
        return Pairs({{72, "1"},
                      {10, std::to_string(x1)},
                      {20, std::to_string(y1)},
                      {11, std::to_string(x2)},
                      {21, std::to_string(y2)}});
    };
    // An arc edge around the origin, with its angles in degrees. The last parameter sets the
    // direction, which also changes how the two stored angles are to be understood.
    const auto arc = [](double r, double a1, double a2, bool ccw) {
        return Pairs({{72, "2"},
                      {10, "0"},
                      {20, "0"},
                      {40, std::to_string(r)},
                      {50, std::to_string(a1)},
                      {51, std::to_string(a2)},
                      {73, ccw ? "1" : "0"}});
    };
    // Closes a loop with a count of zero source objects. It must come after the last edge of each
    // loop, ahead of the next loop's header.
    const std::string endLoop = Pairs({{97, "0"}});
    struct Case {
        const char* what;
        std::string entity;
        // One entry for each region, holding its number of holes: {1} is one region with one hole,
        // {0, 0} two regions without any. The list therefore checks the grouping and the region
        // count together.
        std::vector<int> holes;
        // Extent of all regions of the case together, in board units.
        lRECT box;
    };
    // The two half circles share their stored angles and their closing line and differ only in
    // direction. Clockwise, the arc passes (0, -5) and the box lies below the axis, y from -5 to 0
    // mm; counter-clockwise it passes (0, 5) and the box runs from 0 to 5 mm. A reader that
    // ignored the direction would fail one of them.
    const Case cases[] = {
        {"square with a round hole",
         hatch(2, loop(4) + line(-5, -5, 5, -5) + line(5, -5, 5, 5) + line(5, 5, -5, 5) +
                      line(-5, 5, -5, -5) + endLoop + loop(1) + arc(2, 0, 360, true) + endLoop),
         {1},
         {-5 * kMm, -5 * kMm, 5 * kMm, 5 * kMm}},
        // Stored angles 0 and 180 of a clockwise edge run from 0 to -180.
        {"clockwise half circle",
         hatch(1, loop(2) + arc(5, 0, 180, false) + line(-5, 0, 5, 0) + endLoop),
         {0},
         {-5 * kMm, -5 * kMm, 5 * kMm, 0}},
        {"counter-clockwise half circle",
         hatch(1, loop(2) + arc(5, 0, 180, true) + line(-5, 0, 5, 0) + endLoop),
         {0},
         {-5 * kMm, 0, 5 * kMm, 5 * kMm}},
        // Half an ellipse of semi-axes 4 and 2: the arc through (4, 0), (0, 2), (-4, 0).
        {"elliptic edge",
         hatch(1, loop(2) +
                      Pairs({{72, "3"},
                             {10, "0"},
                             {20, "0"},
                             {11, "4"},
                             {21, "0"},
                             {40, "0.5"},
                             {50, "0"},
                             {51, "180"},
                             {73, "1"}}) +
                      line(-4, 0, 4, 0) + endLoop),
         {0},
         {-4 * kMm, 0, 4 * kMm, 2 * kMm}},
        {"two separate squares",
         hatch(2, loop(4) + line(0, 0, 1, 0) + line(1, 0, 1, 1) + line(1, 1, 0, 1) +
                      line(0, 1, 0, 0) + endLoop + loop(4) + line(3, 0, 4, 0) + line(4, 0, 4, 1) +
                      line(4, 1, 3, 1) + line(3, 1, 3, 0) + endLoop),
         {0, 0},
         {0, 0, 4 * kMm, kMm}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDatabase(true, false);
        // A LINE after the hatch keeps to its own layer.
        ASSERT_TRUE(Read(Drawing(kMillimetres, c.entity + Line("L", 0, 0, 1, 1))));
        const LAYER_CONTENT got = Content(1);
        EXPECT_EQ(got.holes, c.holes);
        EXPECT_EQ(got.selected, 0) << "regions arrive unselected";
        // Arc ends and extremes are computed and rounded, so the box may be off by 2 units, which
        // is 2 nm here.
        const std::int32_t slack = 2;
        EXPECT_NEAR(got.regionBox.minx, c.box.minx, slack);
        EXPECT_NEAR(got.regionBox.miny, c.box.miny, slack);
        EXPECT_NEAR(got.regionBox.maxx, c.box.maxx, slack);
        EXPECT_NEAR(got.regionBox.maxy, c.box.maxy, slack);
        // The hatch's layer "H" is met first and takes layer 1, so the LINE on "L" must be alone
        // on layer 2. This shows that the edge pairs of the hatch do not spill into the next
        // entity.
        EXPECT_EQ(Content(2).draws.size(), 1U);
    }
}

// Plain text functions without a job, hence no fixture. Symbols that a stroke font may lack are
// put together from ordinary characters: the diameter code becomes the letter o, and plus-minus
// becomes a plus, a backspace and an underscore, which overprints the two.
TEST(DxfTextCodes, FormattingIsStrippedCodeByCode) {
    const struct {
        // The plus-minus byte is written as a literal of its own, because a hex escape takes in
        // all hex digits that follow: joined to "0.1" it would swallow the 0.
        const char* text;
        const char* stripped;
    } cases[] = {
        {"Hello {\\fArial|b1;World}!", "Hello World!"},
        {"\\A1;Line1\\PLine2", "Line1\nLine2"},
        {"\\H2.5x;Big", "Big"},
        // Each code ends at its own semicolon: no text between codes is lost.
        {"\\A1;Line1\\PLine2\\H2.5x;Big", "Line1\nLine2Big"},
        {"\\pxi-3,l3;\\C1;red", "red"},
        {"%%c10", "o10"},
        {"%%p0.1", "+\b_0.1"},
        {"\xB1"
         "0.1",
         "+\b_0.1"},
        {"\\Lab%%U", "a\b_b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StripFormatCodes(c.text), c.stripped) << c.text;
    }
    // The split keeps the blanks, so the words can be joined again without loss of spacing: two
    // spaces stay one piece of two, a line break is a piece by itself, and the space and tab at
    // the end give a single space.
    EXPECT_EQ(SplitWords("a  b\ncd \t"),
              (std::vector<std::string>{"a", "  ", "b", "\n", "cd", " "}));
}

// Texts through the stroke font of index 0 (a test font whose every
// character is one stroke of the cell's height).
TEST_F(DxfImportTest, TextsMtextAndDimensions) {
    // The font has to be in place before the first read, because right, middle and centred texts
    // are positioned by the box of their strokes.
    const TEST_FONT_FOLDER fonts;
    fonts.Write("hroman", StandardFont(EveryCharacterGlyphs()));
    // The insertion point stays at (0, 0) while x moves only the alignment point. A reader that
    // used the insertion point for an aligned text would place it near the origin and fail.
    const auto text = [](const std::string& value, int h, int v, double x) {
        return Pairs({{0, "TEXT"},
                      {8, "T"},
                      {10, "0"},
                      {20, "0"},
                      {40, "1"},
                      {1, value},
                      {72, std::to_string(h)},
                      {11, std::to_string(x)},
                      {21, "0"},
                      {73, std::to_string(v)}});
    };
    // Left, right (2) and middle (4) at (10, 0): the right end and the middle
    // of the strokes' box come to the alignment point.
    ASSERT_TRUE(Read(
        Drawing(kMillimetres, text("AB", 0, 0, 0) + text("AB", 2, 0, 10) + text("AB", 4, 0, 10))));
    LAYER_CONTENT got = Content(1);
    ASSERT_EQ(got.texts.size(), 3U);
    // Boxes of the three texts, collected so that they can be told apart by position; all three
    // read "AB".
    std::vector<lRECT> placed;
    for (const auto& [node, box] : got.texts) {
        EXPECT_EQ(node->text, "AB");
        EXPECT_EQ(node->form.height, kMm);
        placed.push_back(box);
    }
    // By their middles: left, right, middle.
    std::sort(placed.begin(), placed.end(), [](const lRECT& a, const lRECT& b) {
        // Compares twice the middles, which avoids a division. The sums are formed in 64 bits
        // because two 32-bit coordinates can exceed the range when added.
        return std::int64_t{a.minx} + a.maxx < std::int64_t{b.minx} + b.maxx;
    });
    const std::int32_t w = placed[0].maxx - placed[0].minx;
    // With an empty box, left, right and middle alignment would be the same and the checks below
    // would prove nothing.
    ASSERT_GT(w, 0);
    EXPECT_NEAR(placed[0].minx, 0, 1);
    EXPECT_NEAR(placed[1].maxx, 10 * kMm, 1) << "right";
    // The sum of both edges is twice the middle, so 20 mm is expected for a middle at 10 mm, and
    // the tolerance doubles with it.
    EXPECT_NEAR(placed[2].minx + placed[2].maxx, 2 * 10 * kMm, 2) << "middle";

    // The extra pairs go before group 1, since the group 3 chunks of a long text precede its last
    // piece.
    const auto mtext = [](double height, const std::string& value, const std::string& extra) {
        return Pairs({{0, "MTEXT"}, {8, "M"}, {10, "5"}, {20, "5"}, {40, std::to_string(height)}}) +
               extra + Pairs({{1, value}});
    };
    // A height of 1 mm makes 0.8 mm characters; attachment 5 centres the
    // box on the point; chunks of an MTEXT of height 0 are dropped.
    ClearDatabase(true, false);
    // The first MTEXT has height 0 and leaves a chunk "gone " behind. If the reader kept it, the
    // second text would start with it.
    ASSERT_TRUE(
        Read(Drawing(kMillimetres, mtext(0, "lost", Pairs({{3, "gone "}})) +
                                       mtext(1, "\\A1;Line1\\PLine2", Pairs({{71, "5"}})))));
    got = Content(1);
    ASSERT_EQ(got.texts.size(), 1U);
    // The paragraph code ends up as carriage return and line feed in the board text, whereas
    // StripFormatCodes alone gives a bare line feed.
    EXPECT_EQ(got.texts[0].first->text, "Line1\r\nLine2");
    EXPECT_EQ(got.texts[0].first->form.height, 800000);
    const lRECT centred = got.texts[0].second;
    EXPECT_NEAR(centred.minx + centred.maxx, 10 * kMm, 2);

    // Wrapping at a width that takes two words of four letters a line.
    TEXT_BLOCK_NODE two;
    // A text block that is only measured and never added to the job. Its font and height must
    // equal those the import gives an MTEXT of height 1, otherwise the width derived from it would
    // wrap elsewhere.
    two.text = "aaaa bbbb";
    two.fontName = "Roman (Hershey)";
    two.form.height = 800000;
    const lRECT twoWords = TextBlockBox(two);
    // The width of nine characters plus 5 percent, in millimetres because the drawing is metric.
    // That leaves room for two words but not for a third.
    const double width = (twoWords.maxx - twoWords.minx) * 1.05 / kMm;
    ClearDatabase(true, false);
    ASSERT_TRUE(Read(
        Drawing(kMillimetres,
                mtext(1, "aaaa bbbb cccc dddd eeee", Pairs({{41, std::to_string(width)}})) +
                    mtext(1, "abcdefghijklmnopqrstuvwxyz", Pairs({{41, std::to_string(width)}})))));
    got = Content(1);
    ASSERT_EQ(got.texts.size(), 2U);
    std::vector<std::string> texts{got.texts[0].first->text, got.texts[1].first->text};
    std::sort(texts.begin(), texts.end());
    // The blank at which a line is broken stays at its end, ahead of the line break. The 26
    // letters have no blank to break at and stay on one line although they are wider than the
    // limit. Sorting makes the order of the two texts irrelevant.
    EXPECT_EQ(texts, (std::vector<std::string>{"aaaa bbbb \r\ncccc dddd \r\neeee",
                                               "abcdefghijklmnopqrstuvwxyz"}));

    // A dimension with a number: its text ($TEXTSIZE missing: 0.06 units
    // high) and four zero-width lines; one without a digit writes nothing.
    const auto dimension = [](const std::string& value) {
        return Pairs({{0, "DIMENSION"},
                      {8, "D"},
                      {10, "10"},
                      {20, "5"},
                      {11, "5"},
                      {21, "5"},
                      {70, "0"},
                      {1, value},
                      {13, "0"},
                      {23, "0"},
                      {14, "10"},
                      {24, "0"},
                      {50, "0"}});
    };
    ClearDatabase(true, false);
    ASSERT_TRUE(Read(Drawing(kMillimetres, dimension("12.5") + dimension("<>"))));
    got = Content(1);
    ASSERT_EQ(got.texts.size(), 1U);
    EXPECT_EQ(got.texts[0].first->text, "12.5");
    // 0.06 of a millimetre is 60000 units.
    EXPECT_EQ(got.texts[0].first->form.height, 60000);
    EXPECT_EQ(got.draws.size(), 4U);
    // All four dimension lines have zero width, and such draws arrive selected.
    EXPECT_EQ(got.selected, 4);
}

// The block's line lies on "A" while the inserts name "B". Each case follows the line from (0, 0)
// to (1, 0) through scale, rotation and shift, in that order, and expects the result on the layer
// of the insert.
TEST_F(DxfImportTest, BlocksAndInserts) {
    const std::string unitLine = Line("A", 0, 0, 1, 0);
    // "U" holds one line and has no layer, "E" is empty, and "C" has a layer of its own.
    const std::string blocks =
        Block("U", "", unitLine) + Block("E", "", "") + Block("C", "C", Line("A", 0, 0, 0, 1));
    struct Case {
        const char* what;
        std::string entities;
        std::vector<END_PTS> draws;
        std::vector<lPOINT> flashes;
    };
    // With scale 2 the line's end (1, 0) goes to (2, 0), the turn by 90 degrees takes it to (0,
    // 2), and the insert point (5, 5) moves it to (5, 7). The array has 3 columns 2 mm apart and 2
    // rows 3 mm apart, so its copies start at x 1, 3 and 5 and at y 1 and 4, six in all.
    const Case cases[] = {
        {"scale (2, 1), turned 90",
         Insert("U", "B", 5, 5, Pairs({{41, "2"}, {42, "1"}, {50, "90"}})),
         {{{5 * kMm, 5 * kMm}, {5 * kMm, 7 * kMm}}},
         {}},
        {"x scale -1",
         Insert("U", "B", 5, 5, Pairs({{41, "-1"}})),
         {{{5 * kMm, 5 * kMm}, {4 * kMm, 5 * kMm}}},
         {}},
        {"3 x 2 array at (1, 1)",
         Insert("U", "B", 1, 1, Pairs({{70, "3"}, {71, "2"}, {44, "2"}, {45, "3"}})),
         {{{kMm, kMm}, {2 * kMm, kMm}},
          {{kMm, 4 * kMm}, {2 * kMm, 4 * kMm}},
          {{3 * kMm, kMm}, {4 * kMm, kMm}},
          {{3 * kMm, 4 * kMm}, {4 * kMm, 4 * kMm}},
          {{5 * kMm, kMm}, {6 * kMm, kMm}},
          {{5 * kMm, 4 * kMm}, {6 * kMm, 4 * kMm}}},
         {}},
        {"an empty block marks its point", Insert("E", "B", 2, 3), {}, {{2 * kMm, 3 * kMm}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDatabase(true, false);
        ASSERT_TRUE(Read(Drawing(kMillimetres, c.entities, blocks)));
        // The insert's layer "B" is the only one written.
        EXPECT_EQ(LayerDesc(1).name, "B");
        const LAYER_CONTENT got = Content(1);
        std::vector<END_PTS> draws;
        // Only the geometry is compared; the size of the draw is left aside.
        for (const auto& [segment, size] : got.draws) {
            draws.push_back(segment);
        }
        std::vector<lPOINT> flashes;
        for (const auto& [point, size] : got.flashes) {
            flashes.push_back(point);
        }
        std::sort(draws.begin(), draws.end(), SegmentLess);
        std::vector<END_PTS> expected = c.draws;
        std::sort(expected.begin(), expected.end(), SegmentLess);
        EXPECT_EQ(draws, expected);
        EXPECT_EQ(flashes, c.flashes);
        // Everything these cases write has no width of its own and therefore arrives selected, the
        // flash of the empty block included.
        EXPECT_EQ(got.selected, static_cast<int>(draws.size() + flashes.size()));
    }
    // The same array at the origin is one copy in a step-and-repeat block.
    ClearDatabase(true, false);
    ASSERT_TRUE(Read(Drawing(
        kMillimetres, Insert("U", "B", 0, 0, Pairs({{70, "3"}, {71, "2"}, {44, "2"}, {45, "3"}})),
        blocks)));
    LAYER_CONTENT grid = Content(1);
    // The four numbers are columns, rows, column step and row step. The single draw beside them is
    // the copy at the origin.
    EXPECT_EQ(grid.grids, (std::vector<std::array<std::int32_t, 4>>{{3, 2, 2 * kMm, 3 * kMm}}));
    ASSERT_EQ(grid.draws.size(), 1U);
    EXPECT_EQ(grid.draws[0].first, (END_PTS{{0, 0}, {kMm, 0}}));
    // A step-and-repeat block opened for the array must be closed again by the end of the import,
    // or later data would end up inside it.
    EXPECT_TRUE(Board().blockStack.empty());
    // Nested in another insert it is written as copies.
    ClearDatabase(true, false);
    ASSERT_TRUE(
        Read(Drawing(kMillimetres, Insert("N", "B", 0, 0),
                     blocks + Block("N", "",
                                    Insert("U", "", 0, 0,
                                           Pairs({{70, "3"}, {71, "2"}, {44, "2"}, {45, "3"}}))))));
    grid = Content(1);
    EXPECT_TRUE(grid.grids.empty());
    // Three columns by two rows give six separate lines instead of one repeated.
    EXPECT_EQ(grid.draws.size(), 6U);

    // A block's own layer serves an insert without one.
    ClearDatabase(true, false);
    ASSERT_TRUE(Read(Drawing(kMillimetres, Insert("C", "", 0, 0), blocks)));
    EXPECT_EQ(LayerDesc(1).name, "C");
}

TEST_F(DxfImportTest, RefusalsAndQuestions) {
    // Neither block names itself: X inserts Y and Y inserts X. The loop shows only when the chain
    // of open inserts is followed.
    const std::string cycle =
        Block("X", "", Insert("Y", "", 0, 0)) + Block("Y", "", Insert("X", "", 0, 0));
    // Each case gives the drawing, the first board layer to use, the answers queued for the
    // message boxes, the expected return value and a piece of text that must occur in the first
    // box.
    struct Case {
        const char* what;
        std::string text;
        int currentLayer;
        std::vector<platform::BoxAnswer> answers;
        bool ok;
        std::string box;
    };
    // Seven layers starting at 250 would need 250 to 256, one more than the last board layer, 255.
    std::string sevenLayers;
    for (const char* layer : {"1", "2", "3", "4", "5", "6", "7"}) {
        sevenLayers += Line(layer, 0, 0, 1, 0);
    }
    const Case cases[] = {
        {"binary",
         "AutoCAD Binary DXF\r\n\x1a",
         1,
         {},
         false,
         "Binary DXF files are not supported; save the drawing as ASCII DXF"},
        {"no end of file",
         Pairs({{0, "SECTION"}, {2, "ENTITIES"}}) + Line("A", 0, 0, 1, 0),
         1,
         {},
         false,
         "The DXF file 'drawing.dxf' is damaged or ends too early"},
        {"a block inserting itself",
         Drawing({}, Insert("X", "", 0, 0), cycle),
         1,
         {},
         false,
         "Block \"X\" inserts itself"},
        {"unknown block, ignored",
         Drawing({}, Insert("Q", "", 0, 0) + Line("A", 0, 0, 1, 0)),
         1,
         {platform::BoxAnswer::Yes},
         true,
         "BLOCK \"Q\" is used but has not yet been defined.\nIgnore?"},
        {"unknown block, cancelled",
         Drawing({}, Insert("Q", "", 0, 0)),
         1,
         {platform::BoxAnswer::No},
         false,
         "BLOCK \"Q\" is used but has not yet been defined.\nIgnore?"},
        {"seven layers from 250",
         Drawing({}, sevenLayers),
         250,
         {},
         false,
         "Too many layers needed for the DXF file"},
        {"a coordinate too large",
         Drawing(kMillimetres, Line("A", 0, 0, 2000, 0)),
         1,
         {platform::BoxAnswer::No},
         false,
         "Coordinate 2000 is too large in mm units.\nIt will be truncated"},
        {"a width too large, cancelled",
         Drawing(kMillimetres, Line("A", 0, 0, 1, 0, Pairs({{39, "2000"}}))),
         1,
         {platform::BoxAnswer::No},
         false,
         "Coordinate 2000 is too large in mm units.\nIt will be truncated"},
        {"a radius too large",
         Drawing(kMillimetres,
                 Pairs({{0, "CIRCLE"}, {8, "A"}, {10, "0"}, {20, "0"}, {40, "5000"}})),
         1,
         {},
         false,
         "Error in drawing.dxf line #26\nDimension 5000 is too large (in mm units)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearDatabase(true, false);
        // Data the drawing never reaches, and a job to compare with after a failure.
        ASSERT_TRUE(Read(Drawing({}, Line("Before", 0, 0, 1, 0)), {.baseLayer = 100}));
        const std::string before = JobSummary();
        // The answers are set after the first read, so they are there for the drawing under test
        // and replace any left from the case before.
        platform.boxes.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(Read(c.text, {.baseLayer = c.currentLayer}), c.ok);
        ASSERT_FALSE(boxes.empty());
        // The first box is searched for the text, not compared whole, so wording around it may
        // differ. The full box is printed on failure.
        EXPECT_NE(boxes.front().find(c.box), std::string::npos) << boxes.front();
        if (!c.ok) {
            EXPECT_EQ(JobSummary(), before) << "a failed import takes back all it wrote";
        }
    }
}

// Lines are read whole up to 1022 characters; a longer one is refused, not
// read as pairs of its pieces (nor, as it once was, for ever).
TEST_F(DxfImportTest, LinesLongerThanTheReaderTakesAreRefused) {
    // The long line is the value of a group 999 pair, a comment in DXF, so its content cannot
    // affect the geometry and only its length matters. A second LINE follows to show that reading
    // goes on properly after it.
    const auto drawing = [](std::size_t length) {
        return Drawing({}, Line("A", 0, 0, 1, 0, Pairs({{999, std::string(length, 'c')}})) +
                               Line("A", 0, 1, 1, 1));
    };
    ASSERT_TRUE(Read(drawing(1022)));
    EXPECT_EQ(Content(1).draws.size(), 2U);
    ClearDatabase(true, false);
    EXPECT_FALSE(Read(drawing(1023)));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front(),
              "Error in drawing.dxf line #16\nThe line is longer than 1022 characters");
    EXPECT_EQ(Content(1).draws.size(), 0U);
}

// A question the batch run answers No to, asked from inside dxflib's reading
// in a process of its own: the cancel unwinds through dxflib's frames (a
// program with a second, linked-in C++ runtime aborted there).
TEST_F(DxfImportTest, ACancelInsideDxflibEndsTheImportNotTheProgram) {
    const std::string path = ::testing::TempDir() + "cancelled_inside_the_read.dxf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the other process opens it. The coordinate of 1e7 mm is far too large and raises the
    // truncation question during the read.
    std::ofstream(path) << Drawing(kMillimetres, Line("A", 0, 0, 1e7, 0));
    const BOARDDUMP_RUN run = RunBoarddump({path});
    // An exit status of 1 together with the result lines below shows that the program reported the
    // failure itself. A process that was aborted would not get as far as printing them.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("result failed"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("status Aborted"), std::string::npos) << run.output;
}

// A layer that held data is put back as it was when the import fails after
// writing into it.
TEST_F(DxfImportTest, AFailedImportPutsBackALayerItOverwrote) {
    ASSERT_TRUE(Read(Drawing({}, Line("A", 0, 0, 1, 0))));
    // The state to return to, taken while layer 1 still holds only the line of "A".
    const std::string before = JobSummary();
    // Yes to the overwrite, No to the unknown block written after the line.
    Answer({platform::BoxAnswer::Yes, platform::BoxAnswer::No});
    EXPECT_FALSE(
        Read(Drawing({}, Line("B", 0, 0, 2, 0) + Line("B", 0, 0, 0, 2) + Insert("Q", "", 0, 0))));
    // One box is the overwrite question and the other the unknown block. The count also proves
    // that the import got past the overwrite, so there really was something to take back.
    EXPECT_EQ(boxes.size(), 2U);
    EXPECT_EQ(JobSummary(), before);
    // The layer's name is checked as well as its data, since the failed import would have renamed
    // it to "B".
    EXPECT_EQ(LayerDesc(1).name, "A");
}

// The second drawing hits two layers with data, 1 and 2, but a single Yes is queued and one box
// expected: the answer for layer 1 holds for the rest of that import. A later import asks anew,
// and No makes it fail.
TEST_F(DxfImportTest, ALayerWithDataIsAskedOnce) {
    ASSERT_TRUE(Read(Drawing({}, Line("A", 0, 0, 1, 0) + Line("B", 0, 0, 1, 0))));
    Answer({platform::BoxAnswer::Yes});
    ASSERT_TRUE(Read(Drawing({}, Line("A", 0, 0, 1, 0) + Line("B", 0, 0, 1, 0))));
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Layer 1 already contains data.\nDo you want to overwrite?"),
              std::string::npos);
    Answer({platform::BoxAnswer::No});
    EXPECT_FALSE(Read(Drawing({}, Line("A", 0, 0, 1, 0))));
}

// The public sample drawings through the import run, in the factory units
// ("1 inch"), into a job of 10 nm units.
TEST_F(DxfImportTest, SampleDrawings) {
    KV_SKIP_WITHOUT_SAMPLES();
    // From here on one unit is 10 nm, so a micrometre is 100 units and an inch 2540000.
    SetResolutionFactor(100);
    struct Case {
        const char* file;
        std::size_t draws;
        std::size_t arcs;
        int regions;
        int layers;
        // A refusal's box, answered No.
        const char* box;
    };
    const Case cases[] = {
        {"custom_blocks.dxf", 16, 4, 0, 1, nullptr},
        {"custom_pads_test-F_Cu.dxf", 5700, 0, 0, 1, nullptr},
        {"StickHub-Edge_Cuts.dxf", 174, 0, 0, 1, nullptr},
        {"AC1003_LINE_Example.dxf", 13, 9, 0, 1, nullptr},
        {"t-part.dxf", 24, 15, 0, 4, nullptr},
        {"POLI-ALL210_12.DXF", 54, 31, 1, 2, nullptr},
        {"R12_with_trash_beyond_EOF.dxf", 0, 1, 0, 1, nullptr},
        {"bin_dxf_r12.dxf", 0, 0, 0, 0, "Binary DXF files are not supported"},
        // Metres up to 607 m: No to the truncation leaves the job unchanged.
        {"clockwise_arcs_hatch.dxf", 0, 0, 0, 0, "is too large in m units.\nIt will be truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ClearDatabase(true, false);
        // Discards boxes still waiting from earlier steps, so that the ones taken after the import
        // belong to this file alone.
        TakeBoxes();
        // The No is queued for every file, though only some ask. A file expected to load would
        // therefore fail if it began to raise a question.
        Answer({platform::BoxAnswer::No});
        const std::string path = SamplesFolder() + "/formats/dxf/" + c.file;
        const bool ok =
            ImportFileAsKind(CurrentJob(), ImportKind::kDxf, ImportRequest{.path = path}, false);
        const std::vector<std::string> shown = TakeBoxes();
        if (c.box != nullptr) {
            EXPECT_FALSE(ok);
            ASSERT_FALSE(shown.empty());
            EXPECT_NE(shown.front().find(c.box), std::string::npos) << shown.front();
        } else {
            EXPECT_TRUE(ok) << ::testing::PrintToString(shown);
        }
        // The totals run over all board layers, because some drawings spread over several. For a
        // refused file they must all be zero, which shows that nothing was left behind.
        std::size_t draws = 0;
        std::size_t arcs = 0;
        int regions = 0;
        int layers = 0;
        for (int layer = 1; layer <= 255; ++layer) {
            const LAYER_CONTENT got = Content(layer);
            draws += got.draws.size();
            arcs += got.arcs.size();
            regions += got.regions;
            layers += LayerHasData(layer) ? 1 : 0;
        }
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(arcs, c.arcs);
        EXPECT_EQ(regions, c.regions);
        EXPECT_EQ(layers, c.layers);
    }
    // The edge cuts in their DXF layer, where the drawing puts them.
    ClearDatabase(true, false);
    ASSERT_TRUE(ImportFileAsKind(
        CurrentJob(), ImportKind::kDxf,
        ImportRequest{.path = SamplesFolder() + "/formats/dxf/StickHub-Edge_Cuts.dxf"}, false));
    EXPECT_EQ(LayerDesc(1).name, "BLACK");
    const lRECT box = GetLayerSetExtent(SingleLayerSet(1), false, true);
    const double inch = 2540000.0;
    // The extent is compared in inches, the unit the drawing was read in, with a tolerance of
    // 0.00001 inch, about 25 units.
    EXPECT_NEAR(box.minx / inch, 5.57874, 1e-5);
    EXPECT_NEAR(box.maxx / inch, 6.23228, 1e-5);
    EXPECT_NEAR(box.miny / inch, -4.72638, 1e-5);
    EXPECT_NEAR(box.maxy / inch, -3.14764, 1e-5);

    // Read as millimetres, the hatch's clockwise arc edges meet their
    // neighbours: each of its two loops closes into a region, together
    // spanning the boundary's extent.
    ClearDatabase(true, false);
    // These settings are changed only after the table above, whose counts and messages belong to
    // the factory units.
    SetImportDXFUnits(CamSettings(), "1 mm");
    // The file states metres, which would win over the user's unit. With the override its 607 m
    // become 607 mm, which fits the coordinate range.
    CamSettings().Set(settings::kDxfOverrideUnits, std::uint8_t{1});
    ASSERT_TRUE(ImportFileAsKind(
        CurrentJob(), ImportKind::kDxf,
        ImportRequest{.path = SamplesFolder() + "/formats/dxf/clockwise_arcs_hatch.dxf"}, false));
    const LAYER_CONTENT hatch = Content(1);
    // Two entries of 0 mean two regions without holes, so neither loop was taken for a hole of the
    // other.
    EXPECT_EQ(hatch.holes, (std::vector<int>{0, 0}));
    const double um = 100.0;
    // Dividing by 100 turns units into micrometres, so the tolerance is one micrometre on an edge
    // about 293 mm from the origin.
    EXPECT_NEAR(hatch.regionBox.minx / um, -292646.755, 1.0);
    EXPECT_NEAR(hatch.regionBox.maxy / um, 606683.187, 1.0);
}

} // namespace
} // namespace kv::dxf_import_test
