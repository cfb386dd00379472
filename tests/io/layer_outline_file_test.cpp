#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/region_visitors.hpp"
#include "boost_polygons.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "import_fixture.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/file_list_import.hpp"
#include "sample_skip.hpp"

#include <boost/geometry/algorithms/perimeter.hpp>
#include <boost/geometry/algorithms/transform.hpp>
#include <boost/geometry/strategies/transform/matrix_transformers.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

const std::string kPourWithClearances = SampleBoardPath("fusion360/copper_bottom.gbr");

using LayerOutlineFileTest = ImportTest;

// The element outlines of one sub-layer, chords for arcs, each copy placed.
BMulti SublayerArea(const SUBLAYER& sublayer) {
    std::vector<BMulti> parts;
    const unsigned eachCopy = kEnterStepRepeat | kEachStepCopy;
    VisitRegionChain(sublayer.chain, false, true, eachCopy, [&](REGION* region) {
        if (!CanElementBePolygon(*region)) {
            return true;
        }
        for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
            const GroupListPtr outline = ElementToPolyGroups({region, r});
            for (lPOLYGROUP* g = outline.get(); g != nullptr; g = g->next) {
                BMulti part = ToBoost(*g);
                bg::correct(part);
                BMulti placed;
                bg::transform(part, placed,
                              bg::strategy::transform::translate_transformer<double, 2, 2>(
                                  StepCopyOffset.x, StepCopyOffset.y));
                parts.push_back(std::move(placed));
            }
        }
        return true;
    });
    return BalancedUnion(std::move(parts));
}

// A copper layer of paint, clear-polarity clearances and paint again: the
// merged outline levels cover what Boost.Geometry gets applying the same
// outlines sub-layer by sub-layer, paint united and scratch cut.
TEST_F(LayerOutlineFileTest, MergedLevelsMatchBoostOnACopperLayerWithClearances) {
    KV_SKIP_WITHOUT_SAMPLES();
    InstallImportReaders();
    SetCurrentLayer(1);
    ASSERT_TRUE(ImportFileList(CurrentJob(), {kPourWithClearances}));
    const LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[1];
    ASSERT_EQ(entry.count, 3u) << "paint, clear, paint";

    OUTLINE_LEVELS levels;
    BuildLayerEntryOutlines(levels, entry, false, nullptr, true);
    ASSERT_TRUE(levels.complete);
    const GroupListPtr merged = MergeOutlineLevelsToList(levels);
    const double ours = PolyGroupListArea(merged.get());

    BMulti oracle;
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        const BMulti level = SublayerArea(*s);
        oracle = (s->number & 1) != 0 ? BoostUnion(oracle, level) : BoostDifference(oracle, level);
    }
    const double expected = bg::area(oracle);
    ASSERT_GT(expected, 0.0);
    // Chords lie within kChordDeviation of their arcs, so the areas differ by
    // at most that band along the outline.
    EXPECT_NEAR(ours, expected, static_cast<double>(bg::perimeter(oracle)) * kChordDeviation);
}

} // namespace

} // namespace kv
