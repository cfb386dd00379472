#include "../board/paint_board.hpp"
#include "board/edit/undo.hpp"
#include "board/layers/layer_booleans.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "sample_windows.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

class SampleLayerBooleansTest : public PaintBoardTest {
protected:
    void SetUp() override { KV_SKIP_WITHOUT_SAMPLES(); }

    // Both copper layers read and cut down to the lower left sixteenth of
    // the top layer's extent, to keep the run short.
    static void ImportCopperCorner(int& top, int& bottom) {
        top = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
        bottom = ImportSampleGerber("kicad-older/chibi_2024-B.Cu.gbr");
        ASSERT_GT(top, 0);
        ASSERT_GT(bottom, 0);
        SET_OF_SMALL_INTS set;
        set.Set(top, true);
        const lRECT box = GetLayerSetExtent(set, false, true);
        KeepOnlyElementsMeeting({box.minx, box.miny, box.minx + (box.maxx - box.minx) / 4,
                                 box.miny + (box.maxy - box.miny) / 4});
    }

    // The command run, undone (the board is back as it was) and run again
    // gives the same elements, in the same order.
    static void ExpectSameResultTwice(const std::function<void()>& command,
                                      const std::string& name) {
        const std::vector<std::string> before = Snapshot();
        command();
        const std::vector<std::string> first = Snapshot();
        ASSERT_NE(first, before) << name;
        ASSERT_TRUE(UndoLastStep()) << name;
        ASSERT_EQ(Snapshot(), before) << name;
        command();
        EXPECT_EQ(Snapshot(), first) << name;
    }
};

TEST_F(SampleLayerBooleansTest, TheSameCommandTwiceGivesTheSameElements) {
    int top = 0;
    int bottom = 0;
    ImportCopperCorner(top, bottom);
    for (const int layer : {top, bottom}) {
        SetLayerFlags(layer, kLayerVisible, 0);
    }
    ExpectSameResultTwice([&] { UniteLayers(top, top); }, "union");
    ExpectSameResultTwice([&] { SubtractLayer(bottom, top); }, "difference");
    ExpectSameResultTwice([&] { IntersectTwoLayers(bottom, top); }, "intersection");

    // A pour with clearances drawn over it.
    const int pour = ImportSampleGerber("therm_1.gbr");
    ASSERT_GT(pour, 0);
    SetLayerFlags(pour, kLayerVisible, 0);
    SET_OF_SMALL_INTS set;
    set.Set(pour, true);
    ExpectSameResultTwice([&] { ScratchHolesToPolygons(set); }, "scratch holes");
}

// The layer's drawn area, united.
GroupListPtr VisibleImage(int layer) {
    OUTLINE_SET_OPTIONS options;
    options.onlyVisible = true;
    GroupListPtr image = CollectLayerOutlines(SingleLayerSet(layer), options);
    UnionPolygonList(image, true);
    return image;
}

// The intersection cuts each polygon by the mask's edges near it; its area is
// that of the two images intersected group by group.
TEST_F(SampleLayerBooleansTest, IntersectionLeavesTheImagesCommonArea) {
    int top = 0;
    int bottom = 0;
    ImportCopperCorner(top, bottom);
    for (const int layer : {top, bottom}) {
        SetLayerFlags(layer, kLayerVisible, 0);
    }
    const GroupListPtr mask = VisibleImage(top);
    const GroupListPtr image = VisibleImage(bottom);
    double common = 0.0;
    for (const lPOLYGROUP* a = image.get(); a != nullptr; a = a->next) {
        for (const lPOLYGROUP* b = mask.get(); b != nullptr; b = b->next) {
            common += PolyGroupListArea(IntersectGroups(*a, *b).get());
        }
    }
    ASSERT_GT(common, 0.0);
    ASSERT_GE(IntersectTwoLayers(bottom, top), 1);
    const GroupListPtr after = VisibleImage(bottom);
    EXPECT_NEAR(PolyGroupListArea(after.get()), common, 1e-6 * common);
}

} // namespace

} // namespace kv
