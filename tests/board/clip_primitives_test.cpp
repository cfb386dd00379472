/*
 * Checks clip helpers against a square clip polygon: whether an element lies on or near its
 * boundary, and into which work bank its clipped pieces go. An element is judged by several points
 * together, so one point away from the boundary is enough to fail it. Pieces come from a polygon
 * group and the stored region of one side, and selectOutside decides which side goes to the new
 * selected bank. Work banks keep their contents between calls, so the tests empty them.
 */
#include "board/elements/element_adding.hpp"
#include "board/walks/clip_primitives.hpp"
#include "board_fixture.hpp"
#include "foundation/element_banks.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kv {
namespace {

// Inspect does nothing, because the tests call the clip methods directly and run no walk.
class ClipPass : public CLIP_PRIMITIVES {
public:
    ClipPass() : CLIP_PRIMITIVES(false, false) {}
    void Inspect(REGION* /*region*/, ELEMENT_RECORD* /*element*/) override {}
};

// The clip polygon a square from (0, 0) to (100, 100); the sides its inside
// and a rectangle around it with it as a hole.
class ClipPrimitivesTest : public BoardTest {
protected:
    // The clip trees and both side regions must describe the same square; slot 0 is the outside
    // and slot 1 the inside. The hole is a copy, because the local square is freed when the
    // constructor ends.
    ClipPrimitivesTest() {
        std::unique_ptr<lPOLYGROUP> square(NewSquareGroup({0, 0}, 100));
        clip.clipTrees.Reset(new lPOLYGROUP(*square));
        clip.sideRegions[1] = *square;
        std::unique_ptr<lPOLYGROUP> outside(NewSquareGroup({-1000, -1000}, 3000));
        clip.sideRegions[0] = *outside;
        clip.sideRegions[0].AddHole(new lPOLY(*square->polys));
        // Runs after AddHole because the hole and the rectangle come from the same helper and so
        // start with the same winding.
        OrientPolyGroup(&clip.sideRegions[0], 1);
        clip.outputLayer = 5;
    }
    ~ClipPrimitivesTest() override { INSPECT_DATABASE::DiscardWorkBanks(); }

    template <typename Record>
    DBP Element(std::uint8_t kind, Record* record) {
        REGION* region = OpenRegion({kUnselectedBank, 1, 1}, kind, kind == kRegionKind ? 0 : 10);
        AddRecordToRegion(region, record);
        return {region, record};
    }
    DBP Flash(lPOINT p) {
        auto* record = new FLASH_RECORD;
        record->point = p;
        return Element(kFlash, record);
    }
    DBP Straight(lPOINT a, lPOINT b) {
        auto* record = new STRAIGHT_RECORD;
        record->segment = {a, b};
        return Element(kStraight, record);
    }
    DBP Polygon(lPOINT corner, std::int32_t size) {
        auto* record = new REGION_RECORD;
        std::unique_ptr<lPOLYGROUP> group(NewSquareGroup(corner, size));
        record->group = *group;
        return Element(kRegionKind, record);
    }
    // Counts element records, not regions, on one sub-layer; an entry without sub-layers gives 0.
    static std::int32_t RegionsIn(std::uint32_t bank, std::int32_t layer, std::int32_t sublayer) {
        std::int32_t elements = 0;
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    elements += s->number == sublayer ? 1 : 0;
                }
            }
        }
        return elements;
    }

    ClipPass clip;
};

TEST_F(ClipPrimitivesTest, BoundaryTestsLookAtStartEndAndMiddle) {
    const struct {
        const char* name;
        DBP element;
        std::uint32_t distance;
        bool on;
        bool near;
    } cases[] = {
        {"flash on an edge", Flash({100, 50}), 0, true, true},
        {"flash inside", Flash({50, 50}), 49, false, false},
        {"flash 50 inside", Flash({50, 50}), 50, false, true},
        // Both ends on the boundary, the middle inside away from it.
        {"draw across", Straight({0, 50}, {100, 50}), 10, false, false},
        {"draw along an edge", Straight({0, 0}, {100, 0}), 0, true, true},
        // The origin twice, then the outline box's centre.
        {"polygon about the corner", Polygon({-50, -50}, 100), 0, true, true},
        {"polygon inside", Polygon({20, 20}, 10), 20, false, false},
    };
    // The distance limit is inclusive: (50, 50) is 50 from the nearest side, so it fails at 49 and
    // passes at 50. The crossing draw has that same point as its middle, well beyond 10. The inner
    // polygon spans 20 to 30, and its box centre (25, 25) is 25 away, over the limit of 20.
    for (const auto& c : cases) {
        EXPECT_EQ(clip.LiesOnClipBoundary(c.element), c.on) << c.name;
        EXPECT_EQ(clip.LiesNearClipBoundary(c.element, c.distance), c.near) << c.name;
    }
    // A clip polygon without edges is 0xFFFFFFFF from everything.
    ClipPass empty;
    EXPECT_FALSE(empty.LiesNearClipBoundary(Flash({0, 0}), 0xFFFFFFFE));
    EXPECT_TRUE(empty.LiesNearClipBoundary(Flash({0, 0}), 0xFFFFFFFF));
}

TEST_F(ClipPrimitivesTest, PiecesGoToTheBankTheSideAndFlagChoose) {
    // A square across the clip polygon's right edge, in scratch sub-layer 2.
    std::unique_ptr<lPOLYGROUP> across(NewSquareGroup({50, 20}, 100));
    const lPOLYGROUP copy = *across;
    for (const std::uint8_t selectOutside : {std::uint8_t{0}, std::uint8_t{1}}) {
        clip.selectOutside = selectOutside;
        clip.AddClippedPieces(2, CLIP_PRIMITIVES::kInsideSide, across.get());
        clip.AddClippedPieces(2, CLIP_PRIMITIVES::kOutsideSide, across.get());
        // The input group must stay unchanged, since the same one is clipped against both sides
        // and used again in the next pass.
        EXPECT_TRUE(*across == copy);
        const std::uint32_t insideBank = selectOutside == 1 ? kNewUnselectedBank : kNewSelectedBank;
        const std::uint32_t outsideBank =
            selectOutside == 1 ? kNewSelectedBank : kNewUnselectedBank;
        // The square spans x 50 to 150 and y 20 to 120. The inside keeps 50 to 100 by 20 to 100,
        // and the rest is one L-shaped piece, so either bank gets one element.
        EXPECT_EQ(RegionsIn(insideBank, 5, 2), 1) << int{selectOutside};
        EXPECT_EQ(RegionsIn(outsideBank, 5, 2), 1) << int{selectOutside};
        // Without this the second pass would count 2 in both banks, and the null checks after the
        // loop would find its sub-layers.
        INSPECT_DATABASE::DiscardWorkBanks();
    }
    // Nothing of the side met, or no groups at all: no REGION opened.
    std::unique_ptr<lPOLYGROUP> far(NewSquareGroup({500, 500}, 10));
    // The far square lies within the outside rectangle but misses the clip square, so the inside
    // has no piece to store. Both banks are checked, so the result does not hinge on
    // selectOutside.
    clip.AddClippedPieces(1, CLIP_PRIMITIVES::kInsideSide, far.get());
    clip.AddClippedPieces(1, CLIP_PRIMITIVES::kInsideSide, nullptr);
    EXPECT_EQ(BankLayerEntry(kNewSelectedBank, 5).first, nullptr);
    EXPECT_EQ(BankLayerEntry(kNewUnselectedBank, 5).first, nullptr);
}

} // namespace
} // namespace kv
