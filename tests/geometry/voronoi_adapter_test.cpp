/*
 * Drives VORONOI_KIT through its call order: ResetData, the Store calls, ComputeVD, then
 * ComputeOffsets or FreeData. Valid outlines must build without an exception, while crossing,
 * overlapping or open input must throw VORONOI_KIT_ERROR at the step that cannot handle it. After
 * such a failure the kit holds no data, which the tests show by repeating the call and expecting
 * another throw.
 */
#include "geometry/polygon/voronoi_adapter.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

// Each side starts exactly where the last one ended, and the fourth returns to (0, 0), so the
// boundary is closed.
void StoreKitSquare(VORONOI_KIT& kit, double side) {
    kit.StoreSegment(0, 0, side, 0);
    kit.StoreSegment(side, 0, side, side);
    kit.StoreSegment(side, side, 0, side);
    kit.StoreSegment(0, side, 0, 0);
}

TEST(VoronoiKit, BuildsTheDiagramOfASquareAndOfAnArcOutline) {
    VORONOI_KIT kit;
    kit.ResetData();
    StoreKitSquare(kit, 100);
    EXPECT_NO_THROW(kit.ComputeVD());
    kit.FreeData();

    kit.ResetData();
    kit.StoreSegment(-50, 0, 50, 0);
    // The arc shares both end points with the segment, closing a half disc round (0, 0).
    kit.StoreArc(50, 0, -50, 0, 0, 0, 1);
    EXPECT_NO_THROW(kit.ComputeVD());
    kit.FreeData();
}

TEST(VoronoiKit, InputThatCrossesOrOverlapsThrowsAndFreesTheData) {
    struct CASE {
        const char* name;
        void (*store)(VORONOI_KIT&);
    };
    // The bow tie's diagonals cross at (50, 50). The second case ends a segment at (50, 0),
    // halfway along the bottom side. The third stores that side again from the other end, so a
    // reversed copy counts as a duplicate too.
    const CASE cases[] = {
        {"bow tie",
         [](VORONOI_KIT& k) {
             k.StoreSegment(0, 0, 100, 100);
             k.StoreSegment(100, 100, 100, 0);
             k.StoreSegment(100, 0, 0, 100);
             k.StoreSegment(0, 100, 0, 0);
         }},
        {"end on an inside",
         [](VORONOI_KIT& k) {
             StoreKitSquare(k, 100);
             k.StoreSegment(50, 50, 50, 0);
         }},
        {"same segment twice",
         [](VORONOI_KIT& k) {
             StoreKitSquare(k, 100);
             k.StoreSegment(100, 0, 0, 0);
         }},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        VORONOI_KIT kit;
        kit.ResetData();
        c.store(kit);
        try {
            kit.ComputeVD();
            ADD_FAILURE() << "no error";
        } catch (const VORONOI_KIT_ERROR& e) {
            // With a start position of 0, rfind can match only at the beginning, which makes this
            // a prefix test.
            EXPECT_EQ(std::string(e.what()).rfind("Voronoi kit error: ", 0), 0U) << e.what();
        }
        // The data went with the failure: nothing is left to build from.
        EXPECT_THROW(kit.ComputeVD(), VORONOI_KIT_ERROR);
    }
}

// Offsets follow closed boundaries only: tracing round an open end fails, and
// the failure takes the data with it.
TEST(VoronoiKit, AFailedOffsetTraceThrowsAndFreesTheData) {
    VORONOI_KIT kit;
    kit.ResetData();
    kit.StoreSegment(0, 0, 100, 0);
    kit.StoreSegment(100, 0, 100, 100);
    // The chain is open at (0, 0) and (100, 100), yet the diagram must still build; this call
    // stands outside the try so that a throw here fails the test.
    kit.ComputeVD();
    try {
        kit.ComputeOffsets(10, true, false);
        ADD_FAILURE() << "no error";
    } catch (const VORONOI_KIT_ERROR& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Voronoi kit error: ", 0), 0U) << e.what();
    }
    EXPECT_THROW(kit.ComputeOffsets(10, true, false), VORONOI_KIT_ERROR);
}

} // namespace
} // namespace kv
