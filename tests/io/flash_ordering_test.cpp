/*
 * Checks point and element orderings on the flashes of a real copper layer. The test reads a
 * Gerber sample into a job, gathers its flashes and shuffles them, so that the shuffled tour
 * becomes the length to beat. Both point orderings and all four element modes start from that one
 * shuffle, and each must give back the same items along a shorter path.
 */
#include "board/elements/element_quadtrees.hpp"
#include "board/job.hpp"
#include "board/walks/board_walks.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/search/point_ordering.hpp"
#include "import_fixture.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace kv {

namespace {

const std::string kFrontCopper = SampleBoardPath("kicad-older/chibi_2024-F.Cu.gbr");

// Both lists are copies, so sorting leaves the caller's order alone. Repeats count: {p, p, q} does
// not match {p, q, q}.
bool SameMultiset(std::vector<lPOINT> a, std::vector<lPOINT> b) {
    std::sort(a.begin(), a.end(), PointLess);
    std::sort(b.begin(), b.end(), PointLess);
    return a == b;
}

class FlashOrderingTest : public ImportTest {};

TEST_F(FlashOrderingTest, OrderingsOfARealCopperLayerVisitEveryPadOnceAndShortenTheTour) {
    KV_SKIP_WITHOUT_SAMPLES();
    readers.clear();
    InstallImportReaders();
    const JobScope board;
    SetCurrentLayer(1);
    ASSERT_TRUE(OpenAnyFile(CurrentJob(), {.path = kFrontCopper}));
    // The flashes are already in the job, so the Gerber reader can be emptied here.
    RegisterImportReader(ImportKind::kGerber, {});
    std::vector<DBP> flashes;
    ForEachRegionInAllLayers([&](REGION* region) {
        if (region->kind == kFlash) {
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                flashes.push_back({region, r});
            }
        }
    });
    // Keeps the length comparisons from running on a handful of points, where a shuffle may
    // already be short.
    ASSERT_GT(flashes.size(), 100u);
    std::shuffle(flashes.begin(), flashes.end(), std::mt19937(7));
    std::vector<lPOINT> shuffled;
    for (const DBP& flash : flashes) {
        shuffled.push_back(GetElementAnchor(flash));
    }
    const double shuffledLength = PointListLength(shuffled);

    std::vector<lPOINT> nearest = shuffled;
    OrderPointsNearest(nearest);
    std::vector<lPOINT> strips = shuffled;
    OrderPointsInStrips(strips);
    for (const auto& ordered : {nearest, strips}) {
        EXPECT_TRUE(SameMultiset(ordered, shuffled));
        EXPECT_LT(PointListLength(ordered), shuffledLength);
    }
    for (const int mode : {kOrderNearestFromLowerLeft, kOrderStripsBySide, kOrderColumns,
                           kOrderNearestFromUpperLeft}) {
        std::vector<DBP> ordered = flashes;
        OrderElements(ordered, mode);
        std::vector<DBP> a = ordered;
        std::vector<DBP> b = flashes;
        // std::less orders unrelated pointers, which a plain < does not promise. Sorting both
        // lists this way makes a lost or doubled flash show up as a difference.
        auto byAddress = [](const DBP& x, const DBP& y) {
            return std::less<const void*>()(x.element, y.element);
        };
        std::sort(a.begin(), a.end(), byAddress);
        std::sort(b.begin(), b.end(), byAddress);
        EXPECT_EQ(a, b) << "each flash once, mode " << mode;
        std::vector<lPOINT> path;
        for (const DBP& flash : ordered) {
            path.push_back(GetElementAnchor(flash));
        }
        EXPECT_LT(PointListLength(path), shuffledLength) << mode;
    }
}

} // namespace

} // namespace kv
