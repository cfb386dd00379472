#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_collections.hpp"
#include "board/elements/element_queries.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "convert/draw_chaining.hpp"
#include "convert/merged_polygons.hpp"
#include "element_raster.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace kv {

namespace {

class SampleBoardsTest : public CommandBoardTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }
};

struct OUTLINE_CHAIN {
    bool closed = false;
    int draws = 0;
    lRECT box = kEmptyRect;
};

// The outline layer's zero-width draws: the board's rectangle and six drawn
// circles, each chain closed and every draw in exactly one.
TEST_F(SampleBoardsTest, OutlineDrawsChainIntoSevenClosedPaths) {
    const int layer = ImportSampleGerber("board_outline.GKO");
    ASSERT_NE(layer, 0);
    std::vector<DBP> draws;
    CollectDrawsOfLayerEntry(
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)], draws);
    CListE<DBP> zeroWidth;
    for (const DBP& draw : draws) {
        if (ElementApertureMinSize(draw) == 0) {
            zeroWidth.AddTail(draw);
        }
    }
    std::vector<OUTLINE_CHAIN> chains;
    std::map<ELEMENT_RECORD*, int> seen;
    ASSERT_TRUE(ChainDrawsToPolygons(
        zeroWidth, true, false,
        [&](bool closed, const DBP&, const CListE<DBP>& chain, const lPOLY_COLLECTOR&) {
            OUTLINE_CHAIN c{closed, 0, kEmptyRect};
            for (const auto* node = chain.head; node != nullptr; node = node->next) {
                ++c.draws;
                ++seen[node->item.element];
                c.box.Include(ElementBBox(node->item, true));
            }
            chains.push_back(c);
            return true;
        }));
    ASSERT_EQ(chains.size(), 7U);
    EXPECT_TRUE(
        std::all_of(chains.begin(), chains.end(), [](const OUTLINE_CHAIN& c) { return c.closed; }));
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(zeroWidth.count));
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s.second == 1; }));
    std::sort(chains.begin(), chains.end(),
              [](const OUTLINE_CHAIN& a, const OUTLINE_CHAIN& b) { return a.draws < b.draws; });
    const OUTLINE_CHAIN& rectangle = chains.front();
    EXPECT_EQ(rectangle.draws, 4);
    const double mil = UnitsPerMil();
    EXPECT_NEAR((rectangle.box.maxx - rectangle.box.minx) / mil, 2250, 1);
    EXPECT_NEAR((rectangle.box.maxy - rectangle.box.miny) / mil, 1500, 1);
    for (std::size_t i = 1; i < chains.size(); ++i) {
        EXPECT_NEAR(chains[i].draws, 80, 20) << i;
        EXPECT_TRUE(chains[i].box.IsInside(rectangle.box)) << i;
        EXPECT_NEAR(chains[i].box.maxx - chains[i].box.minx,
                    chains[i].box.maxy - chains[i].box.miny, mil)
            << i;
    }
}

// The area of the polygon elements of the layer in both banks.
OUTLINE_MEASURE LayerPolygons(int layer, double holeSize) {
    OUTLINE_MEASURE total;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    EXPECT_EQ(region->kind, kRegionKind);
                    const OUTLINE_MEASURE m = MeasureOutlineGroups(
                        &static_cast<const REGION_RECORD*>(r)->group, holeSize);
                    total.area += m.area;
                    total.perimeter += m.perimeter;
                    total.holes += m.holes;
                }
            }
        }
    }
    return total;
}

// A layer's outline set against the raster of its elements at 1 mil pixels
// over the whole board: the areas agree within perimeter x pixel and the
// holes wider than three pixels agree in number. Then select all and merge
// into polygons: the polygons committed have that area, and one undo puts the
// board back.
// A case per board, so that the test shards share them: each takes minutes
// with the sanitizers.
class SampleOutlineSetsTest : public CommandBoardTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleOutlineSetsTest, OutlineSetsMatchTheRasterOfTheirElements) {
    KV_SKIP_WITHOUT_SAMPLES();
    ClearAllBanks();
    ClearUndo();
    const int layer = ImportSampleGerber(GetParam());
    ASSERT_NE(layer, 0);
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    GRP_QT set(static_cast<std::uint32_t>(layer), true);
    ASSERT_TRUE(GenerateElementOutlines(set, entry, {}));
    const double pixel = UnitsPerMil();
    // Wide enough for anything the elements paint, whatever the set holds.
    lRECT box = PolyGroupListBBox(set.Groups());
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            box.Include(region->box);
        }
    }
    const double margin = 500 * pixel;
    RASTER_ORACLE raster(box.minx - margin, box.miny - margin, box.maxx + margin, box.maxy + margin,
                         pixel);
    RasteriseLayerEntry(raster, entry);
    const OUTLINE_MEASURE outlines = MeasureOutlineGroups(set.Groups(), 3 * pixel);
    const double rasterArea = raster.PaintedArea();
    EXPECT_NEAR(outlines.area, rasterArea, outlines.perimeter * pixel);
    EXPECT_EQ(outlines.holes, raster.HolesWiderThan(3));

    ComputeActiveLayerRange();
    SetAllSelected(true);
    const std::vector<std::string> before = DumpBoard();
    EXPECT_GT(MergeSelectionToPolygons(false), 0);
    const OUTLINE_MEASURE merged = LayerPolygons(layer, 3 * pixel);
    EXPECT_NEAR(merged.area, rasterArea, outlines.perimeter * pixel);
    EXPECT_EQ(merged.holes, outlines.holes);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

INSTANTIATE_TEST_SUITE_P(Boards, SampleOutlineSetsTest,
                         ::testing::Values("eagle-newer/copper_bottom.gbr", "allegro/l2_gnd.art"));

} // namespace

} // namespace kv
