/*
 * Checks the read-only walk over a board's layers and the helpers that turn elements into pads,
 * endpoints and edges. The first fixture runs inspection passes that record the elements offered
 * to them, and tests what becomes of copies and originals left in the work banks. Those banks must
 * be emptied, by discarding or restoring, before a pass object is destroyed. The second fixture
 * gives D-codes known shapes, flashes them and compares the pads found with worked-out centres and
 * sizes.
 */
#include "action_board.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/elements/element_edges.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/walks/read_pass.hpp"
#include "board/walks/traversal.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <stdexcept>
#include <vector>

namespace kv {

namespace {

// Records what it is offered; skips the groups of one D-code.
class RecordingInspection : public INSPECT_DATABASE {
public:
    RecordingInspection(bool descend, bool selectedOnly)
        : INSPECT_DATABASE(descend, selectedOnly) {}
    // Answers for a whole group at once: a false keeps its elements from reaching Inspect.
    bool Filter(REGION* region) override { return region->dcode != skipped; }
    void Inspect(REGION* region, ELEMENT_RECORD* element) override {
        // Stores bare pointers into the board, so the list is good only while those elements
        // exist.
        offered.push_back({region, element});
    }
    // The default matches none of the D-codes used here, so nothing is skipped until a test sets
    // it.
    std::uint32_t skipped = 0xFFFFFFFF;
    std::vector<DBP> offered;
};

// ActionBoardTest's layers 1-3, and on layer 4 a 2 x 1 step-and-repeat block
// holding a flash and a text block of two strokes.
class InspectionTest : public ActionBoardTest {
protected:
    InspectionTest() {
        PushBlockLevel(SR_PTR{2, 1, 1000, 0, {}}, 1);
        OpenRegion({kUnselectedBank, 4, 1}, kFlash, d10);
        AddFlashElement({7, 7});
        // The level has to be closed before the text is added, or the text block would land inside
        // the step-and-repeat block.
        PopBlockLevel();
        AddTextBlock({kUnselectedBank, 4, 1}, d11, "Stroke", {{{0, 0}, {0, 8}}, {{0, 8}, {4, 8}}});
    }

    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> numbers) {
        return LayerSetFromNumbers(std::vector<int>(numbers));
    }
};

TEST_F(InspectionTest, SelectedOnlyNeverOffersUnselectedElements) {
    RecordingInspection pass(true, true);
    pass.Run(Layers({1, 2, 3, 4}));
    ASSERT_EQ(pass.offered.size(), 2u);
    for (const DBP& dbp : pass.offered) {
        EXPECT_EQ(GetRegionBank(dbp.region), static_cast<int>(kSelectedBank));
    }
    RecordingInspection all(true, false);
    all.Run(Layers({2}));
    // Bank 0's three flashes and a draw come before bank 1's two flashes.
    ASSERT_EQ(all.offered.size(), 6u);
    // Index 3 is the last unselected element and index 4 the first selected one, so these two
    // lines pin the change of bank.
    EXPECT_EQ(GetRegionBank(all.offered[3].region), static_cast<int>(kUnselectedBank));
    EXPECT_EQ(GetRegionBank(all.offered[4].region), static_cast<int>(kSelectedBank));
}

TEST_F(InspectionTest, DescendDecidesWhetherBlockContentsAreOffered) {
    RecordingInspection flat(false, false);
    flat.Run(Layers({4}));
    // Layer 4 holds nothing outside its two blocks, so a pass that does not descend finds nothing.
    EXPECT_TRUE(flat.offered.empty());

    RecordingInspection deep(true, false);
    deep.Run(Layers({4}));
    // One flash and two strokes make three; the 2 x 1 repeat does not count the flash twice.
    ASSERT_EQ(deep.offered.size(), 3u);
    for (const DBP& dbp : deep.offered) {
        EXPECT_NE(FindOutermostBlockNode(dbp.region), dbp.region);
    }
    // Block contents once, with no copy offset, and the filter sees the groups.
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
    RecordingInspection filtered(true, false);
    filtered.skipped = d11;
    filtered.Run(Layers({1, 4}));
    // On layer 4 the two d11 strokes drop out and the flash remains; the other three come from
    // layer 1.
    EXPECT_EQ(filtered.offered.size(), 4u);
}

TEST_F(InspectionTest, DiscardWorkBanksThrowsAwayTheNewCopies) {
    const std::uint32_t flashes = dcodes().Record(d10).flashCount;
    {
        RecordingInspection pass(false, false);
        OpenRegion({kNewUnselectedBank, 5, 1}, kFlash, d10);
        AddFlashElement({1, 2});
        OpenRegion({kNewSelectedBank, 6, 1}, kFlash, d10);
        AddFlashElement({3, 4});
        EXPECT_FALSE(WorkBanksAreEmpty());
        // The discard has to happen inside this scope, since a pass may not end with elements in
        // the work banks.
        INSPECT_DATABASE::DiscardWorkBanks();
        EXPECT_TRUE(WorkBanksAreEmpty());
    }
    // The two new flashes had been added to the D-code's use count, and discarding them must take
    // them out again.
    EXPECT_EQ(dcodes().Record(d10).flashCount, flashes);
}

// A pass that re-files the originals it finds into work bank 2 and fails
// before its commit: the failure path puts them back, and ending the pass
// deletes nothing of the board.
TEST_F(InspectionTest, AFailedPassKeepsTheOriginalsItReFiled) {
    class RefilingPass : public INSPECT_DATABASE {
    public:
        RefilingPass() : INSPECT_DATABASE(false, false) {}
        void Inspect(REGION* region, ELEMENT_RECORD*) override {
            LAYER_ENTRY& source = Board().banks[kUnselectedBank].entries[1];
            // Moves the whole of layer 1's entry, not just the element offered. The throw that
            // follows ends the walk at once, so it does not go on over lists that have just been
            // re-filed.
            MergeLayerEntry(Board().banks[kNewUnselectedBank].entries[1], source, false, true);
            (void)region;
            throw std::runtime_error("failed before the commit");
        }
    };
    try {
        RefilingPass pass;
        try {
            pass.Run(Layers({1}));
        } catch (const std::runtime_error&) {
            // This must run while the pass still exists, hence the inner try block; rethrowing
            // then destroys the pass with its work banks already empty.
            RestoreWorkBanks();
            throw;
        }
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(WorkBanksAreEmpty());
    // Three flashes and one draw are what the layer held before the pass.
    EXPECT_EQ(GetLayerKindCounts(1, false)[kFlash], 3u);
    EXPECT_EQ(GetLayerKindCounts(1, false)[kStraight], 1u);
}

TEST_F(InspectionTest, EndingAPassWithWorkBankElementsAssertsAndKeepsThem) {
    const auto leave = [this] {
        RecordingInspection pass(false, false);
        OpenRegion({kNewUnselectedBank, 5, 1}, kFlash, d10);
        AddFlashElement({1, 2});
    };
    // In a debug build the statement runs in a child process that is expected to die, so this
    // process's board is untouched. With NDEBUG it runs here as ordinary code, and the check below
    // can see the element it left.
    EXPECT_DEBUG_DEATH(leave(), "left elements in the work banks");
#ifdef NDEBUG
    EXPECT_FALSE(WorkBanksAreEmpty());
#endif
}

class FlashPadTest : public ActionBoardTest {
protected:
    FlashPadTest() {
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 50, 0));
        dcodes().SetDCodeShape(11, MakeShape(kShapeRect, 40, 20));
    }

    // Copies the linked list into a vector, in list order, so that tests can index the pads.
    std::vector<SIMPLE_PAD> Collect(int layer) {
        CListE<SIMPLE_PAD> list;
        CollectFlashPads(layer, list);
        std::vector<SIMPLE_PAD> pads;
        for (auto* node = list.head; node != nullptr; node = node->next) {
            pads.push_back(node->item);
        }
        return pads;
    }

    // Takes the D-code's number but returns its index, which is what OpenRegion expects.
    std::uint32_t Shape(std::int32_t number, const DC_SHAPE& shape) {
        dcodes().SetDCodeShape(number, shape);
        return dcodes().GetDCodeIndex(number);
    }
};

TEST_F(FlashPadTest, LayerZeroAndDrawsOnlyLayersGiveNoPads) {
    EXPECT_TRUE(Collect(0).empty());
    OpenRegion({kUnselectedBank, 7, 1}, kStraight, d10);
    AddStraightElement({{0, 0}, {100, 0}});
    EXPECT_TRUE(Collect(7).empty());
    EXPECT_TRUE(Collect(8).empty());
}

TEST_F(FlashPadTest, RoundPadsOfBothBanksAndEveryCopy) {
    const std::vector<SIMPLE_PAD> pads = Collect(2);
    // Three unselected and two selected flashes; the draw on the same layer makes no pad.
    ASSERT_EQ(pads.size(), 5u);
    EXPECT_EQ(pads[0].kind, kRoundPad);
    EXPECT_EQ(pads[0].width, 50);
    EXPECT_EQ(pads[0].height, 50);
    // The sum holds in whichever order the two selected flashes arrive.
    EXPECT_EQ(pads[3].x + pads[4].x, 300);
    EXPECT_EQ(GetRegionBank(pads[3].element.region), static_cast<int>(kSelectedBank));

    PushBlockLevel(SR_PTR{2, 1, 1000, 0, {}}, 1);
    OpenRegion({kUnselectedBank, 9, 1}, kFlash, d11);
    AddFlashElement({5, 5});
    PopBlockLevel();
    // Scratch flashes make no pads.
    OpenRegion({kUnselectedBank, 9, 2}, kFlash, d10);
    AddFlashElement({0, 0});
    std::vector<lPOINT> centres;
    for (const SIMPLE_PAD& pad : Collect(9)) {
        EXPECT_EQ(pad.kind, kRectanglePad);
        centres.push_back({pad.x, pad.y});
    }
    // The flash at 5 is repeated 1000 further on, and the farther copy comes first in the list.
    EXPECT_EQ(centres, (std::vector<lPOINT>{{1005, 5}, {5, 5}}));
}

TEST_F(FlashPadTest, PadFromFlashByShape) {
    struct Case {
        DC_SHAPE shape;
        std::int32_t kind;
        std::int32_t width;
        std::int32_t height;
    };
    // A quarter turn swaps width and height, so 40 x 10 becomes 10 x 40, and a half turn in either
    // direction changes nothing. At 30 degrees the sides no longer follow the axes, so it is no
    // simple pad; neither are obrounds and octagons.
    const Case cases[] = {
        {MakeShape(kShapeRound, 30, 0), kRoundPad, 30, 30},
        {MakeShape(kShapeSquare, 30, 0), kRectanglePad, 30, 30},
        {MakeShape(kShapeRect, 40, 10), kRectanglePad, 40, 10},
        {MakeShape(kShapeRect, 40, 10, 90), kRectanglePad, 10, 40},
        {MakeShape(kShapeRect, 40, 10, -180), kRectanglePad, 40, 10},
        {MakeShape(kShapeRect, 40, 10, 30), kNoSimplePad, 0, 0},
        {MakeShape(kShapeObround, 40, 10), kNoSimplePad, 0, 0},
        {MakeShape(kShapeOctagon, 40, 0), kNoSimplePad, 0, 0},
    };
    std::int32_t number = 20;
    for (const Case& c : cases) {
        OpenRegion({kUnselectedBank, 12, 1}, kFlash, Shape(number, c.shape));
        AddFlashElement({100, -100});
        // The cases share one sub-layer, so this relies on a newly opened group standing at the
        // head of the chain.
        REGION* region = Board().banks[kUnselectedBank].entries[12].first->chain;
        const SIMPLE_PAD pad = PadFromFlash({region, region->records});
        EXPECT_EQ(pad.kind, c.kind) << number;
        // The centre is filled in even when the shape gives no simple pad.
        EXPECT_EQ(pad.x, 100);
        EXPECT_EQ(pad.y, -100);
        if (c.kind != kNoSimplePad) {
            EXPECT_EQ(pad.width, c.width) << number;
            EXPECT_EQ(pad.height, c.height) << number;
        }
        EXPECT_EQ(pad.element.element, region->records);
        ++number;
    }
}

// A custom shape is reduced to the box of its piece under the shape origin;
// a shape whose origin lies in no piece (here in a ring's hole) is no pad.
TEST_F(FlashPadTest, CustomShapesGiveTheBoxOfThePieceUnderTheirOrigin) {
    // Builds a shape from painted primitives, and fails the test if the builder cannot finish it.
    const auto custom = [](const char* name, std::vector<std::vector<std::uint8_t>> primitives) {
        CUSTOM_SHAPE_BUILDER builder(name);
        for (const auto& primitive : primitives) {
            builder.AddShapePrimitive(primitive, kPrimPaint);
        }
        DC_SHAPE shape;
        EXPECT_TRUE(FinishCustomShape(builder, shape));
        return shape;
    };
    const DC_SHAPE padWithTail = custom(
        "PADTAIL", {RectPrimitive(400, 200, {50, 0}), RectPrimitive(100, 100, {1000, 1000})});
    DC_SHAPE turned = padWithTail;
    turned.rotation = 90;
    const DC_SHAPE ring = custom("RING", {RingPrimitive(400, 200, {0, 0})});
    struct Case {
        const DC_SHAPE* shape;
        std::int32_t kind;
        lPOINT centre;
        std::int32_t width;
        std::int32_t height;
    };
    // The first piece spans -150 to 250 in x and so covers the origin; its centre, offset by (50,
    // 0), lands at (150, -100) for a flash at (100, -100). Turned by 90 degrees the offset becomes
    // (0, 50) and the sides swap. The tail at (1000, 1000) plays no part, and the ring keeps the
    // flash point with size 0.
    const Case cases[] = {
        {&padWithTail, kRectanglePad, {150, -100}, 400, 200},
        {&turned, kRectanglePad, {100, -50}, 200, 400},
        {&ring, kNoSimplePad, {100, -100}, 0, 0},
    };
    std::int32_t number = 40;
    for (const Case& c : cases) {
        // Numbers 40 to 42 go to layers 14 to 16, so each case has a layer to itself.
        const std::int32_t layer = number - 26;
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, Shape(number, *c.shape));
        AddFlashElement({100, -100});
        REGION* region =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first->chain;
        const SIMPLE_PAD pad = PadFromFlash({region, region->records});
        EXPECT_EQ(pad.kind, c.kind) << number;
        EXPECT_EQ((lPOINT{pad.x, pad.y}), c.centre) << number;
        EXPECT_EQ(pad.width, c.width) << number;
        EXPECT_EQ(pad.height, c.height) << number;
        ++number;
    }
}

// Without polygons for a custom shape its first flash is no simple pad, and
// the group contributes nothing; the groups after it still do.
TEST_F(FlashPadTest, AFlashGroupStopsAtItsFirstFlashThatIsNoPad) {
    DC_SHAPE custom = MakeShape(kShapeCustom, 40, 40);
    OpenRegion({kUnselectedBank, 13, 1}, kFlash, Shape(30, custom));
    AddFlashElement({0, 0});
    AddFlashElement({50, 0});
    OpenRegion({kUnselectedBank, 13, 1}, kFlash, d10);
    AddFlashElement({9, 9});
    CListE<SIMPLE_PAD> list;
    for (REGION* region = Board().banks[kUnselectedBank].entries[13].first->chain;
         region != nullptr; region = region->next) {
        // True even for the group that yields no pad, so the answer does not tell whether anything
        // was added.
        EXPECT_TRUE(CollectRegionPads(region, list));
    }
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.head->item.x, 9);
}

TEST_F(FlashPadTest, EndpointsAndEdgesOfElements) {
    OpenRegion({kUnselectedBank, 14, 1}, kStraight, d10);
    AddStraightElement({{1, 2}, {30, 40}});
    REGION* straight = Board().banks[kUnselectedBank].entries[14].first->chain;
    const lARC arc{{10, 0}, {0, -10}, {5, 5}, 10, 1};
    OpenRegion({kUnselectedBank, 14, 1}, kArc, d10);
    AddArcElement(arc);
    REGION* arcs = Board().banks[kUnselectedBank].entries[14].first->chain;
    // Confirms that the arc group now heads the chain; the pointer to the straight group was taken
    // before it was added.
    ASSERT_EQ(arcs->kind, kArc);
    REGION* flashes = Board().banks[kUnselectedBank].entries[1].first->chain;
    // Layer 1 also holds a draw, so its first group need not be the flashes. The loop has no end
    // check and counts on the fixture's flashes being there.
    while (flashes->kind != kFlash) {
        flashes = flashes->next;
    }
    const DBP flash{flashes, flashes->records};
    const DBP draw{straight, straight->records};
    const DBP curve{arcs, arcs->records};

    const ENDPOINT_REC fromFlash = EndpointFromElement(flash);
    EXPECT_EQ(fromFlash.first, static_cast<FLASH_RECORD*>(flash.element)->point);
    EXPECT_EQ(fromFlash.second, (lPOINT{0, 0}));
    EXPECT_EQ(fromFlash.element, flash.element);
    const ENDPOINT_REC fromDraw = EndpointFromElement(draw);
    EXPECT_EQ(fromDraw.first, (lPOINT{1, 2}));
    EXPECT_EQ(fromDraw.second, (lPOINT{30, 40}));
    EXPECT_EQ(fromDraw.user1 | fromDraw.user2 | fromDraw.user3 | fromDraw.mark, 0);
    const ENDPOINT_REC fromArc = EndpointFromElement(curve);
    // An arc fills in the element but not the points, which stay at zero.
    EXPECT_EQ(fromArc.first, (lPOINT{0, 0}));
    EXPECT_EQ(fromArc.element, curve.element);

    const DBP list[] = {draw, curve, flash};
    const EdgeList edges = BuildDrawEdgeList(list);
    // There is one edge for each element in input order, the flash included, so positions in both
    // lists agree.
    ASSERT_EQ(edges.Count(), 3u);
    auto it = edges.edges.begin();
    EXPECT_EQ(it->edge.StartPoint(), (lPOINT{1, 2}));
    EXPECT_EQ(it->edge.flags, 0u);
    EXPECT_EQ(it->element, draw);
    ++it;
    EXPECT_EQ(static_cast<const lARC&>(it->edge), static_cast<ARC_RECORD*>(curve.element)->arc);
    EXPECT_EQ(it->edge.flags, EF_ARC | EF_NORMALIZED);
    ++it;
    // A flash has no run to describe, so kNoPoint marks both ends; a zero point would look like a
    // real position.
    EXPECT_EQ(it->edge.start, kNoPoint);
    EXPECT_EQ(it->edge.end, kNoPoint);
    EXPECT_EQ(it->element, flash);
    EXPECT_EQ(it->spare, 0);
}

TEST_F(FlashPadTest, OutermostBlockOfNestedElements) {
    PushBlockLevel(SR_PTR{2, 1, 1000, 0, {}}, 1);
    PushBlockLevel(SR_PTR{1, 2, 0, 500, {}}, 2);
    // The pointer to the innermost group stays usable after both levels are closed, and the search
    // starts from it.
    REGION* inner = OpenRegion({kUnselectedBank, 15, 1}, kFlash, d10);
    AddFlashElement({1, 1});
    PopBlockLevel();
    PopBlockLevel();
    REGION* top = Board().banks[kUnselectedBank].entries[15].first->chain;
    ASSERT_EQ(top->kind, kStepRepeat);
    // The search climbs past the inner block to the one standing directly in the layer. A group
    // that is already at that level, block or not, is its own answer.
    EXPECT_EQ(FindOutermostBlockNode(inner), top);
    EXPECT_EQ(FindOutermostBlockNode(top), top);
    REGION* plain = Board().banks[kUnselectedBank].entries[1].first->chain;
    EXPECT_EQ(FindOutermostBlockNode(plain), plain);
}

} // namespace

} // namespace kv
