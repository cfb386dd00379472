/*
 * Tests how single elements are turned into geometry: polygon outlines, boxes, distances, end
 * points, descriptions and search trees. The fixture defines an aperture, opens a region with it
 * and adds one element, returning the pair of region and record that the queries take. Expected
 * areas and boxes are worked out from the aperture size and the element's points, so a change in
 * rounding or in the handling of clear sub-layers shows up as a number. Several tests also touch
 * state outside the element, such as the shape cache, the display units and the step copy offset.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_collections.hpp"
#include "board/elements/element_extent.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/elements/element_trees.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;

class ElementOutlinesTest : public BoardTest {
protected:
    // Returns the D-code's index, not its number; OpenRegion takes the index.
    std::uint32_t Aperture(std::int32_t number, const DC_SHAPE& shape) {
        dcodes().SetDCodeShape(number, shape);
        return dcodes().GetDCodeIndex(number);
    }

    DBP Flash(std::uint32_t dcode, lPOINT at, std::int32_t sublayer = 1, int layer = 1) {
        REGION* region = OpenRegion({kUnselectedBank, layer, sublayer}, kFlash, dcode);
        AddFlashElement(at);
        // A new element becomes the head of the region's records, so the pair has to be taken
        // before another element is added to the same region.
        return {region, region->records};
    }

    DBP Draw(std::uint32_t dcode, const END_PTS& segment) {
        REGION* region = OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement(segment);
        return {region, region->records};
    }

    DBP Polygon(std::vector<std::int32_t> corners) {
        REGION* region = OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 10000);
        AddRegionElement(NewPolygonGroup(std::move(corners)));
        return {region, region->records};
    }
};

TEST_F(ElementOutlinesTest, FlashAperturesWithoutSizeGiveNoPolygonAndTheirRegionIsRefused) {
    struct Case {
        const char* name;
        DC_SHAPE shape;
        bool polygon;
        double area;
    };
    // A missing width or height is enough to give no polygon: 40 by 0 is refused like the zero
    // circle. The others have the plain area of their shape, 40 x 20 = 800 for the rectangle and
    // about 7854 for the circle.
    const Case cases[] = {
        {"F", MakeShape(kShapePolygon, 0, 0), false, 0},
        {"zero circle", MakeShape(kShapeRound, 0, 0), false, 0},
        {"zero-height rectangle", MakeShape(kShapeRect, 40, 0), false, 0},
        {"circle", MakeShape(kShapeRound, 100, 0), true, kPi * 50 * 50},
        {"rectangle", MakeShape(kShapeRect, 40, 20), true, 800},
    };
    std::int32_t number = 10;
    for (const Case& c : cases) {
        const DBP pad = Flash(Aperture(number++, c.shape), {1000, 2000});
        EXPECT_EQ(CanElementBePolygon(*pad.region), c.polygon) << c.name;
        // The outline is taken once before and once after the cache is freed, and both must pass
        // the same checks. The first list is examined after the freeing, so it must not point into
        // the cache.
        const GroupListPtr cached = ElementToPolyGroups(pad);
        FreeShapePolyCache();
        const GroupListPtr direct = ElementToPolyGroups(pad);
        for (const GroupListPtr* list : {&cached, &direct}) {
            EXPECT_EQ(*list != nullptr, c.polygon) << c.name;
            if (c.polygon) {
                // A circle is approximated by a polygon, so its area may differ by a thousandth,
                // about 7.9 here.
                EXPECT_NEAR(PolyGroupListArea(list->get()), c.area, c.area * 1e-3) << c.name;
                const lRECT box = PolyGroupListBBox(list->get());
                // The two edges add up to twice the centre, so 2000 means that the outline is
                // centred on x = 1000 without fixing its width.
                EXPECT_EQ(box.minx + box.maxx, 2000) << c.name;
                EXPECT_EQ(box.miny + box.maxy, 4000) << c.name;
            }
        }
    }
}

TEST_F(ElementOutlinesTest, DrawsSweepRectanglesAndTraceOtherApertures) {
    struct Case {
        const char* name;
        DC_SHAPE shape;
        double area;
    };
    // The draw is 10000 long. A swept aperture adds its width to the length, giving 10000 + 2000 =
    // 12000 times the height. A round-ended trace adds two half circles instead: 20000000 +
    // 3141593 for a width of 2000. The octagon is expected to give the area of the circle, not one
    // of its own.
    const Case cases[] = {
        {"square sweeps", MakeShape(kShapeSquare, 2000, 0), 12000.0 * 2000},
        {"rectangle sweeps", MakeShape(kShapeRect, 2000, 4000), 12000.0 * 4000},
        {"octagon is a round-ended trace", MakeShape(kShapeOctagon, 2000, 0),
         10000.0 * 2000 + kPi * 1000 * 1000},
        {"circle", MakeShape(kShapeRound, 2000, 0), 10000.0 * 2000 + kPi * 1000 * 1000},
    };
    std::int32_t number = 10;
    for (const Case& c : cases) {
        const DBP draw = Draw(Aperture(number++, c.shape), {{0, 0}, {10000, 0}});
        ASSERT_TRUE(CanElementBePolygon(*draw.region)) << c.name;
        const GroupListPtr list = ElementToPolyGroups(draw);
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_NEAR(PolyGroupListArea(list.get()), c.area, c.area * 1e-4) << c.name;
    }
}

TEST_F(ElementOutlinesTest, ZeroSizeDrawHasNoPolygonButTouchesByItsCentreLine) {
    const DBP draw = Draw(Aperture(10, MakeShape(kShapeRound, 0, 0)), {{0, 50}, {300, 50}});
    EXPECT_FALSE(CanElementBePolygon(*draw.region));
    EXPECT_EQ(ElementToPolyGroups(draw), nullptr);
    // The squares start at the given corner: this one spans y 0 to 100 and is crossed by the line
    // at y = 50, while the other starts at y = 60 and is missed by 10.
    const GroupListPtr crossed(NewSquareGroup({100, 0}, 100));
    const GroupListPtr beside(NewSquareGroup({100, 60}, 100));
    EXPECT_TRUE(ElementTouchesGroups(*crossed, draw));
    EXPECT_FALSE(ElementTouchesGroups(*beside, draw));

    const DBP wide = Draw(Aperture(11, MakeShape(kShapeRound, 30, 0)), {{0, 50}, {300, 50}});
    // Half of the width of 30 is 15, so this draw reaches y = 65 and touches the square that
    // begins at 60.
    EXPECT_TRUE(ElementTouchesGroups(*beside, wide));
}

TEST_F(ElementOutlinesTest, SelfTouchingPolygonIsRepaired) {
    // Two squares meeting at (100, 100), traced as one outline.
    const DBP polygon =
        Polygon({0, 0, 100, 0, 100, 100, 200, 100, 200, 200, 100, 200, 100, 100, 0, 100});
    const GroupListPtr list = ElementToPolyGroups(polygon);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(AnyListGroupSelfIntersects(list.get(), 0));
    // Both squares must survive the repair: 2 x 100 x 100 = 20000.
    EXPECT_NEAR(PolyGroupListArea(list.get()), 20000, 1);
    // The plain outline is not repaired, so it still passes through (100, 100) twice. This also
    // proves that the input really needed the repair.
    const GroupListPtr raw = ElementOutlineToPolyGroups(polygon);
    EXPECT_TRUE(AnyListGroupSelfIntersects(raw.get(), 0));
}

TEST_F(ElementOutlinesTest, PointListBecomesARepairedPolygon) {
    GroupListPtr list;
    // The points cross over at (50, 50) and form two triangles of 100 x 50 / 2 = 2500. Their
    // signed areas would cancel out to 0, so 5000 is reached only after the outline is split and
    // both parts are turned the same way.
    PointListToPolygonGroup(list, {{0, 0}, {100, 100}, {100, 0}, {0, 100}});
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(AnyListGroupSelfIntersects(list.get(), 0));
    EXPECT_NEAR(PolyGroupListArea(list.get()), 5000, 1);
}

TEST_F(ElementOutlinesTest, PaintOutlinesSkipClearSublayersAndRepeatCopies) {
    const std::uint32_t d10 = Aperture(10, MakeShape(kShapeSquare, 100, 0));
    Flash(d10, {0, 0}, 1);
    // Lies on a clear sub-layer. If it were painted, a corner at (0, -50) would appear in the
    // result.
    Flash(d10, {50, 0}, 2);
    // Only what is added between the push and the pop is repeated. The two copies are 1000 apart
    // in x, so the flash at (0, 500) gives corners at (-50, 450) and (950, 450).
    PushBlockLevel(SR_PTR{2, 1, 1000, 0, {}}, 1);
    Flash(d10, {0, 500}, 3);
    PopBlockLevel();
    GroupListPtr list;
    CollectPaintOutlines(Board().banks[kUnselectedBank].entries[1].first, list);
    std::vector<lPOINT> corners;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        corners.push_back({g->polys->box.minx, g->polys->box.miny});
    }
    // Sorted so that the comparison does not depend on the order in which the groups are
    // collected.
    std::sort(corners.begin(), corners.end(), PointLess);
    EXPECT_EQ(corners, (std::vector<lPOINT>{{-50, -50}, {-50, 450}, {950, 450}}));
}

TEST_F(ElementOutlinesTest, EachRegionOfAPassGetsItsOwnAperture) {
    const std::uint32_t round = Aperture(10, MakeShape(kShapeRound, 100, 0));
    const std::uint32_t square = Aperture(11, MakeShape(kShapeSquare, 50, 0));
    const DBP first = Flash(round, {0, 0});
    Flash(square, {1000, 0});
    // No region is opened here, so the flash joins the one just opened for the square and takes
    // its aperture.
    AddFlashElement({2000, 0});
    GroupListPtr list;
    // Starts from the sub-layer's chain rather than from the first region, so that both regions
    // are walked wherever they stand in it. One aperture used for the whole pass would give three
    // equal widths instead of 50, 50 and 100.
    RegionChainToPolyGroups(list, FindOwningSublayer(first.region->owner)->chain);
    std::vector<std::int32_t> widths;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        widths.push_back(g->polys->box.maxx - g->polys->box.minx);
    }
    std::sort(widths.begin(), widths.end());
    EXPECT_EQ(widths, (std::vector<std::int32_t>{50, 50, 100}));
    // The pass must leave nothing behind in the shape cache, or a later region could be outlined
    // with the wrong shape.
    EXPECT_EQ(ShapePolyCache().polys, nullptr);
}

TEST_F(ElementOutlinesTest, DescriptionMarksClearElementsAsScratch) {
    // The display units outlive the test, so they are set back at its end.
    SetDisplayUnits(kUnitsMil);
    const std::uint32_t d10 = Aperture(10, MakeShape(kShapeRound, 10, 0));
    EXPECT_EQ(ElementDescription({nullptr, nullptr}), "<Null>");
    const lPOINT at{MilsToDbUnits(1.5), MilsToDbUnits(-2)};
    EXPECT_EQ(ElementDescription(Flash(d10, at, 1, 1)), "Pad: 1.5, -2");
    // Taken before layer 2 is made a scratch layer, so the mark can come only from the clear
    // sub-layer. The next text has the opposite case: sub-layer 1 on a scratch layer.
    const std::string scratchSublayer = ElementDescription(Flash(d10, at, 2, 1));
    LayerDesc(2).cfg.state = kLayerScratch;
    const std::string scratchLayer = ElementDescription(Flash(d10, at, 1, 2));
    for (const std::string& text : {scratchSublayer, scratchLayer}) {
        EXPECT_EQ(text, "Pad: 1.5, -2 (scratch)");
    }
    SetDisplayUnits(kUnitsInch);
}

TEST_F(ElementOutlinesTest, PointsAndDistancesOfOneElement) {
    const std::uint32_t d10 = Aperture(10, MakeShape(kShapeSquare, 20, 0));
    const DBP pad = Flash(d10, {100, 100});
    const DBP draw = Draw(d10, {{0, 0}, {101, 51}});
    REGION* arcs = OpenRegion({kUnselectedBank, 1, 1}, kArc, d10);
    // A clockwise quarter circle from (0, 100) to (100, 0) about the origin.
    lARC arc{{0, 100}, {100, 0}, {0, 0}, 100, 0};
    arc.ComputeQuadrantMask();
    AddArcElement(arc);
    const DBP arcPair{arcs, arcs->records};
    const DBP none{nullptr, nullptr};

    EXPECT_EQ(ElementEndPoints(pad), (END_PTS{{100, 100}, {100, 100}}));
    EXPECT_EQ(ElementEndPoints(arcPair), (END_PTS{{0, 100}, {100, 0}}));
    EXPECT_EQ(ElementEndPoints(none), END_PTS{});
    {
        const StepCopyOffsetScope copy;
        // The offset is added to both ends: (0, 0) becomes (5, 7) and (101, 51) becomes (106, 58).
        // It is set inside a block of its own, under the scope object, to keep it away from the
        // checks below.
        StepCopyOffset = {5, 7};
        EXPECT_EQ(ElementEndPointsWithOffset(draw), (END_PTS{{5, 7}, {106, 58}}));
    }
    EXPECT_EQ(ElementStartPoint(arcPair), (lPOINT{0, 100}));
    // The halves are dropped: 101 / 2 gives 50 and 51 / 2 gives 25.
    EXPECT_EQ(ElementCentre(draw), (lPOINT{50, 25}));
    // For an arc this is the middle of the curve, not the centre of its circle: 100 x cos 45° =
    // 70.7, rounded to 71.
    EXPECT_EQ(ElementCentre(arcPair), (lPOINT{71, 71}));

    // The point is 50 above the flash. With false the half width of 10 is taken off, leaving 40;
    // with true the distance runs to the centre.
    EXPECT_EQ(DistanceToElement(pad, 100, 150, false), 40U);
    EXPECT_EQ(DistanceToElement(pad, 100, 150, true), 50U);
    // The result is the full radius, with none of the aperture's half width taken off, unlike the
    // pad above.
    EXPECT_EQ(DistanceToElement(arcPair, 0, 0, false), 100U);
    EXPECT_EQ(DistanceToElement(none, 0, 0, false), kNoElementDistance);
    EXPECT_EQ(ElementReferencePoint(pad), (lPOINT{100, 100}));
    EXPECT_EQ(ElementReferencePoint(arcPair), (lPOINT{71, 71}));
    EXPECT_EQ(ElementApertureMinSize(pad), 20);
    EXPECT_FALSE(IsToolElement(pad));
}

TEST_F(ElementOutlinesTest, DrawsAreCollectedAndSortedInStoreOrder) {
    const std::uint32_t d10 = Aperture(10, MakeShape(kShapeRound, 10, 0));
    Flash(d10, {0, 0});
    const DBP a = Draw(d10, {{0, 0}, {10, 0}});
    AddStraightElement({{0, 5}, {10, 5}});
    // The second draw has pushed the first one from the head of the records, so records now means
    // the newer element.
    const DBP b{a.region, a.region->records};
    OpenRegion({kUnselectedBank, 1, 2}, kStraight, d10);
    AddStraightElement({{0, 9}, {10, 9}});
    REGION* other = OpenRegion({kUnselectedBank, 2, 1}, kStraight, d10);
    AddStraightElement({{0, 7}, {10, 7}});
    const DBP c{other, other->records};

    std::vector<DBP> draws;
    CollectDrawsOfAllLayers(draws);
    // Six elements are on the board; the flash and the draw on sub-layer 2 drop out... leaving a,
    // b and c.
    ASSERT_EQ(draws.size(), 3U) << "flashes and the clear sub-layer are left out";
    std::vector<DBP> shuffled{c, a, b};
    EXPECT_EQ(SortDbpList(shuffled), 3U);
    // The store order follows the record chain, not the time of drawing: b was added after a in
    // the same region and therefore comes first. c lies on layer 2 and comes last.
    EXPECT_EQ(shuffled, (std::vector<DBP>{b, a, c}));
    std::vector<DBP> collected = draws;
    // Sorting must change nothing, because the collection already delivers the draws in store
    // order.
    SortDbpList(collected);
    EXPECT_EQ(collected, draws);
}

TEST_F(ElementOutlinesTest, ElementExtentGrowsByTheRegionsAperture) {
    const DBP draw = Draw(Aperture(10, MakeShape(kShapeRect, 21, 10)), {{0, 0}, {100, 0}});
    ELEMENT_EXTENT extent;
    const SHAPE_EXTENT halves = extent.SetFromRegion(*draw.region);
    // Halves are rounded up: 21 / 2 = 10.5 becomes 11, while 10 / 2 is exactly 5.
    EXPECT_EQ(halves.width, 11);
    EXPECT_EQ(halves.height, 5);
    EXPECT_EQ(extent.apertureKind, kShapeRect);
    extent.IncludeSegment({{0, 0}, {100, 0}});
    extent.IncludePoint(-50, 20);
    // The points span x -50 to 100 and y 0 to 20. With the halves added, that is -61 to 111 and -5
    // to 25.
    EXPECT_EQ(extent.box, (lRECT{-61, -5, 111, 25}));
    REGION polygons;
    polygons.kind = kRegionKind;
    // An extent can be reused: a region without an aperture replaces the earlier halves by 0 and
    // the kind by the empty shape.
    EXPECT_EQ(extent.SetFromRegion(polygons).width, 0);
    EXPECT_EQ(extent.apertureKind, kShapeEmpty);
}

TEST_F(ElementOutlinesTest, ElementListBoxUnitesElementBoxes) {
    EXPECT_EQ(ElementListBBox({}, true), kEmptyRect);
    const std::uint32_t d10 = Aperture(10, MakeShape(kShapeRound, 20, 0));
    const std::vector<DBP> elements{Flash(d10, {-100, -100}), Draw(d10, {{0, 0}, {300, 50}})};
    // The flag decides whether apertures count. Without them the box holds the bare points; with
    // them it grows by half of 20 on the four sides.
    EXPECT_EQ(ElementListBBox(elements, false), (lRECT{-100, -100, 300, 50}));
    EXPECT_EQ(ElementListBBox(elements, true), (lRECT{-110, -110, 310, 60}));
}

TEST_F(ElementOutlinesTest, ElementTreesComeFromTheBoardsBoxesAndEdges) {
    const std::uint32_t d10 = Aperture(10, MakeShape(kShapeRound, 10, 0));
    const std::vector<DBP> elements{Draw(d10, {{0, 0}, {5, 5}}), Draw(d10, {{10, 0}, {15, 5}}),
                                    Flash(d10, {25, 5})};
    QT1P<DBP> references;
    FromElementList(references, elements);
    // The reference tree is sized by the elements with their apertures, so the flash at (25, 5)
    // reaches (30, 10). The edge tree below is sized by the bare points and ends at (25, 5).
    EXPECT_EQ(references.treeBox, (lRECT{-5, -5, 30, 10}));
    QT1P<EDGE> edges;
    FromElementList(edges, elements);
    EXPECT_EQ(edges.treeBox, (lRECT{0, 0, 25, 5}));
    std::vector<END_PTS> found;
    edges.ForEachItem(
        [&](BBNODE<EDGE>& item, QT1P<EDGE>&, std::intptr_t) {
            // Edges carry their element, so they can be traced back to it. The second draw must
            // yield exactly one edge, with its own ends.
            if (item.item.element == elements[1]) {
                found.push_back(item.item.edge.EndPoints());
            }
        },
        0);
    EXPECT_EQ(found, (std::vector<END_PTS>{{{10, 0}, {15, 5}}}));
}

} // namespace

} // namespace kv
