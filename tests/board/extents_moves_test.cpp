/*
 * Checks how extents are measured and how layer contents are transformed, moved and copied. Tests
 * draw elements, run the operation and read the chains of the bank again. Two pieces of shared
 * state steer the work: the transform, set for the length of a ScopedTransformState, and
 * Board().moveOffset, which must be filled in before a move. New elements go into the REGION
 * opened last, so OpenRegion has to come before the Add calls. Several tests end by comparing the
 * board's counters with a recount.
 */
#include "action_board.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/edit/element_moves.hpp"
#include "board/edit/element_transforms.hpp"
#include "board/edit/region_copies.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "point_motions.hpp"
#include "routing_path_maker.hpp"

#include <algorithm>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kv {

namespace {

using ExtentsMovesTest = ActionBoardTest;

// Returns the live entry by reference, so a later call sees what a walk has left there; the layer
// number must lie within the bank's entries.
LAYER_ENTRY& Entry(std::uint32_t bank, int layer) {
    return Board().banks[bank].entries[static_cast<std::size_t>(layer)];
}

TEST_F(ExtentsMovesTest, Extents) {
    dcodes().SetDCodeShape(20, MakeShape(kShapeRound, 25, 0));
    const std::uint32_t d20 = dcodes().GetDCodeIndex(20);
    // Three copies stepping by -100 put the draw at 0, -100 and -200, so the block reaches from
    // -200 to the 10 of the unshifted copy.
    PushBlockLevel(SR_PTR{3, 1, -100, 0, {}}, 1);
    OpenRegion({kUnselectedBank, 10, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {10, 10}});
    PopBlockLevel();
    const REGION* block = Entry(kUnselectedBank, 10).first->chain;
    ASSERT_EQ(block->kind, kStepRepeat);
    EXPECT_EQ(GetRegionExtent(block, false, false), (lRECT{-200, 0, 10, 10}));

    const REGION* flashes = OpenRegion({kUnselectedBank, 11, 1}, kFlash, d20);
    AddFlashElement({100, 100});
    // With the aperture counted, a 25 wide round reaches 12.5 either side of 100; 87.5 and 112.5
    // come out as 87 and 113, so the box still covers the flash.
    EXPECT_EQ(GetRegionExtent(flashes, true, false), (lRECT{87, 87, 113, 113}));

    OpenRegion({kUnselectedBank, 11, 2}, kFlash, d20);
    AddFlashElement({-5000, -5000});
    // Sub-layer 2 is a clear one, and the last flag decides whether it counts: without it the
    // flash at -5000 is left out and the extent is the single point 100, 100.
    EXPECT_EQ(GetLayerEntryExtent(Entry(kUnselectedBank, 11), false, false, false),
              (lRECT{100, 100, 100, 100}));
    EXPECT_EQ(GetLayerEntryExtent(Entry(kUnselectedBank, 11), false, false, true),
              (lRECT{-5000, -5000, 100, 100}));
}

// Records are linked at the head, both when drawn and when copied. The source list therefore reads
// 1, 2 and the copy reads 2, 1, which matters to code that pairs up the two lists by position.
TEST_F(ExtentsMovesTest, CopiedRecordsComeInReverseOrder) {
    REGION* source = OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
    AddFlashElement({2, 0}); // b, linked at the head
    AddFlashElement({1, 0}); // a
    REGION target;
    target.kind = kFlash;
    CopyRegionRecords(target, *source);
    std::vector<std::int32_t> order;
    for (const ELEMENT_RECORD* r = target.records; r != nullptr; r = r->next) {
        order.push_back(static_cast<const FLASH_RECORD*>(r)->point.x);
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1}));
    // The target is a local REGION that is in no bank, so its copied records are released here by
    // hand.
    FreeRegionContents(target);
}

// A transform that flattens every outline onto the x axis.
void FlattenY(DPOINT& p) {
    p.y = 0;
}

// Flattened squares have no area, so their records go, and with them any REGION, block or
// sub-layer left with nothing inside. Layer 10 keeps its sub-layer because the flash survives;
// layers 11 and 12 end with a count of 0.
TEST_F(ExtentsMovesTest, CollapsedRegionsLeaveNoEmptyRegionOrSublayer) {
    OpenRegion({kUnselectedBank, 10, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    AddRegionElement(NewSquareGroup({20, 0}, 10));
    OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
    AddFlashElement({5, 5});
    OpenRegion({kUnselectedBank, 11, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    PushBlockLevel(SR_PTR{2, 2, 100, 100, {}}, 1);
    OpenRegion({kUnselectedBank, 12, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    PopBlockLevel();
    // The kind counts include step copies: one polygon in a 2 x 2 block makes 4.
    ASSERT_EQ(Board().layerKindCounts[12][kRegionKind], 4u);
    {
        const ScopedTransformState flatten(FlattenY);
        TransformLayers(LayerSetFromNumbers({10, 11, 12}));
    }
    ASSERT_EQ(Entry(kUnselectedBank, 10).count, 1u);
    const REGION* left = Entry(kUnselectedBank, 10).first->chain;
    EXPECT_EQ(left->kind, kFlash);
    EXPECT_EQ(left->next, nullptr);
    EXPECT_EQ(Entry(kUnselectedBank, 11).count, 0u);
    EXPECT_EQ(Entry(kUnselectedBank, 12).count, 0u);
    for (const int layer : {10, 11, 12}) {
        EXPECT_EQ(Board().layerKindCounts[static_cast<std::size_t>(layer)][kRegionKind], 0u);
    }
    ExpectCountersMatchRecount();
}

// Works out the expected place in doubles without rounding; the caller rounds once, when it
// compares.
DPOINT Through(PointTransformFn fn, lPOINT p) {
    DPOINT d{static_cast<double>(p.x), static_cast<double>(p.y)};
    fn(d);
    return d;
}

// A quarter arc stored clockwise, and one stated counter-clockwise (kept as
// its clockwise twin), under each transform: the sweep stays a quarter turn
// and a mirror exchanges the ends.
TEST_F(ExtentsMovesTest, ArcsKeepTheirSweepUnderEveryTransform) {
    struct Case {
        const char* name;
        PointTransformFn fn;
        bool mirrors;
    };
    // The flag says whether the transform reverses the sense of rotation. The turns and the scale
    // keep it, and a mirror followed by a turn still reverses it, as there is just one mirror in
    // it.
    const Case cases[] = {
        {"mirror x", MirrorPointX, true},           {"mirror y", MirrorPointY, true},
        {"quarter turn", RotatePoint90, false},     {"half turn", RotatePoint180, false},
        {"three quarters", RotatePoint270, false},  {"scale", ScaleTwice, false},
        {"mirror and turn", MirrorXThenTurn, true},
    };
    lARC clockwise{{10, 0}, {0, -10}, {0, 0}, 10, 0};
    clockwise.ComputeQuadrantMask();
    lARC twin{{10, 0}, {0, 10}, {0, 0}, 0, 0};
    twin.InitArc(true);
    for (const Case& c : cases) {
        for (const lARC& arc : {clockwise, twin}) {
            ARC_RECORD record;
            record.arc = arc;
            {
                const ScopedTransformState transform(c.fn);
                ASSERT_TRUE(TransformElementRecord(kArc, &record)) << c.name;
            }
            const lARC& moved = record.arc;
            const DPOINT start = Through(c.fn, arc.start);
            const DPOINT end = Through(c.fn, arc.end);
            // Stored arcs run clockwise, so after a mirror the ends must change places. Mirroring
            // x takes 10,0 to 0,-10 into -10,0 to 0,-10, which read clockwise would be three
            // quarters of a turn; exchanged, it is a quarter again.
            const DPOINT& wantStart = c.mirrors ? end : start;
            const DPOINT& wantEnd = c.mirrors ? start : end;
            EXPECT_NEAR(moved.Sweep(), std::numbers::pi / 2, 1e-9) << c.name;
            EXPECT_EQ(moved.centre, (lPOINT{0, 0})) << c.name;
            EXPECT_EQ(moved.start, (lPOINT{RoundToInt(wantStart.x), RoundToInt(wantStart.y)}))
                << c.name;
            EXPECT_EQ(moved.end, (lPOINT{RoundToInt(wantEnd.x), RoundToInt(wantEnd.y)})) << c.name;
        }
    }
}

// Mirroring a layer keeps a quarter arc a quarter arc.
TEST_F(ExtentsMovesTest, MirroredLayerKeepsQuarterArcs) {
    OpenRegion({kUnselectedBank, 20, 1}, kArc, d10);
    lARC arc{{10, 0}, {0, -10}, {0, 0}, 10, 0};
    arc.ComputeQuadrantMask();
    AddArcElement(arc);
    {
        const ScopedTransformState mirror(MirrorPointX);
        TransformLayers(LayerSetFromNumbers({20}));
    }
    const auto& moved =
        static_cast<const ARC_RECORD&>(*Entry(kUnselectedBank, 20).first->chain->records).arc;
    EXPECT_EQ(moved.start, (lPOINT{0, -10}));
    EXPECT_EQ(moved.end, (lPOINT{-10, 0}));
    EXPECT_NEAR(moved.Sweep(), std::numbers::pi / 2, 1e-9);
    ExpectCountersMatchRecount();
}

TEST_F(ExtentsMovesTest, RegionsMoveAndCopyWithTheirNetAndProperties) {
    EL_PROP prop;
    prop.Set(Board().properties, "Ref", "R1");
    OpenRegion({kUnselectedBank, 10, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    // A net is set so that the comparison of tags below proves something: two records without a
    // net would agree anyway.
    SetCurrentElementNet(128);
    static_cast<REGION_RECORD*>(Board().currentDbp.element)->props.push_back(prop);
    Board().moveOffset = {5, 7};
    EXPECT_EQ(MoveLayerEntryElements(Entry(kUnselectedBank, 10)), 1);
    REGION* region = Entry(kUnselectedBank, 10).first->chain;
    EXPECT_EQ(region->box, (lRECT{5, 7, 15, 17}));
    SUBLAYER* copies = FindOrAddSublayer(Entry(kUnselectedBank, 10), 3);
    CopyRegionInto(*copies, region);
    const auto& copy = static_cast<const REGION_RECORD&>(*copies->chain->records);
    const auto& original = static_cast<const REGION_RECORD&>(*region->records);
    EXPECT_EQ(copy.group, original.group);
    EXPECT_EQ(copy.group.polys->box, (lRECT{5, 7, 15, 17}));
    EXPECT_EQ(copy.group.tag, original.group.tag);
    EXPECT_NE(copy.group.tag, kNoNet);
    EXPECT_EQ(copy.props.size(), 1u);
    // Equal content in separate polygons: the copy has its own outline, so one record can be
    // changed or freed without touching the other.
    EXPECT_NE(copy.group.polys, original.group.polys);
}

// The 10 x 4 aperture adds 5 on the left and right and 2 above and below. The draw is given from
// its upper end, so its box has to be put in order. The polygon is not widened, though its REGION
// is opened with the same D-code.
TEST_F(ExtentsMovesTest, ElementBoxes) {
    dcodes().SetDCodeShape(20, MakeShape(kShapeRect, 10, 4));
    const std::uint32_t d20 = dcodes().GetDCodeIndex(20);
    auto add = [&](std::uint8_t kind, auto&& adder) {
        OpenRegion({kUnselectedBank, 10, 1}, kind, d20);
        adder();
        return Board().currentDbp;
    };
    struct Case {
        DBP pair;
        lRECT box;
        lRECT withAperture;
    };
    const Case cases[] = {
        {add(kFlash,
             [] {
                 AddFlashElement({100, 50});
             }),
         {100, 50, 100, 50},
         {95, 48, 105, 52}},
        {add(kStraight,
             [] {
                 AddStraightElement({{10, 20}, {0, 0}});
             }),
         {0, 0, 10, 20},
         {-5, -2, 15, 22}},
        {add(kArc,
             [] {
                 AddArcElement(lARC::SetCircle({0, 0}, 10));
             }),
         {-10, -10, 10, 10},
         {-15, -12, 15, 12}},
        {add(kRegionKind,
             [] {
                 AddRegionElement(NewSquareGroup({1, 2}, 3));
             }),
         {1, 2, 4, 5},
         {1, 2, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ElementBBox(c.pair, false), c.box) << int{c.pair.region->kind};
        EXPECT_EQ(ElementBBox(c.pair, true), c.withAperture) << int{c.pair.region->kind};
    }
    PushBlockLevel(SR_PTR{2, 1, 10, 0, {}}, 1);
    OpenRegion({kUnselectedBank, 11, 1}, kFlash, d20);
    AddFlashElement({0, 0});
    PopBlockLevel();
    REGION* block = Board().banks[kUnselectedBank].entries[11].first->chain;
    // The inner element is measured where it is drawn: the second copy at x 10 does not widen the
    // box.
    EXPECT_EQ(ElementBBox({block, block->contents->chain->records}, false), (lRECT{0, 0, 0, 0}));
    EXPECT_EQ(ElementBBox({cases[0].pair.region, nullptr}, true), kEmptyRect);
}

class StrokeFontSettings : public BoardSettingsServices {
public:
    bool IsTextFontName(const std::string& font) override { return font == "Stroke"; }
};

TEST_F(ExtentsMovesTest, AStrokeTextBlockMovesAsOneElement) {
    StrokeFontSettings settings;
    // The settings object is a local, so it is installed for this test alone and taken out again
    // at the end.
    SetBoardSettingsServices(&settings);
    REGION* block = AddTextBlock({kUnselectedBank, 10, 1}, d11, "Stroke",
                                 {{{0, 0}, {0, 8}}, {{0, 8}, {4, 8}}, {{4, 8}, {4, 0}}});
    LAYER_ENTRY& entry = Entry(kUnselectedBank, 10);
    // The counts by kind see the three strokes, while the element count takes the text block as
    // one.
    EXPECT_EQ(Board().layerKindCounts[10][kStraight], 3u);
    EXPECT_EQ(CountElementsInEntryUpTo(entry, 100), 1u);

    Board().moveOffset = {5, 7};
    EXPECT_EQ(MoveLayerEntryElements(entry), 1);
    EXPECT_EQ(static_cast<const TEXT_BLOCK_NODE&>(*block->contents).origin, (lPOINT{5, 7}));
    // The head of the list is the stroke added last, from 4,8 to 4,0; with the offset 5,7 it
    // becomes 9,15 to 9,7.
    const auto* last = static_cast<const STRAIGHT_RECORD*>(block->contents->chain->records);
    EXPECT_EQ(last->segment, (END_PTS{{9, 15}, {9, 7}}));
    EXPECT_EQ(Board().layerKindCounts[10][kStraight], 3u);
    SetBoardSettingsServices(nullptr);
}

// Each kind moves by the move offset in place; the REGION's box is left to
// the caller.
TEST_F(ExtentsMovesTest, ElementsMoveByTheMoveOffset) {
    Board().moveOffset = {5, -7};
    REGION* flashes = OpenRegion({kUnselectedBank, 9, 1}, kFlash, d10);
    AddFlashElement({1, 2});
    REGION* draws = OpenRegion({kUnselectedBank, 9, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {10, 0}});
    REGION* arcs = OpenRegion({kUnselectedBank, 9, 1}, kArc, d11);
    AddArcElement(lARC::SetCircle({100, 100}, 20));
    REGION* polygons = OpenRegion({kUnselectedBank, 9, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    REGION* paths = OpenRegion({kUnselectedBank, 9, 1}, kRoutingPath, 5);
    auto* path = NewPathRecord({{0, 0}, {30, 0}}, 5);
    AddRecordToRegion(paths, path);

    for (REGION* region : {flashes, draws, arcs, polygons, paths}) {
        TranslateElement({region, region->records});
    }
    // A pair without an element is accepted and moves nothing: the flash ends at 1+5, 2-7, so it
    // was moved once.
    TranslateElement({flashes, nullptr});
    EXPECT_EQ(static_cast<FLASH_RECORD*>(flashes->records)->point, (lPOINT{6, -5}));
    EXPECT_EQ(static_cast<STRAIGHT_RECORD*>(draws->records)->segment, (END_PTS{{5, -7}, {15, -7}}));
    EXPECT_EQ(static_cast<ARC_RECORD*>(arcs->records)->arc.centre, (lPOINT{105, 93}));
    EXPECT_EQ(static_cast<REGION_RECORD*>(polygons->records)->group.polys->box,
              (lRECT{5, -7, 15, 3}));
    EXPECT_EQ(PathPoints(path->path), (std::vector<lPOINT>{{5, -7}, {35, -7}}));
}

// A move that fails after its first layer leaves the offset as it found it.
TEST_F(ExtentsMovesTest, AMoveThatThrowsMidwayLeavesTheMoveOffsetAsBefore) {
    OpenRegion({kUnselectedBank, 9, 1}, kFlash, d10);
    AddFlashElement({1, 2});
    Board().moveOffset = {5, -7};
    const auto failingMove = [] {
        // The scope is made before the offset is overwritten, so unwinding brings back 5,-7. It
        // looks after the offset alone: the flash already moved stays at 101,102.
        const MoveOffsetScope keep;
        Board().moveOffset = {100, 100};
        MoveLayerEntryElements(Entry(kUnselectedBank, 9));
        throw std::runtime_error("stopped");
    };
    EXPECT_THROW(failingMove(), std::runtime_error);
    EXPECT_EQ(Board().moveOffset, (lPOINT{5, -7}));
    EXPECT_EQ(static_cast<FLASH_RECORD*>(Entry(kUnselectedBank, 9).first->chain->records)->point,
              (lPOINT{101, 102}));
}

// Flashes, draws, arcs and polygons are copied to the same sub-layer number
// of the target; other kinds are not.
TEST_F(ExtentsMovesTest, ElementsCopyToAnotherLayer) {
    REGION* polygons = OpenRegion({kUnselectedBank, 9, 3}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 10));
    REGION* paths = OpenRegion({kUnselectedBank, 9, 3}, kRoutingPath, 5);
    auto* path = NewPathRecord({{0, 0}, {30, 0}}, 5);
    AddRecordToRegion(paths, path);
    REGION* flashes = Entry(kUnselectedBank, 2).first->chain;
    // Counts on the fixture's layer 2 holding a flash REGION, as the search runs on until it meets
    // one.
    while (flashes->kind != kFlash) {
        flashes = flashes->next;
    }

    CopyElementToLayer({polygons, polygons->records}, kNewUnselectedBank, 12);
    CopyElementToLayer({paths, paths->records}, kNewUnselectedBank, 12);
    CopyElementToLayer({flashes, flashes->records}, kNewUnselectedBank, 12);
    const LAYER_ENTRY& target = Entry(kNewUnselectedBank, 12);
    ASSERT_NE(target.first, nullptr);
    std::vector<std::int32_t> numbers;
    std::vector<std::uint8_t> kinds;
    for (const SUBLAYER* s = target.first; s != nullptr; s = s->next) {
        numbers.push_back(s->number);
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            kinds.push_back(r->kind);
        }
    }
    // Sub-layer 3 was made first, by the polygon, yet 1 precedes it: the list is kept in order of
    // number, not of arrival.
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(kinds, (std::vector<std::uint8_t>{kFlash, kRegionKind}));
    const REGION* copied = target.last->chain;
    const auto& copy = static_cast<const REGION_RECORD&>(*copied->records);
    EXPECT_EQ(copy.group, static_cast<const REGION_RECORD&>(*polygons->records).group);
    EXPECT_NE(copy.group.polys, static_cast<const REGION_RECORD&>(*polygons->records).group.polys);
    EXPECT_EQ(copied->box, (lRECT{0, 0, 10, 10}));
    ClearBankNoUndo(kNewUnselectedBank);
}

// A turn of 45 degrees, which a block's grid cannot follow.
void TurnEighth(DPOINT& p) {
    const double c = std::numbers::sqrt2 / 2;
    p = {(p.x - p.y) * c, (p.x + p.y) * c};
}

// Copy offsets of a huge step are formed in 64 bits (UBSan fails the test
// on an overflow) and kept within the coordinate range.
TEST_F(ExtentsMovesTest, ExpandedBlocksOfHugeStepsStayInRange) {
    // The copies lie at 0, 2,000,000,000 and 4,000,000,000, the last beyond a signed 32-bit
    // integer. Both far ones are held at 1,000,000,000, and the turn makes that 1,000,000,000 x
    // 0.70710678 = 707106781 on both axes, so they end on the same point.
    PushBlockLevel(SR_PTR{3, 1, 2000000000, 0, {}}, 1);
    OpenRegion({kUnselectedBank, 10, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    PopBlockLevel();
    {
        const ScopedTransformState turn(TurnEighth);
        TransformLayers(LayerSetFromNumbers({10}));
    }
    std::vector<lPOINT> flashes;
    for (const REGION* r = Entry(kUnselectedBank, 10).first->chain; r != nullptr; r = r->next) {
        // The grid cannot be turned, so the block is gone and its copies stand as plain flashes.
        ASSERT_EQ(r->kind, kFlash);
        for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
            flashes.push_back(static_cast<const FLASH_RECORD*>(e)->point);
        }
    }
    std::sort(flashes.begin(), flashes.end(), [](lPOINT a, lPOINT b) { return a.x < b.x; });
    const lPOINT far{707106781, 707106781};
    EXPECT_EQ(flashes, (std::vector<lPOINT>{{0, 0}, far, far}));
    ExpectCountersMatchRecount();
}

} // namespace

} // namespace kv
