/*
 * Checks that a via layer's span is read from its name and that picked board layers are written
 * back into that name.
 */
#include "board/tables/layer_descriptors.hpp"
#include "layers/table/layer_via_span.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <vector>

namespace kv {

namespace {

class LayerViaSpanTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;
};

TEST_F(LayerViaSpanTest, ThePickedBoardLayersBecomeTheNamesSpan) {
    SetLayerType(6, 3);
    SetLayerName(WritableLayerDesc(6), "L1-L4 vias.drl");
    EXPECT_EQ(ViaSpanOfLayer(6).ToVector(), (std::vector<int>{1, 2, 3, 4}));

    // One layer makes no range: the call returns its message and the name keeps L1-L4.
    SET_OF_SMALL_INTS picked;
    picked.Set(3, true);
    EXPECT_EQ(SetViaSpanFromPicked(6, picked), "You need to pick a range of board layers");
    EXPECT_EQ(LayerDesc(6).name, "L1-L4 vias.drl");

    // With 3 already picked, 2 and 7 give lowest 2 and highest 7, so 4, 5 and 6 join the span
    // unpicked.
    picked.Set(2, true);
    picked.Set(7, true);
    EXPECT_EQ(SetViaSpanFromPicked(6, picked), "");
    EXPECT_EQ(ViaSpanOfLayer(6).ToVector(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(LayerDesc(6).name.substr(0, 5), "L2L7 ");
    EXPECT_EQ(table.rows, std::vector<int>{6});

    SetLayerType(6, 2);
    EXPECT_FALSE(ViaSpanOfLayer(6).HasAny()) << "only via layers carry a span";
}

} // namespace

} // namespace kv
