// The silkscreen clipping and the centroid data on a real board's layers.
#include "../convert/convert_board.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/centroid/centroid_data.hpp"
#include "generate/clip/silkscreen_clipping.hpp"
#include "geometry/search/group_trees.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "test_fonts.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

using GroupTrees = std::vector<std::unique_ptr<GROUP_EDGE_TREES>>;

// The polygons of the layer's unselected elements of the kind.
GroupTrees Outlines(int layer, std::uint8_t kind) {
    // Walks the layer's sub-layers, their regions and the regions' records. One element may give
    // several groups, and each becomes a tree of its own, so the result counts groups rather than
    // elements.
    GroupTrees found;
    const ShapeCachePassScope shapes;
    for (SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr; s = s->next) {
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind != kind || !CanElementBePolygon(*r)) {
                continue;
            }
            for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                GroupListPtr groups = ElementToPolyGroups({r, e});
                for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                    auto trees = std::make_unique<GROUP_EDGE_TREES>(*g);
                    // Groups whose trees were not built are dropped, so the callers use
                    // OutlinePoly and GroupToGroupDistance on the entries without asking again.
                    if (trees->IsBuilt()) {
                        found.push_back(std::move(trees));
                    }
                }
            }
        }
    }
    return found;
}

using SampleSilkCentroidTest = ConvertBoardTest;

} // namespace

// chibi's top silkscreen clipped against its top copper with 0.15 mm: no
// straight silkscreen trace left comes closer to a pad than that.
TEST_F(SampleSilkCentroidTest, ClippedSilkscreenKeepsTheClearanceFromEveryPad) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int pads = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    const int silk = ImportSampleGerber("kicad-older/chibi_2024-F.SilkS.gbr");
    ASSERT_NE(pads, 0);
    ASSERT_NE(silk, 0);
    const std::int32_t clearance =
        static_cast<std::int32_t>(0.15 * UnitsToDatabaseFactor(kUnitsMm));
    // Counted before the clip changes the layer. Without the comparison further down, a clip that
    // emptied the silkscreen would pass, as the distance loop would have nothing to measure.
    const std::size_t before = Outlines(silk, kStraight).size();
    SILK_CLIP clip;
    clip.silkLayer = static_cast<std::uint32_t>(silk);
    clip.padLayer = static_cast<std::uint32_t>(pads);
    clip.clearance = clearance;
    clip.shortest = clearance;
    const int changed = ClipSilkscreenTraces(clip);
    EXPECT_GT(changed, 0);
    // Both sets are read after the clip, so the lines measured are the cut pieces and the traces
    // left whole.
    GroupTrees padOutlines = Outlines(pads, kFlash);
    GroupTrees lines = Outlines(silk, kStraight);
    EXPECT_GT(lines.size(), before / 2);
    // A micrometre for the offsets' and the pieces' rounding.
    const std::int32_t slack = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMm) / 1000);
    int tooClose = 0;
    for (auto& line : lines) {
        const lRECT box = line->OutlinePoly()->box;
        for (auto& pad : padOutlines) {
            lRECT reach = pad->OutlinePoly()->box;
            // Boxes still apart after the pad's has grown by the clearance belong to shapes at
            // least that far apart, so the distance is worked out only for the near pairs.
            reach.Inflate(clearance);
            if (reach.IsDisjoint(box)) {
                continue;
            }
            // With 0.15 mm and the slack of 0.001 mm, a distance under 0.149 mm counts as too
            // close, once for each pair of line and pad.
            if (static_cast<std::int64_t>(GroupToGroupDistance(*line, *pad)) <
                std::int64_t{clearance} - slack) {
                ++tooClose;
            }
        }
    }
    EXPECT_EQ(tooClose, 0);
}

// chibi's top paste: one record and one number per pad.
TEST_F(SampleSilkCentroidTest, PasteLayerGivesOneRecordPerPad) {
    KV_SKIP_WITHOUT_SAMPLES();
    TEST_FONT_FOLDER fonts;
    fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
    const int paste = ImportSampleGerber("kicad-older/chibi_2024-F.Paste.gbr");
    ASSERT_NE(paste, 0);
    CENTROID_VALUES values;
    CENTROID_RUN run;
    // Just the paste layer passes the test, so the records come from that one layer.
    run.layers = SET_OF_SMALL_INTS([paste](int layer) { return layer == paste; }, 0);
    run.destination = static_cast<std::uint32_t>(paste + 1);
    run.path = fonts.path + "/chibi.cen";
    EXPECT_EQ(WriteCentroidData(values, run), 209);
    std::ifstream in(run.path);
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
    }
    EXPECT_EQ(lines, 209);
    // The return value, the file's lines and the numbering must agree: 209 records that take one
    // number each, from 1 on, leave 210 as the next.
    EXPECT_EQ(values.nextNumber, 210U);
}

} // namespace kv
