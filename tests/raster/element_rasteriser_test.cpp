/*
 * Renders small boards element by element and checks the pixels that come out. The fixture's
 * helpers open a region on layer 1 of the unselected bank and add elements to it;
 * RasteriseLayerEntry then draws that layer's entry through a PIXEL_MAP into
 * ViewRasters().layerAccumulator, which the tests read. Shapes are judged against a reference
 * built from the same entry, modes and limits by single pixels or pixel counts worked out by hand,
 * and some drawings against a second drawing. The accumulator is shared and each render replaces
 * what the checks see, so a raster must be read, or copied, before the next render. Routing paths
 * and components get their geometry from a service object that a test installs just for the
 * render.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/label_strokes.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/routing/routing_leads.hpp"
#include "board/store/board_services.hpp"
#include "element_raster_compare.hpp"
#include "geometry/polygon/draw_outlines.hpp"
#include "geometry/primitives/arrows.hpp"
#include "raster/flash_stamp.hpp"
#include "routing_path_maker.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "test_fonts.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// The helpers are public: the table's adders call them through a reference.
class ElementRasteriserTest : public BoardTest {
public:
    // Stores the shape under its D-code number and returns the index of that code. OpenRegion is
    // given this index, not the number.
    std::uint32_t Aperture(std::int32_t number, const DC_SHAPE& shape) {
        Board().dcodes->SetDCodeShape(number, shape);
        return Board().dcodes->GetDCodeIndex(number);
    }

    // The fresh number from next_ keeps a shape from overwriting that of an earlier flash or draw.
    // The add call names no region, so OpenRegion has to come directly before it.
    void Flash(const DC_SHAPE& shape, lPOINT at, std::int32_t sublayer = 1) {
        OpenRegion({kUnselectedBank, 1, sublayer}, kFlash, Aperture(next_++, shape));
        AddFlashElement(at);
    }

    void Draw(const DC_SHAPE& shape, lPOINT from, lPOINT to, std::int32_t sublayer = 1) {
        OpenRegion({kUnselectedBank, 1, sublayer}, kStraight, Aperture(next_++, shape));
        AddStraightElement({from, to});
    }

    // Start and end are offsets from the centre, not board points: centre (10000, 7000) with start
    // (0, 5000) begins at (10000, 12000). The sweep runs clockwise from start to end, so swapping
    // the two turns a quarter arc into a three-quarter one.
    void Arc(const DC_SHAPE& shape, lPOINT centre, lPOINT start, lPOINT end) {
        OpenRegion({kUnselectedBank, 1, 1}, kArc, Aperture(next_++, shape));
        lARC arc{start, end, centre, 0, 0};
        arc.SetRadiusFromEnds();
        arc.ComputeQuadrantMask();
        // Equal ends could mean no sweep as well as a whole turn. The full mask settles it, and is
        // set after ComputeQuadrantMask so that the computed value does not replace it.
        if (start == end) {
            arc.mask = kFullCircleMask;
        }
        AddArcElement(arc);
    }

    // Both lists are flat x, y pairs, so a hole of 8 words has 4 vertices. The hole is a second
    // polygon linked behind the outline in the same group; its box is computed here because its
    // vertices are filled in by hand.
    void Polygon(std::vector<std::int32_t> outline, std::vector<std::int32_t> hole) {
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 10000);
        lPOLYGROUP* group = NewPolygonGroup(std::move(outline));
        auto* inner = new lPOLY;
        inner->SetVertexWords(hole, static_cast<std::int32_t>(hole.size() / 2));
        inner->RecomputeBBox();
        group->polys->next = inner;
        AddRegionElement(group);
    }

    // A quarter arc's band with round ends, as one region element.
    void ArcBandPolygon(std::int32_t radius, std::uint32_t width) {
        // The arc runs from (radius, 0) to (0, -radius) about the centre, a clockwise quarter
        // turn. The radius is given directly here, so only the quadrant mask has to be worked out
        // before the outline is made.
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 10000);
        auto* band = new lPOLYGROUP;
        lARC arc{{radius, 0}, {0, -radius}, {10030, 7530}, radius, 0};
        arc.ComputeQuadrantMask();
        MakeArcOutline(*band, arc, width, kRoundEnds);
        AddRegionElement(band);
    }

    // The layer the helpers add to: index 1 is the middle number of the keys they pass to
    // OpenRegion. It is looked up through Board() on every call, so the tables that set up a board
    // for each case do not hold on to an earlier entry.
    const LAYER_ENTRY& Entry() { return Board().banks[kUnselectedBank].entries[1]; }

    // Renders first, then compares, since the comparison reads what the render left in the
    // accumulator. The raster is still there afterwards, so a caller can go on to test single
    // pixels of it.
    RASTER_AGREEMENT Compare(const PIXEL_MAP& map) {
        RasteriseLayerEntry(Entry(), map, ViewRasters());
        return CompareWithReference(ViewRasters().layerAccumulator, ReferenceOfEntry(Entry(), map));
    }

    // 100 units a pixel over (0, 0) .. (20000, 15000).
    static PIXEL_MAP SmallMap() { return {0.0, 15000.0, 0.01, 200, 150}; }

private:
    // Gerber aperture numbers start at 10. The count runs on through the cases of a table and
    // starts afresh for each test, as gtest makes a new fixture object for each.
    std::int32_t next_ = 10;
};

// Each case adds its elements to an empty layer and is compared with the reference over the whole
// small window. The cases are chosen by drawing path: discs, rectangles, holes, turned shapes,
// pens of several forms, arcs, polygons and clipping at the window.
TEST_F(ElementRasteriserTest, EachElementKindAgreesWithItsOutlinePolygons) {
    struct Case {
        const char* name;
        // A plain function pointer: the lambdas below capture nothing and reach the board through
        // the fixture they are handed.
        void (*add)(ElementRasteriserTest&);
    };
    // Points a third of a pixel off the pixel grid: a stamp lands on whole
    // pixels, so a point on a pixel edge may move it half a pixel.
    const Case cases[] = {
        {"disc",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeRound, 6000, 0), {5030, 5030});
         }},
        // An even diameter about a point half a pixel off a row: the disc
        // keeps its top and bottom rows.
        {"even disc",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeRound, 3412, 0), {8357, 4552});
         }},
        {"disc with hole",
         [](ElementRasteriserTest& t) {
             // For round and square shapes the second size is the hole, here 20 pixels across in a
             // disc of 50. For rectangles and obrounds it is the height instead.
             t.Flash(MakeShape(kShapeRound, 5000, 2000), {5030, 5030});
         }},
        {"rectangle",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeRect, 4000, 2000), {5030, 5030});
         }},
        {"square with hole",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeSquare, 4000, 1500), {5030, 5030});
         }},
        {"turned rectangle",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeRect, 5000, 1500, 30), {5030, 5030});
         }},
        {"obround",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeObround, 5000, 2000), {5030, 5030});
         }},
        {"upright obround",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeObround, 2000, 5000), {5030, 5030});
         }},
        {"octagon",
         [](ElementRasteriserTest& t) {
             t.Flash(MakeShape(kShapeOctagon, 4000, 0), {5030, 5030});
         }},
        {"flash at the edge",
         [](ElementRasteriserTest& t) {
             // The square covers x 17500 to 21500 and y 12500 to 16500, so the window's right side
             // (20000) and top (15000) both cut it. Its columns would run from 175 to 215 and its
             // rows from -15 to 25.
             t.Flash(MakeShape(kShapeRect, 4000, 4000), {19500, 14500});
         }},
        {"round draw",
         [](ElementRasteriserTest& t) {
             t.Draw(MakeShape(kShapeRound, 1500, 0), {2000, 3000}, {15000, 11000});
         }},
        {"flat draw",
         [](ElementRasteriserTest& t) {
             t.Draw(MakeShape(kShapeRound, 1000, 0), {2000, 3000}, {15000, 3000});
         }},
        // A 1.7 pixel pen centred on a pixel column holds that column alone.
        {"upright pen under two pixels",
         [](ElementRasteriserTest& t) {
             // The pen covers columns 49.65 to 51.35. That takes in the centre of column 50 at
             // 50.5 but misses the neighbouring centres at 49.5 and 51.5.
             t.Draw(MakeShape(kShapeRound, 170, 0), {5050, 2000}, {5050, 12000});
         }},
        {"steep draw",
         [](ElementRasteriserTest& t) {
             t.Draw(MakeShape(kShapeRound, 1200, 0), {9000, 1000}, {11000, 14000});
         }},
        {"square pen draw",
         [](ElementRasteriserTest& t) {
             t.Draw(MakeShape(kShapeSquare, 1500, 0), {2000, 3000}, {15000, 9000});
         }},
        {"rectangular pen across",
         [](ElementRasteriserTest& t) {
             // Along a level run a rectangular pen paints a band of its own height, 800, and
             // reaches half its width past both ends: x from 1000 to 16000.
             t.Draw(MakeShape(kShapeRect, 2000, 800), {2000, 3000}, {15000, 3000});
         }},
        {"draw leaving the window",
         [](ElementRasteriserTest& t) {
             // Both ends lie far outside. The line climbs one unit for every two across, so it
             // enters on the left at (0, 5000) and leaves through the top right corner (20000,
             // 15000); clipping must not change its slope.
             t.Draw(MakeShape(kShapeRound, 1000, 0), {-50000, -20000}, {50000, 30000});
         }},
        {"quarter arc",
         [](ElementRasteriserTest& t) {
             t.Arc(MakeShape(kShapeRound, 2000, 0), {10000, 7000}, {0, 5000}, {5000, 0});
         }},
        {"three-quarter arc",
         [](ElementRasteriserTest& t) {
             t.Arc(MakeShape(kShapeRound, 1800, 0), {10000, 7000}, {5000, 0}, {0, 5000});
         }},
        {"full circle arc",
         [](ElementRasteriserTest& t) {
             t.Arc(MakeShape(kShapeRound, 2400, 0), {10000, 7000}, {4000, 0}, {4000, 0});
         }},
        {"polygon with hole",
         [](ElementRasteriserTest& t) {
             t.Polygon({1000, 1000, 12000, 2000, 10000, 13000, 2000, 11000},
                       {4000, 4000, 4000, 8000, 8000, 8000, 8000, 4000});
         }},
        {"scratch level",
         [](ElementRasteriserTest& t) {
             // The disc lies wholly within the rectangle, which spans 2000 to 14000 by 2500 to
             // 11500, so sublayer 2 can change the picture only by taking paint away. The draw on
             // sublayer 3 then crosses the disc and paints over it again.
             t.Flash(MakeShape(kShapeRect, 12000, 9000), {8000, 7000}, 1);
             t.Flash(MakeShape(kShapeRound, 5000, 0), {8000, 7000}, 2);
             t.Draw(MakeShape(kShapeRound, 800, 0), {2000, 7000}, {14000, 7000}, 3);
         }},
    };
    for (const Case& c : cases) {
        // A board for each case; otherwise the elements of earlier cases would still lie in layer
        // 1 and be drawn and compared along with the new one.
        JobScope board;
        c.add(*this);
        ExpectAgreement(Compare(SmallMap()), c.name);
    }
}

// A thermal is a ring broken by gaps, so both the hole in the middle and the gaps have to come out
// unpainted.
TEST_F(ElementRasteriserTest, ThermalsAndCustomShapesGoThroughOneStamp) {
    DC_SHAPE thermal;
    // Outer diameter 5000 and inner diameter 3000, with four gaps of 800 starting at 45 degrees,
    // which puts them on the diagonals.
    MakeThermalShape(thermal, {5000, 3000, 800, 45.0, 4});
    ASSERT_EQ(thermal.kind, kShapeThermal);
    // The centres are one outer diameter apart, so neighbouring rings touch: the first covers x
    // 500 to 5500, the second 5500 to 10500. All three lie inside the window.
    for (std::int32_t x : {3000, 8000, 13000}) {
        Flash(thermal, {x, 7000});
    }
    ExpectAgreement(Compare(SmallMap()), "thermal");
}

// The outer circle has a radius of 15000 about the window's centre, while the window's corners are
// only 12500 away. The outer edge is therefore nowhere in view, and a renderer that took the
// window as wholly covered would lose the hole and the gaps.
TEST_F(ElementRasteriserTest, AnApertureLargerThanTheWindowStillShowsItsHoles) {
    DC_SHAPE thermal;
    MakeThermalShape(thermal, {30000, 12000, 3000, 45.0, 4});
    ASSERT_EQ(thermal.kind, kShapeThermal);
    Flash(thermal, {10000, 7500});
    ExpectAgreement(Compare(SmallMap()), "large thermal");
    const RASTER_BUFFER& layer = ViewRasters().layerAccumulator;
    // Pixel (100, 75) is at the centre of the hole, whose radius is 6000. Pixel (100, 5) lies
    // about 6950 units straight above the centre, so it is past the hole and, with the gaps on the
    // diagonals, on solid ring.
    EXPECT_FALSE(layer.GetPixel(100, 75)) << "the hole at the centre";
    EXPECT_TRUE(layer.GetPixel(100, 5)) << "the ring above it";
}

TEST_F(ElementRasteriserTest, ShapesUnderAPixelStillShow) {
    SetScreenMarkSize(16);
    // At 100 units a pixel the disc is 0.3 pixels across. Its centre (5050, 5050) is the middle of
    // pixel (50, 99), so there is no doubt which pixel has to stand for it. The polygon after it
    // has no size at all and is shown by a cross.
    Flash(MakeShape(kShapeRound, 30, 0), {5050, 5050});
    Flash(MakeShape(kShapePolygon, 0, 0), {10050, 5050});
    RasteriseLayerEntry(Entry(), SmallMap(), ViewRasters());
    RASTER_BUFFER& layer = ViewRasters().layerAccumulator;
    EXPECT_TRUE(layer.GetPixel(50, 99)) << "one pixel for the disc";
    EXPECT_TRUE(layer.GetPixel(100, 99)) << "the centre of the cross";
    EXPECT_TRUE(layer.GetPixel(97, 96));
    EXPECT_TRUE(layer.GetPixel(103, 102));
    // The cross is two diagonals through (100, 99), from three pixels before the centre to three
    // after: 7 + 7 - 1 = 13, the centre counted once. The exact total also shows that nothing else
    // was painted.
    EXPECT_EQ(layer.CountSetPixels(), 1u + 13u) << "a disc pixel and a cross of half size 3";
}

// The outline, the hole and the draw's centre line do not touch one another, so their pixels can
// simply be added up.
TEST_F(ElementRasteriserTest, OutlineModeDrawsEdgesAndCentreLines) {
    Polygon({2000, 2000, 12000, 2000, 12000, 12000, 2000, 12000},
            {5000, 5000, 5000, 8000, 8000, 8000, 8000, 5000});
    Draw(MakeShape(kShapeRound, 2000, 0), {14000, 1000}, {14000, 11000});
    RasteriseLayerEntry(Entry(), SmallMap(), ViewRasters(), {.tracesAsOutlines = true});
    RASTER_BUFFER& layer = ViewRasters().layerAccumulator;
    // The outline is 100 pixels a side and the hole 30; around a closed ring each corner counts
    // once, giving 400 and 120. The draw's centre line is open, so its 100 pixel steps paint 101
    // pixels.
    EXPECT_EQ(layer.CountSetPixels(), 4u * 100 + 4u * 30 + 101);
    EXPECT_TRUE(layer.GetPixel(20, 130)) << "a corner";
    // Pixel (40, 110) is about the point (4000, 4000), between the outline at 2000 and the hole at
    // 5000, where a filled polygon would be painted.
    EXPECT_FALSE(layer.GetPixel(40, 110)) << "inside the outline";
    // The centre line runs in column 140. The pen is 20 pixels wide, so the neighbouring column
    // would be painted if the draw were filled.
    EXPECT_FALSE(layer.GetPixel(141, 80)) << "the draw is its centre line only";
}

// Pads as outlines: each shape's edge as one-pixel lines, every pixel within
// one pixel of the reference's edge and the other way round; the inside
// stays empty.
TEST_F(ElementRasteriserTest, PadsAsOutlinesDrawTheEdgesOfTheirShapes) {
    struct Case {
        const char* name;
        DC_SHAPE shape;
    };
    const Case cases[] = {
        {"disc", MakeShape(kShapeRound, 6000, 0)},
        {"rectangle", MakeShape(kShapeRect, 8000, 4000)},
        {"turned rectangle", MakeShape(kShapeRect, 8000, 3000, 30)},
        {"obround", MakeShape(kShapeObround, 9000, 4000)},
        {"upright obround", MakeShape(kShapeObround, 4000, 9000)},
        {"square with hole", MakeShape(kShapeSquare, 8000, 3000)},
        {"octagon", MakeShape(kShapeOctagon, 7000, 0)},
    };
    for (const Case& c : cases) {
        JobScope board;
        Flash(c.shape, {10030, 7530});
        const PIXEL_MAP map = SmallMap();
        RasteriseLayerEntry(Entry(), map, ViewRasters(),
                            {.tracesAsOutlines = true, .padsAsOutlines = true});
        RASTER_BUFFER& layer = ViewRasters().layerAccumulator;
        // The last argument makes the comparison one of edges: the reference is reduced to its
        // border before strays are counted in both directions.
        const RASTER_AGREEMENT a =
            CompareWithReference(layer, ReferenceOfEntry(Entry(), map), true);
        // Two empty rasters would have no strays either, so the reference must first be shown to
        // hold something.
        EXPECT_GT(a.reference, 0) << c.name;
        EXPECT_EQ(a.oursStray, 0) << c.name;
        EXPECT_EQ(a.referenceStray, 0) << c.name;
        // Eight pixels right of the centre. That is clear of every edge in the table: the nearest
        // ones are the long sides of the turned rectangle and the sides of the square's hole, 15
        // pixels from the centre.
        EXPECT_FALSE(layer.GetPixel(108, 75)) << c.name << ": inside";
    }
}

// The compensated path its owner gives: a run along y = 8000 and up.
class OffsetPathGeometry final : public ElementGeometryServices {
public:
    // Hands out a pointer into this object and ignores which path was asked for, so the object
    // must outlive the render that uses it.
    const lPOLY* GetCompensatedPath(const ROUTING_PATH&) override { return &path_; }

private:
    // Built by a lambda called on the spot because the open flag has to be added after
    // construction. With the flag the path is not closed back to its start.
    lPOLY path_ = [] {
        const lPOINT points[] = {{2000, 8000}, {15000, 8000}, {15000, 9000}};
        lPOLY p(points, 3);
        p.flags |= PF_OPEN;
        return p;
    }();
};

// A routing path of tool 3 (10 pixels across): filled with the round pen, or
// as its centre line with the tool marked at its start; the closing edge is
// never drawn; a compensated path takes the stored one's place.
TEST_F(ElementRasteriserTest, RoutingPathsDrawWithTheirTool) {
    // The tool number ties the parts together: the region is opened with tool 3, the record is
    // made with it, and the pen's width comes from this table entry.
    Board().tools.diameter[3] = 1000;
    REGION* paths = OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 3);
    AddRecordToRegion(paths, NewPathRecord({{2030, 3030}, {15030, 3030}, {15030, 11030}}, 3));
    OffsetPathGeometry offsetPath;
    struct Case {
        const char* name;
        bool outline;
        ElementGeometryServices* geometry;
        std::vector<std::pair<lPOINT, bool>> pixels;
    };
    // Pixel (column, row) of point (x, y): (x / 100, 150 - y / 100).
    const Case cases[] = {
        {"filled",
         false,
         nullptr,
         {{{80, 119}, true}, {{80, 116}, true}, {{80, 112}, false}, {{85, 79}, false}}},
        {"outline",
         true,
         nullptr,
         {{{80, 119}, true}, {{80, 116}, false}, {{20, 114}, true}, {{85, 79}, false}}},
        {"compensated", false, &offsetPath, {{{80, 119}, false}, {{80, 70}, true}}},
    };
    for (const Case& c : cases) {
        SetElementGeometryServices(c.geometry);
        RasteriseLayerEntry(Entry(), SmallMap(), ViewRasters(), {.tracesAsOutlines = c.outline});
        // Taken out straight after the render, so that no later render is left with a pointer to
        // an object local to this test.
        SetElementGeometryServices(nullptr);
        for (const auto& [pixel, painted] : c.pixels) {
            EXPECT_EQ(ViewRasters().layerAccumulator.GetPixel(static_cast<std::uint32_t>(pixel.x),
                                                              static_cast<std::uint32_t>(pixel.y)),
                      painted)
                << c.name << " " << pixel.x << ", " << pixel.y;
        }
    }
}

// A closed path is drawn with its closing edge, and its lead-in and
// lead-out with the tool.
TEST_F(ElementRasteriserTest, AClosedRoutingPathIsDrawnClosedWithItsLeads) {
    Board().tools.diameter[3] = 1000;
    REGION* paths = OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 3);
    // The last argument makes the path a closed one; the test above leaves it out and gets an open
    // path.
    auto* record = NewPathRecord({{2030, 3030}, {15030, 3030}, {15030, 11030}}, 3, false);
    // The lead-in runs from (7030, 1530) up to (8530, 3030) on the first side. Without a lead the
    // pixel checks below would say nothing useful, so a refusal ends the test here.
    ASSERT_TRUE(SetLead(record->path, {8530, 3030}, {7030, 1530}, kStraightLead, 1.0));
    AddRecordToRegion(paths, record);
    RasteriseLayerEntry(Entry(), SmallMap(), ViewRasters());
    // Pixel (column, row) of point (x, y): (x / 100, 150 - y / 100).
    const std::pair<lPOINT, bool> pixels[] = {
        {{85, 80}, true},   // the closing edge
        {{77, 127}, true},  // the lead-in
        {{100, 127}, true}, // the lead-out, a tool diameter on
        {{60, 135}, false},
    };
    for (const auto& [pixel, painted] : pixels) {
        EXPECT_EQ(ViewRasters().layerAccumulator.GetPixel(static_cast<std::uint32_t>(pixel.x),
                                                          static_cast<std::uint32_t>(pixel.y)),
                  painted)
            << pixel.x << ", " << pixel.y;
    }
}

// One package whatever the component: a square outline with its corner at
// (1030, 1030) and a small body square about (side / 8, side / 8) from that
// corner, a detail square in its middle half and one outline edge across at
// half height, and an upright one-stroke label in the middle of its upper
// left quarter.
class SquarePackage final : public ElementGeometryServices {
public:
    // The package holds bare pointers to the groups that outline_ and detail_ own, so it is usable
    // only while this object lives. Sizes follow the side, which lets one set of test points serve
    // components of any size.
    explicit SquarePackage(std::int32_t side)
        : outline_(NewSquareGroup({1030, 1030}, side)),
          detail_(NewSquareGroup({1030 + side / 4, 1030 + side / 4}, side / 2)) {
        // The body is the second group in the outline's list, hence bodyIndex 1. It covers side /
        // 16 to 3 x side / 16 from the corner both ways, which puts its centre at side / 8.
        outline_->next = NewSquareGroup({1030 + side / 16, 1030 + side / 16}, side / 8);
        package_.placedOutline = outline_.get();
        package_.bodyIndex = 1;
        package_.detailOutlines[0] = detail_.get();
        package_.outlineEdges = {{{1030, 1030 + side / 2}, {1030 + side, 1030 + side / 2}}};
        const lPOINT label{1030 + side / 8, 1030 + side * 7 / 8};
        // The box handed to the label is a single point, so the label's place does not depend on
        // how it is fitted into a box.
        package_.labels[0] = LayoutLabel("B", {label.x, label.y, label.x, label.y}, side, false, 0);
    }
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo&) override {
        return &package_;
    }

private:
    GroupListPtr outline_;
    GroupListPtr detail_;
    COMPONENT_PACKAGE package_;
};

// 100 units a pixel: details, outline edges and labels from 26 pixels, these
// lines two pixels wide from 125; display 1 fills the body and leaves the
// details out.
TEST_F(ElementRasteriserTest, ComponentsShowTheirDetailsByTheirSizeOnScreen) {
    REGION* components = OpenRegion({kUnselectedBank, 1, 1}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>();
    AddRecordToRegion(components, record);
    struct Case {
        std::int32_t side;
        std::uint8_t display;
        bool detail;
        bool edge;
        bool thick;
        bool body;
    };
    // At 100 units a pixel the sides are 25, 26 and 125 pixels: one just under the limit for
    // details, one on it, and one on the limit for thick lines. The last case repeats 26 pixels
    // with display 1, where the body is filled and the detail goes while the edge and label stay.
    const Case cases[] = {
        {2500, 0, false, false, false, false},
        {2600, 0, true, true, false, false},
        {12500, 0, true, true, true, false},
        {2600, 1, false, true, false, true},
    };
    const PIXEL_MAP map = SmallMap();
    TEST_FONT_FOLDER fonts;
    // The font has to be in place before a SquarePackage is made, because its constructor lays out
    // the label.
    fonts.Write("odb", StandardFont(kTestGlyphs));
    for (const Case& c : cases) {
        SquarePackage package(c.side);
        SetElementGeometryServices(&package);
        RasteriseLayerEntry(Entry(), map, ViewRasters(), {.componentDisplay = c.display});
        SetElementGeometryServices(nullptr);
        RASTER_BUFFER& layer = ViewRasters().layerAccumulator;
        // Reads the pixel under a board point, or the one `down` rows below it. The second row
        // tells a line two pixels wide from a single one.
        const auto painted = [&](std::int32_t x, std::int32_t y, std::int32_t down = 0) {
            const lPOINT p = map.ToPixel({x, y});
            return layer.GetPixel(static_cast<std::uint32_t>(p.x),
                                  static_cast<std::uint32_t>(p.y + down));
        };
        const std::int32_t mid = 1030 + c.side / 2;
        EXPECT_TRUE(painted(1030, 1030 + c.side / 8)) << c.side << ": the outline";
        // The point is on the left side of the detail square, which starts at side / 4. The edge
        // across is tested further left, at side / 8, where the detail cannot be mistaken for it.
        EXPECT_EQ(painted(1030 + c.side / 4, 1030 + c.side * 3 / 8), c.detail) << c.side;
        EXPECT_EQ(painted(1030 + c.side / 8, mid), c.edge) << c.side;
        EXPECT_EQ(painted(1030 + c.side / 8, mid, 1), c.thick) << c.side;
        EXPECT_EQ(painted(1030 + c.side / 8, 1030 + c.side / 8), c.body) << c.side;
        EXPECT_EQ(painted(1030 + c.side / 8, 1030 + c.side * 7 / 8), c.edge) << c.side << ": label";
    }
}

// A component's package is placed only where something of it shows: one off
// the window is passed over, one within 2 x 2 pixels is its box's pixels.
TEST_F(ElementRasteriserTest, ComponentsOffTheWindowOrWithinTwoPixelsAreNotPlaced) {
    // Answers the extent but has no package to give. The count tells whether the renderer got as
    // far as asking, and any pixel painted must come from the box alone.
    class BoxOnly final : public ElementGeometryServices {
    public:
        lRECT box;
        int asked = 0;
        const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo&) override {
            ++asked;
            return nullptr;
        }
        lRECT GetComponentExtent(const QXT::ComponentInfo&) override { return box; }
    };
    REGION* components = OpenRegion({kUnselectedBank, 1, 1}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<QXT::ComponentInfo>();
    AddRecordToRegion(components, record);
    struct Case {
        lRECT box;
        int asked;
        std::uint64_t pixels;
    };
    // 100 units a pixel, 200 x 150 pixels from (0, 15000) down.
    const Case cases[] = {
        {{1030, 1030, 1180, 1180}, 0, 4},
        {{1030, 1030, 1030, 1030}, 1, 0},
        {{1030, 1030, 1330, 1330}, 1, 0},
        {{30000, 1030, 30150, 1180}, 0, 0},
    };
    for (const Case& c : cases) {
        BoxOnly services;
        services.box = c.box;
        SetElementGeometryServices(&services);
        RasteriseLayerEntry(Entry(), SmallMap(), ViewRasters());
        SetElementGeometryServices(nullptr);
        EXPECT_EQ(services.asked, c.asked) << c.box.minx << " " << c.box.maxx;
        RASTER_BUFFER& layer = ViewRasters().layerAccumulator;
        EXPECT_EQ(layer.CountSetPixels(), c.pixels) << c.box.maxx;
        if (c.pixels != 0) {
            EXPECT_TRUE(layer.GetPixel(10, 139) && layer.GetPixel(11, 138));
        }
    }
}

// An L of two bars with a round pin, placed as the component services place
// packages (mirrored in x, turned by quarter turns, moved to the centre).
class PlacedLShapes final : public ElementGeometryServices {
public:
    int asked = 0;

    // Places a component's package on the first request and returns the same one afterwards,
    // though every request is counted. The key is the component's address, so later changes to a
    // component would go unseen; the test makes a new object for each drawing.
    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        ++asked;
        auto& entry = placed_[&component];
        if (!entry) {
            entry = std::make_unique<Entry>();
            entry->outline.reset(
                NewPolygonGroup({0, 0, 1200, 0, 1200, 300, 300, 300, 300, 900, 0, 900}));
            entry->outline->next = new lPOLYGROUP(lPOLY(900, 650, 300));
            lPOLYGROUP* list = entry->outline.get();
            // Mirroring and turning work about the origin, where the shape is built, so the move
            // to the centre comes last. Only quarter turns are handled: the cast drops any
            // remainder of the angle.
            if (component.mirrorX) {
                MirrorPolyGroupList(list, true);
            }
            RotatePolyGroupListQuarterTurns(list, static_cast<int>(component.ccwDegrees / 90));
            TranslatePolyGroupList(list, component.center);
            entry->package.placedOutline = list;
        }
        return &entry->package;
    }

private:
    // Keeps the groups alive for as long as the package that points at them.
    struct Entry {
        GroupListPtr outline;
        COMPONENT_PACKAGE package;
    };
    std::map<const QXT::ComponentInfo*, std::unique_ptr<Entry>> placed_;
};

// Components alike but for their centre share one look, drawn once: each
// lies within a pixel of its own drawing, the mirror and the turn told
// apart, also where the window cuts it.
TEST_F(ElementRasteriserTest, ComponentsOfOneLookAreDrawnOnceAndEachWhereItLies) {
    REGION* components = OpenRegion({kUnselectedBank, 1, 1}, kComponent, 10000);
    std::vector<std::shared_ptr<QXT::ComponentInfo>> infos;
    const struct {
        double degrees;
        bool mirror;
    } looks[] = {{0, false}, {90, false}, {90, true}, {180, false}};
    // Centres at varied sub-pixel phases; the last ones cut by the window's
    // left and bottom sides.
    const lPOINT centres[] = {{2030, 2070}, {4551, 3512}, {7079, 6093},
                              {9937, 9948}, {-450, 5020}, {12020, -380}};
    for (const auto& look : looks) {
        for (const lPOINT centre : centres) {
            auto info = std::make_shared<QXT::ComponentInfo>(7, "U", centre, look.degrees);
            info->mirrorX = look.mirror;
            // Spreads the components out in steps of 3500 units, a whole 35 pixels, so the
            // sub-pixel phase of each centre stays as listed. The count before the insertion picks
            // the step: 0, 3500, 7000, 10500 and round again.
            info->center.x += 3500 * static_cast<std::int32_t>(infos.size() % 4);
            infos.push_back(info);
            auto* record = new COMPONENT_RECORD;
            record->component = info;
            AddRecordToRegion(components, record);
        }
    }
    const PIXEL_MAP map = SmallMap();
    const auto draw = [&](bool distinct) {
        PlacedLShapes shapes;
        // Gives each component a package id of its own, so no two share a look. The ids are not
        // put back, which is why the shared drawing has to be made first.
        for (std::size_t i = 0; distinct && i < infos.size(); ++i) {
            infos[i]->packageId = static_cast<std::uint32_t>(i);
        }
        SetElementGeometryServices(&shapes);
        RasteriseLayerEntry(Entry(), map, ViewRasters());
        SetElementGeometryServices(nullptr);
        std::vector<bool> pixels;
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                pixels.push_back(ViewRasters().layerAccumulator.GetPixel(
                    static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
            }
        }
        return std::pair{pixels, shapes.asked};
    };
    // Every component a package of its own draws each by itself.
    const auto [shared, sharedAsked] = draw(false);
    const auto [own, ownAsked] = draw(true);
    // 4 looks x 2 requests = 8 for 24 components. The number grows with the looks and not with the
    // components.
    EXPECT_EQ(sharedAsked, static_cast<int>(std::size(looks) * 2))
        << "an extent and an outline a look";
    EXPECT_GT(ownAsked, static_cast<int>(infos.size()));
    // Counts painted pixels of a that have no painted pixel of b in the 3 x 3 block around them.
    // Pixels outside the window count as unpainted. It is run both ways because one way alone
    // would miss parts that only the other drawing has.
    const auto strays = [&](const std::vector<bool>& a, const std::vector<bool>& b) {
        int count = 0;
        const auto at = [&](const std::vector<bool>& p, int x, int y) {
            return x >= 0 && y >= 0 && x < map.width && y < map.height &&
                   p[static_cast<std::size_t>(y * map.width + x)];
        };
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < map.width; ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        near = near || at(b, x + dx, y + dy);
                    }
                }
                count += at(a, x, y) && !near ? 1 : 0;
            }
        }
        return count;
    };
    // An average of more than 20 pixels a component, 480 in all, so that the stray counts of zero
    // cannot come from nearly empty drawings.
    EXPECT_GT(std::count(own.begin(), own.end(), true), 20 * static_cast<int>(infos.size()));
    EXPECT_EQ(strays(shared, own), 0);
    EXPECT_EQ(strays(own, shared), 0);
}

// Polygons as outlines: every edge, arcs followed, within one pixel of the
// reference's edge and the other way round.
TEST_F(ElementRasteriserTest, OutlinedPolygonsFollowTheirEdgesAndArcs) {
    struct Case {
        const char* name;
        void (*add)(ElementRasteriserTest&);
    };
    const Case cases[] = {
        {"polygon with hole",
         [](ElementRasteriserTest& t) {
             // The points lie 30 units off the pixel grid so that edges do not fall on the border
             // between two pixels, where rounding could go either way.
             t.Polygon({1030, 1030, 12030, 2030, 10030, 13030, 2030, 11030},
                       {4030, 4030, 4030, 8030, 8030, 8030, 8030, 4030});
         }},
        {"arc band", [](ElementRasteriserTest& t) { t.ArcBandPolygon(5000, 2000); }},
    };
    for (const Case& c : cases) {
        JobScope board;
        c.add(*this);
        RasteriseLayerEntry(Entry(), SmallMap(), ViewRasters(), {.tracesAsOutlines = true});
        const RASTER_AGREEMENT a = CompareWithReference(
            ViewRasters().layerAccumulator, ReferenceOfEntry(Entry(), SmallMap()), true);
        EXPECT_GT(a.reference, 0) << c.name;
        EXPECT_EQ(a.oursStray, 0) << c.name;
        EXPECT_EQ(a.referenceStray, 0) << c.name;
    }
}

// Tries a ring exactly at the limit, which must be filled, and one with a single vertex more,
// which must leave the raster empty.
TEST_F(ElementRasteriserTest, PolygonPrimitivesAboveTheVertexLimitAreRefused) {
    for (const std::int32_t n : {kMaxPrimitiveVertices, kMaxPrimitiveVertices + 1}) {
        std::vector<lPOINT> ring;
        for (std::int32_t k = 0; k < n; ++k) {
            const double t = 2 * std::numbers::pi * k / n;
            ring.push_back({static_cast<std::int32_t>(std::lround(40 * std::cos(t))),
                            static_cast<std::int32_t>(std::lround(40 * std::sin(t)))});
        }
        RASTER_BUFFER& shared = ViewRasters().shared;
        shared.SetSize(100, 100);
        // Without this the pixels of the first ring would still be set when the second is checked,
        // and a refusal would look like a fill.
        shared.Clear();
        RASTER_PAINTER& painter = ViewRasters().painter;
        painter.SetSpanMode(kSpanSharedSet);
        // The last column and row, not the size: a raster of 100 x 100 ends at 99. A ring of
        // radius 40 placed at (50, 50.5) stays clear of the borders.
        kv::RASTER_CONTEXT fill(painter, 99, 99);
        FillPrimitive(fill, VertexPrimitive(ring), 1.0, 50, 50.5);
        EXPECT_EQ(shared.HasAnySet(), n <= kMaxPrimitiveVertices) << n;
    }
}

// Coordinates near the ends of the 32-bit range meet two extreme scales. At 1000 pixels a unit a
// point at 1000000000 lands about 10^12 pixels away, far beyond 32 bits; at 10^-6 a pixel covers a
// million units. The bound on the count is loose, as the point is to get through the arithmetic
// and clipping.
TEST_F(ElementRasteriserTest, FarAwayElementsAndHugeZoomsStayInsideTheRaster) {
    Flash(MakeShape(kShapeRound, 3000, 0), {900000000, -900000000});
    Draw(MakeShape(kShapeRound, 2000, 0), {-1000000000, -1000000000}, {1000000000, 1000000000});
    Arc(MakeShape(kShapeRound, 500, 0), {0, 0}, {900000000, 0}, {0, -900000000});
    for (const PIXEL_MAP& map :
         {PIXEL_MAP{-5000.0, 5000.0, 1000.0, 64, 48}, PIXEL_MAP{-2e9, 2e9, 1e-6, 64, 48}}) {
        RasteriseLayerEntry(Entry(), map, ViewRasters());
        EXPECT_LE(ViewRasters().layerAccumulator.CountSetPixels(), 64u * 48u);
    }
}

// A draw with an aperture that has a hole sweeps the aperture without it:
// the rectangle like the same rectangle without a hole, the obround like the
// parallelogram its straight part sweeps with round draws of its width along
// the sides. Each file is read into a layer of its own and drawn alone.
TEST_F(ElementRasteriserTest, DrawsWithHoledAperturesSweepTheirOutlines) {
    struct Case {
        const char* expected;
        const char* holed;
        // Else only within a pixel: the round draws' discs and the outline's
        // arcs round to pixels apart.
        bool samePixels;
    };
    // Returns the layer the file went into, or 0 if the import failed, which the assertions below
    // rely on.
    const auto readLayer = [](const char* name) {
        const int layer = PrepareSampleImport();
        const std::string path = std::string(KV_TEST_DATA_DIR) + "/gerber/" + name;
        return ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false) ? layer
                                                                                          : 0;
    };
    for (const Case& c : {Case{"rect_draw.gbr", "rect_draw_holed.gbr", true},
                          Case{"obround_sweep.gbr", "obround_draw_holed.gbr", false}}) {
        JobScope board;
        const int expected = readLayer(c.expected);
        const int holed = readLayer(c.holed);
        ASSERT_NE(expected, 0) << c.expected;
        ASSERT_NE(holed, 0) << c.holed;
        SET_OF_SMALL_INTS set;
        set.Set(expected, true);
        // Fitted to the expected layer and used for both renders; with a map for each, the pixels
        // could not be compared one to one.
        const PIXEL_MAP map = PIXEL_MAP::Fitted(GetLayerSetExtent(set, true, true), 1000, 700);
        RasteriseLayerEntry(
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(expected)], map,
            ViewRasters());
        // A copy, because the next render overwrites the accumulator. The holed layer's raster
        // below can stay a reference, as nothing is drawn after it.
        RASTER_BUFFER want = ViewRasters().layerAccumulator;
        RasteriseLayerEntry(Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(holed)],
                            map, ViewRasters());
        RASTER_BUFFER& got = ViewRasters().layerAccumulator;
        EXPECT_GT(want.CountSetPixels(), 100000u) << c.holed;
        // Painted pixels of a without a painted pixel of b within one pixel.
        const auto strays = [](const RASTER_BUFFER& a, const RASTER_BUFFER& b) {
            const auto inB = PaintedIn(b);
            int count = 0;
            for (std::uint32_t y = 0; y < a.Height(); ++y) {
                for (std::uint32_t x = 0; x < a.Width(); ++x) {
                    if (!a.GetPixel(x, y) || b.GetPixel(x, y)) {
                        continue;
                    }
                    bool near = false;
                    // Steps through the 3 x 3 block: k % 3 - 1 gives the column offset and k / 3 -
                    // 1 the row offset, so k = 5 is the pixel to the right. On the border this
                    // asks for column or row -1, which is why the coordinates are signed.
                    for (int k = 0; k < 9 && !near; ++k) {
                        near =
                            inB(static_cast<int>(x) + k % 3 - 1, static_cast<int>(y) + k / 3 - 1);
                    }
                    count += near ? 0 : 1;
                }
            }
            return count;
        };
        EXPECT_EQ(strays(got, want), 0) << c.holed;
        EXPECT_EQ(strays(want, got), 0) << c.holed;
        // Changes the accumulator in place to the pixels that differ, so it has to follow the
        // stray checks. The next line tests both ways: the rectangles must match exactly, and the
        // obrounds must differ somewhere.
        ASSERT_TRUE(got.XorFrom(want));
        EXPECT_EQ(got.CountSetPixels() == 0, c.samePixels) << c.holed;
    }
}

// The sample's Gerber and drill files, each read into a layer of its own.
std::vector<int> ImportSampleLayers(const std::string& relative) {
    // A path that is not a directory is read as one Gerber file, giving a list of a single layer.
    const std::filesystem::path path = SampleBoardPath(relative);
    if (!std::filesystem::is_directory(path)) {
        return {ImportSampleGerber(relative)};
    }
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(path)) {
        if (file.path().extension() == ".gbr" || file.path().extension() == ".drl") {
            names.push_back(file.path().filename().string());
        }
    }
    // A directory is listed in no fixed order; sorting the names makes the layers come out in the
    // same order on every machine.
    std::sort(names.begin(), names.end());
    std::vector<int> layers;
    for (const std::string& name : names) {
        layers.push_back(name.ends_with(".drl") ? ImportSampleFile(relative + "/" + name)
                                                : ImportSampleGerber(relative + "/" + name));
    }
    return layers;
}

// Every layer alone, fitted and at 8x on its densest part; the GBL adds
// about 2,100 regions and macro apertures drawn through their stamps.
TEST_F(ElementRasteriserTest, RealLayersAgreeWithTheirOutlines) {
    // Leaves the test when the sample boards are not installed, so it stands before anything that
    // reads them.
    KV_SKIP_WITHOUT_SAMPLES();
    std::vector<std::string> samples(std::begin(kAgreementSamples), std::end(kAgreementSamples));
    samples.emplace_back("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GBL");
    for (const std::string& sample : samples) {
        JobScope board;
        for (const int layer : ImportSampleLayers(sample)) {
            ASSERT_NE(layer, 0) << sample;
            const std::string name = LayerDesc(layer).name;
            const LAYER_ENTRY& entry =
                Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
            SET_OF_SMALL_INTS set;
            set.Set(layer, true);
            const PIXEL_MAP fitted =
                PIXEL_MAP::Fitted(GetLayerSetExtent(set, true, true), 2000, 1500);
            RasteriseLayerEntry(entry, fitted, ViewRasters());
            const RASTER_AGREEMENT a = CompareWithReference(ViewRasters().layerAccumulator,
                                                            ReferenceOfEntry(entry, fitted));
            ExpectAgreement(a, name + " fitted", kSampleStrayAllowance);

            // Taken from the fitted raster while it is still in the accumulator; the zoomed render
            // below replaces it.
            const lPOINT dense = DensestCell(PaintedIn(ViewRasters().layerAccumulator), 2000, 1500);
            const double scale = fitted.scale * 8;
            // Centres the zoomed window on the dense pixel. Its middle is turned back into board
            // units, then half the window, 1000 columns and 750 rows at the new scale, is stepped
            // off to the left and up, so that the point lands at pixel (1000, 750).
            const PIXEL_MAP zoomed{fitted.left + (dense.x + 0.5) / fitted.scale - 1000 / scale,
                                   fitted.top - (dense.y + 0.5) / fitted.scale + 750 / scale, scale,
                                   2000, 1500};
            RasteriseLayerEntry(entry, zoomed, ViewRasters());
            const RASTER_AGREEMENT z = CompareWithReference(ViewRasters().layerAccumulator,
                                                            ReferenceOfEntry(entry, zoomed));
            ExpectAgreement(z, name + " at 8x", kSampleStrayAllowance);
        }
    }
}

} // namespace
} // namespace kv::view
