/*
 * Checks a layer intersection against an independent measure of the same area. Two copper layers
 * are imported and cut down, then each is rasterised and the shared pixels are counted before the
 * command changes anything. The polygons left in the top layer are then measured and compared with
 * that count, and an undo must restore the dumped board.
 */
#include "../board/command_board.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/walks/action_loop.hpp"
#include "edit/intersect_layers.hpp"
#include "element_raster.hpp"
#include "foundation/numbers/units.hpp"
#include "sample_boards.hpp"
#include "sample_windows.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace kv {

namespace {

class SampleIntersectionsTest : public CommandBoardTest {};

const LAYER_ENTRY& UnselectedEntry(int layer) {
    return Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
}

// The polygons that replace layer a's elements.
OUTLINE_MEASURE PolygonsOfLayer(int layer) {
    OUTLINE_MEASURE total;
    // Both banks are summed, so the total does not depend on whether the result is left selected.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    EXPECT_EQ(region->kind, kRegionKind);
                    const OUTLINE_MEASURE m =
                        MeasureOutlineGroups(&static_cast<const REGION_RECORD*>(r)->group, 0);
                    total.area += m.area;
                    total.perimeter += m.perimeter;
                }
            }
        }
    }
    return total;
}

lRECT LayerGroupBoxes(std::initializer_list<int> layers) {
    // Grows from the empty rectangle over the region boxes of the unselected bank; a layer without
    // regions there adds nothing.
    lRECT box = kEmptyRect;
    for (const int layer : layers) {
        for (const SUBLAYER* s = UnselectedEntry(layer).first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                box.Include(region->box);
            }
        }
    }
    return box;
}

// Intersecting the top and bottom copper (33734) leaves in the top layer the
// area the rasters of both layers share, at 1 mil pixels, within perimeter x
// pixel; one undo puts the board back. To keep the check cheap the board is
// cut down to the elements that meet the middle ninth of its extent.
TEST_F(SampleIntersectionsTest, CopperLayersShareTheRasterisedCommonArea) {
    const int top = ImportSampleGerber("top_copper.GTL");
    const int bottom = ImportSampleGerber("bottom_copper.GBL");
    ASSERT_NE(top, 0);
    ASSERT_NE(bottom, 0);
    const lRECT board = LayerGroupBoxes({top, bottom});
    // A third comes off each side: an extent of 0 to 9000 gives w = 3000 and a window from 3000 to
    // 6000.
    const std::int32_t w = (board.maxx - board.minx) / 3;
    const std::int32_t h = (board.maxy - board.miny) / 3;
    KeepOnlyElementsMeeting({board.minx + w, board.miny + h, board.maxx - w, board.maxy - h});
    // Measured again after the cut, because elements that merely meet the window can reach beyond
    // it.
    const lRECT box = LayerGroupBoxes({top, bottom});
    const double pixel = UnitsPerMil();
    const double margin = 500 * pixel;
    const auto rasterOf = [&](int layer) {
        // Both layers use the same box and pixel size, so their pixels line up and can be compared
        // one to one.
        RASTER_ORACLE raster(box.minx - margin, box.miny - margin, box.maxx + margin,
                             box.maxy + margin, pixel);
        RasteriseLayerEntry(raster, UnselectedEntry(layer));
        return raster;
    };
    const double common =
        static_cast<double>(rasterOf(top).CommonCount(rasterOf(bottom))) * pixel * pixel;
    // Without shared copper the comparison below would prove nothing.
    ASSERT_GT(common, 0);

    ComputeActiveLayerRange();
    // Taken after the cut, so the undo is held to the reduced board, not the imported one.
    const std::vector<std::string> before = DumpBoard();
    ASSERT_TRUE(IntersectLayers(top, bottom));
    const OUTLINE_MEASURE result = PolygonsOfLayer(top);
    // The allowance grows with the outline: a square of 100 by 100 mils has an area of 10000
    // square mils and may differ by 400.
    EXPECT_NEAR(result.area, common, result.perimeter * pixel);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

} // namespace

} // namespace kv
