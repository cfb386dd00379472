/*
 * Tests the outlines of a single layer and of a board layer, which is a stack of layers sharing
 * one board layer number. Squares are drawn into sub-layers, where odd numbers paint and even ones
 * scratch, and the result is judged by area, number of groups and number of holes. Some tests fill
 * a set directly, while others collect levels first and merge them afterwards. The remaining ones
 * cover clipping, presets, adding groups to sets, refused stacks with their error numbers, and the
 * shortcut for contours whose edges are all stroked.
 */
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/outlines/stroked_contours.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/action_loop.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "each_element_union.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/sliver_differences.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

struct Square {
    std::int32_t sublayer;
    lPOINT corner;
    std::int32_t size;
};

struct SetShape {
    double area = 0;
    std::int32_t groups = 0;
    std::int32_t holes = 0;
};

constexpr int kOutlineLayer = 4;

class LayerOutlineSetsTest : public BoardTest {
protected:
    void AddSquares(const std::vector<Square>& squares, int layer = kOutlineLayer) {
        for (const Square& s : squares) {
            OpenRegion({kUnselectedBank, layer, s.sublayer}, kRegionKind, 10000);
            AddRegionElement(NewSquareGroup(s.corner, s.size));
        }
    }

    const LAYER_ENTRY& Entry() { return Board().banks[kUnselectedBank].entries[kOutlineLayer]; }

    // Generates into the fixture's set and sums up what it then holds. The set is not cleared
    // here, so tests that call this twice rely on the generation replacing the earlier content,
    // unlike the adding functions further down.
    SetShape Generate(const OUTLINE_SET_OPTIONS& options = {}) {
        EXPECT_TRUE(GenerateElementOutlines(set, Entry(), options));
        SetShape shape;
        shape.area = PolyGroupListArea(set.Groups());
        for (const lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
            ++shape.groups;
            // The first polygon of a group is its outer contour; those after it are counted as
            // holes.
            for (const lPOLY* hole = g->polys->next; hole != nullptr; hole = hole->next) {
                ++shape.holes;
            }
        }
        return shape;
    }

    GRP_QT set{static_cast<std::uint32_t>(kOutlineLayer), true};
};

TEST_F(LayerOutlineSetsTest, SublayersApplyInDrawingOrder) {
    struct Case {
        const char* name;
        std::vector<Square> squares;
        bool negative;
        SetShape expected;
    };
    // In the first case the 20 square lies inside the 50 hole, so it is a second group: 10000 -
    // 2500 + 400. In the third, the squares overlap by 50 x 100, giving 20000 - 5000 in one group.
    // In the fourth, the frame is 2100 x 2100, the painted ring of 7500 is taken out of it, and
    // the 50 square inside the ring remains as an island. In the last, the outer edge of the drawn
    // border is the frame, and the two pads of 10000 are its holes.
    const Case cases[] = {
        {"paint, scratch, paint: the second paint reappears in the erased area",
         {{1, {0, 0}, 100}, {2, {25, 25}, 50}, {3, {40, 40}, 20}},
         false,
         {10000 - 2500 + 400, 2, 1}},
        {"leading scratch erases nothing",
         {{2, {0, 0}, 100}, {3, {0, 0}, 50}},
         false,
         {2500, 1, 0}},
        {"two paint sub-layers are one level",
         {{1, {0, 0}, 100}, {3, {50, 0}, 100}},
         false,
         {15000, 1, 0}},
        {"negative without border: its box grown by 1000, holes become islands",
         {{1, {0, 0}, 100}, {2, {25, 25}, 50}},
         true,
         {2100.0 * 2100 - 7500, 2, 1}},
        {"negative with a drawn border: the border minus the pads",
         {{1, {-500, -500}, 2000}, {2, {-400, -400}, 1800}, {3, {0, 0}, 100}, {3, {300, 0}, 100}},
         true,
         {2000.0 * 2000 - 20000, 1, 2}},
    };
    for (const Case& c : cases) {
        // The job is new for each case but the set is the fixture's own and carries over.
        JobScope fresh;
        SetLayerFlagBits(kOutlineLayer, c.negative, kLayerNegative);
        AddSquares(c.squares);
        const SetShape shape = Generate();
        EXPECT_NEAR(shape.area, c.expected.area, 1e-6) << c.name;
        EXPECT_EQ(shape.groups, c.expected.groups) << c.name;
        EXPECT_EQ(shape.holes, c.expected.holes) << c.name;
    }
}

TEST_F(LayerOutlineSetsTest, StepAndRepeatBlockGivesEveryCopy) {
    // What is added between the push and the pop belongs to the block. With steps of 500 and 300
    // the copies start at (0, 0), (500, 0), (0, 300) and (500, 300), so the last one ends at (600,
    // 400) and the four areas add to 40000.
    PushBlockLevel(SR_PTR{2, 2, 500, 300, {}}, 1);
    AddSquares({{1, {0, 0}, 100}});
    PopBlockLevel();
    const SetShape shape = Generate();
    EXPECT_EQ(shape.groups, 4);
    EXPECT_NEAR(shape.area, 40000, 1e-6);
    EXPECT_EQ(PolyGroupListBBox(set.Groups()), (lRECT{0, 0, 600, 400}));
    // The offset is shared state that moves while copies are walked. Left at the last copy it
    // would shift whatever is read next.
    EXPECT_EQ(StepCopyOffset, (lPOINT{0, 0}));
}

TEST_F(LayerOutlineSetsTest, ClipsToTheFrame) {
    AddSquares({{1, {0, 0}, 100}});
    OUTLINE_SET_OPTIONS options;
    options.clipToFrame = true;

    options.frame = lRECT{-10, -10, 200, 200};
    Generate(options);
    const lPOLYGROUP* inside = set.Groups();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(PolyGroupListBBox(inside), (lRECT{0, 0, 100, 100}));
    EXPECT_NEAR(PolyGroupListArea(inside), 10000, 1e-6);

    // The left edge of the frame now runs through the middle of the square, so 50 x 100 is left.
    options.frame = lRECT{50, -10, 200, 200};
    EXPECT_NEAR(Generate(options).area, 5000, 1e-6);

    // Left and right are equal here. A frame without width is an error and throws, rather than
    // giving an empty result.
    options.frame = lRECT{50, -10, 50, 200};
    try {
        GenerateElementOutlines(set, Entry(), options);
        FAIL() << "a frame without width clips";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.GetText(), "Frame has 0 dimensions");
    }
}

TEST_F(LayerOutlineSetsTest, InvisibleLayerIsEmptyWithOnlyVisible) {
    AddSquares({{1, {0, 0}, 100}});
    SetLayerFlagBits(kOutlineLayer, false, kLayerVisible);
    OUTLINE_SET_OPTIONS options;
    options.onlyVisible = true;
    EXPECT_EQ(Generate(options).groups, 0);
    options.onlyVisible = false;
    EXPECT_EQ(Generate(options).groups, 1);
}

// Leading scratch, paint, scratch, paint, through the per-layer loop: the
// area is the same as the read-only walk's; consuming deletes every element,
// the leading scratch included, and one undo puts them back.
TEST_F(LayerOutlineSetsTest, LoopPassConsumesWhatItOutlines) {
    AddSquares({{2, {-50, -50}, 300}, {3, {0, 0}, 100}, {4, {25, 25}, 50}, {5, {40, 40}, 20}});
    const std::vector<std::string> before = DumpBoard();
    // The read-only pass has to come first, since the consuming pass leaves nothing to outline.
    // Both must give 10000 - 2500 + 400 = 7900.
    for (const bool consume : {false, true}) {
        // The per-layer loop takes its banks and options from shared state, so they are set up
        // before each pass.
        Board().sourceBank = kUnselectedBank;
        Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(kUnselectedBank));
        SetOperationOptions(consume ? 1 | kOutlineConsume : 1);
        SetUndoStepOpen(true);
        OUTLINE_LEVELS levels;
        GenerateElementOutlinesInLayer(
            levels, Board().banks[kUnselectedBank].entries[kOutlineLayer], 0x1F, false, true);
        EXPECT_TRUE(levels.complete);
        // Paint, scratch and paint make three levels; the leading scratch has nothing to cut and
        // makes none, though consuming deletes it too.
        EXPECT_EQ(levels.levels.LevelCount(), 3) << consume;
        // The command is finished while the undo step is still open, so its changes belong to the
        // step that is undone below.
        FinishEditCommand(true, "element", "merged");
        SetUndoStepOpen(false);
        ResetElementActionState();
        GRP_QT merged(0U, true);
        MergeOutlineLevels(levels, merged);
        EXPECT_NEAR(PolyGroupListArea(merged.Groups()), 7900, 1e-6) << consume;
        EXPECT_EQ(Board().banks[kUnselectedBank].entries[kOutlineLayer].first == nullptr, consume);
    }
    // The consume option is dropped again before the undo, as the options outlive the loop.
    SetOperationOptions(1);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

// Layers 4, 5 and 6 on board layer 2, each a square in one paint sub-layer;
// layer 7, switched on but on board layer 3, takes no part.
TEST_F(LayerOutlineSetsTest, BoardLayerStacksItsLayers) {
    struct Layer {
        std::uint8_t flags;
        Square square;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        bool accepted;
        SetShape expected;
    };
    // In the third case the two squares span 150 x 150, so the common frame is 2150 x 2150. The
    // negative layer fills it except for its own square, and the positive square covers 2500 of
    // that gap, which leaves one L-shaped hole of 7500. In the refused case nothing is expected in
    // the set, although it still held the result of the case before.
    const Case cases[] = {
        {"a scratch layer cuts the layers before it",
         {{0, {1, {0, 0}, 100}}, {kLayerScratch, {1, {25, 25}, 50}}},
         true,
         {7500, 1, 1}},
        {"a paint layer after the scratch layer is added",
         {{0, {1, {0, 0}, 100}}, {kLayerScratch, {1, {25, 25}, 50}}, {0, {1, {40, 40}, 20}}},
         true,
         {7900, 2, 1}},
        {"a negative layer after a positive one: both made positive over one frame",
         {{0, {1, {0, 0}, 100}}, {kLayerNegative, {1, {50, 50}, 100}}},
         true,
         {2150.0 * 2150 - 7500, 1, 1}},
        {"a negative result ends positive",
         {{kLayerNegative, {1, {0, 0}, 100}}},
         true,
         {2100.0 * 2100 - 10000, 1, 1}},
        {"a scratch first layer is refused", {{kLayerScratch, {1, {0, 0}, 100}}}, false, {}},
    };
    for (const Case& c : cases) {
        JobScope fresh;
        int layer = kOutlineLayer;
        for (const Layer& l : c.layers) {
            // The second value is the board layer. Layers are numbered upwards from 4 in the order
            // of the case, which is also the order in which they stack.
            WritableLayerDesc(layer).cfg =
                LAYER_CFG{static_cast<std::uint8_t>(kLayerVisible | l.flags), 2, 1};
            AddSquares({l.square}, layer++);
        }
        WritableLayerDesc(7).cfg = LAYER_CFG{kLayerVisible, 3, 1};
        // If this square took part, it would add 100 to a positive result or stretch the frame of
        // a negative one far beyond the expected size.
        AddSquares({{1, {-5000, -5000}, 10}}, 7);
        // The error number is reset so that the one read below comes from this call.
        SetLastErrorNumber(kErrNone);
        EXPECT_EQ(GenerateBoardLayerOutlines(set, 2, {}), c.accepted) << c.name;
        EXPECT_EQ(LastErrorNumber(), c.accepted ? kErrNone : 111) << c.name;
        EXPECT_NEAR(PolyGroupListArea(set.Groups()), c.expected.area, 1e-6) << c.name;
        EXPECT_EQ(set.CountGroups(), c.expected.groups) << c.name;
    }
}

// Layer 4 paints a 100 square and layer 5, a scratch layer, cuts a 50 square
// out of it, both on board layer 2.
TEST_F(LayerOutlineSetsTest, BoardLayerOptions) {
    struct Case {
        const char* name;
        std::uint32_t kindMask;
        std::vector<int> extra;
        int presetSquare; // 0: no preset; -1: an empty one; else its size
        double area;
        int error;
    };
    // The mask in the second case drops the polygon of layer 4 but not that of the scratch layer,
    // so there is nothing to cut: the area is 0, yet no error. Naming layer 5 as extra applies it
    // after the stack, with the same 7500. Naming layer 4 takes it out of the stack, which then
    // starts with scratch and is refused with 111. The filled preset replaces the 50 square of
    // layer 5 by one of 10, so 10000 - 100 is left.
    const Case cases[] = {
        {"every kind", kAllOutlineKinds, {}, 0, 7500, kErrNone},
        {"paint layers without polygons; scratch layers give every kind", 0x07, {}, 0, 0, kErrNone},
        {"the scratch layer as an extra layer still cuts after the stack",
         kAllOutlineKinds,
         {5},
         0,
         7500,
         kErrNone},
        {"the paint layer as an extra layer: the stack begins with scratch",
         kAllOutlineKinds,
         {4},
         0,
         0,
         111},
        {"an empty preset is filled and the layer still cuts",
         kAllOutlineKinds,
         {5},
         -1,
         7500,
         kErrNone},
        {"a filled preset stands in for the current layer",
         kAllOutlineKinds,
         {5},
         10,
         9900,
         kErrNone},
    };
    for (const Case& c : cases) {
        JobScope fresh;
        WritableLayerDesc(4).cfg = LAYER_CFG{kLayerVisible, 2, 1};
        WritableLayerDesc(5).cfg =
            LAYER_CFG{static_cast<std::uint8_t>(kLayerVisible | kLayerScratch), 2, 1};
        AddSquares({{1, {0, 0}, 100}}, 4);
        AddSquares({{1, {25, 25}, 50}}, 5);
        // The preset stands in for the current layer, so this must name the scratch layer for the
        // preset cases to cut.
        SetCurrentLayer(5);
        GRP_QT preset(5U, true);
        if (c.presetSquare > 0) {
            preset.AddGroup(NewSquareGroup({5, 5}, c.presetSquare));
        }
        BOARD_LAYER_OUTLINE_OPTIONS options;
        options.kindMask = c.kindMask;
        for (const int layer : c.extra) {
            options.extraLayers.Set(layer, true);
        }
        options.preset = c.presetSquare != 0 ? &preset : nullptr;
        SetLastErrorNumber(kErrNone);
        EXPECT_EQ(GenerateBoardLayerOutlines(set, 2, options), c.error == kErrNone) << c.name;
        EXPECT_EQ(LastErrorNumber(), c.error) << c.name;
        EXPECT_NEAR(PolyGroupListArea(set.Groups()), c.area, 1e-6) << c.name;
        EXPECT_EQ(set.GroupCount(), c.area > 0 ? 1 : 0) << c.name;
        // An empty preset also serves as output: it comes back holding layer 5's own outline, 50 x
        // 50.
        if (c.presetSquare < 0) {
            EXPECT_NEAR(PolyGroupListArea(preset.Groups()), 2500, 1e-6) << c.name;
        }
    }
}

TEST_F(LayerOutlineSetsTest, ShownOutlinesAreAddedAsTheyAre) {
    AddSquares({{1, {0, 0}, 100}, {2, {25, 25}, 50}, {3, {50, 0}, 100}});
    for (const bool paintOnly : {false, true}) {
        // This function adds to what the set holds, so the set is emptied between the rounds.
        set.Clear(true);
        EXPECT_TRUE(AddShownOutlinesToSet(set, Entry(), {}, paintOnly));
        set.FlattenTree();
        EXPECT_EQ(set.CountGroups(), paintOnly ? 2 : 3) << paintOnly;
        // Nothing is united or cut. The overlap of the two 100 squares counts twice, and the
        // scratch square adds its 2500 instead of removing it.
        EXPECT_NEAR(PolyGroupListArea(set.Groups()), paintOnly ? 20000 : 22500, 1e-6);
    }
}

TEST_F(LayerOutlineSetsTest, GroupsAddedToASet) {
    const auto twoSquares = [] {
        GroupListPtr list(NewSquareGroup({0, 0}, 10));
        list->next = NewSquareGroup({20, 0}, 10);
        return list;
    };
    for (const bool all : {false, true}) {
        set.Clear(true);
        // Without the flag just the first group of the list goes in.
        EXPECT_TRUE(AddGroupsToSet(set, twoSquares(), all));
        EXPECT_EQ(set.CountGroups(), all ? 2 : 1);
    }
    set.Clear(true);
    {
        // With no current set there is nowhere to add, and the call reports that by returning
        // false.
        const CURRENT_GRP_QT_SCOPE none(nullptr);
        EXPECT_FALSE(AddOutlinesToCurrentSet(twoSquares().get(), false));
    }
    {
        const CURRENT_GRP_QT_SCOPE current(&set);
        const GroupListPtr list = twoSquares();
        // Both groups go in although the argument is false, so it does not act like the flag
        // above. The list keeps its groups and releases them at the end of the block, while the
        // set is counted after that.
        EXPECT_TRUE(AddOutlinesToCurrentSet(list.get(), false));
        EXPECT_NE(list, nullptr);
    }
    EXPECT_EQ(set.CountGroups(), 2);
}

// A pour as some CAD tools write it: the contour filled, then each of its
// edges drawn with a round aperture. A contour stroked all round enters the
// union grown by half the width in place of its strokes; either way the layer
// covers the same area, which the table checks against the union of every
// element's own outline. The contour has a zero-width cut into its hole, as
// such pours come, and the cut is stroked too.
TEST_F(LayerOutlineSetsTest, AContourStrokedAllRoundIsTakenGrown) {
    // Corners of the contour, in order, the cut running in along y = 10000.
    const std::vector<lPOINT> corners = {
        {0, 0},        {20000, 0},     {20000, 20000}, {0, 20000},   {0, 10000},    {8000, 10000},
        {8000, 12000}, {12000, 12000}, {12000, 8000},  {8000, 8000}, {8000, 10000}, {0, 10000}};
    // Regions refer to an aperture by its index, not by the number it is defined under, so the
    // index is what is returned.
    const auto aperture = [this](std::int32_t number, const DC_SHAPE& shape) {
        dcodes().SetDCodeShape(number, shape);
        return dcodes().GetDCodeIndex(number);
    };
    const std::uint32_t round = aperture(10, MakeShape(kShapeRound, 1000, 0));
    const std::uint32_t otherRound = aperture(11, MakeShape(kShapeRound, 600, 0));
    const std::uint32_t square = aperture(12, MakeShape(kShapeSquare, 1000, 1000));
    constexpr std::size_t kNone = 99;
    struct Case {
        const char* name;
        // The strokes' aperture and sub-layer, the edge left unstroked.
        std::uint32_t aperture;
        std::int32_t strokeSublayer;
        std::size_t edgeLeftOut;
        // The first edge drawn again with the other round aperture.
        bool secondWidth;
        bool grown;
    };
    const Case cases[] = {
        {"every edge stroked round", round, 1, kNone, false, true},
        {"one edge left out", round, 1, 3, false, false},
        {"one edge stroked in a second width too", round, 1, kNone, true, false},
        {"square strokes", square, 1, kNone, false, false},
        {"strokes in another paint sub-layer", round, 3, kNone, false, false},
    };
    int layer = kOutlineLayer;
    for (const Case& c : cases) {
        // Each case draws on a layer of its own, 5 to 9, so all of them can share one board and
        // the apertures defined above.
        ++layer;
        std::vector<std::int32_t> words;
        for (const lPOINT p : corners) {
            words.insert(words.end(), {p.x, p.y});
        }
        REGION* contourRegion = OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, 10000);
        AddRegionElement(NewPolygonGroup(words));
        const ELEMENT_RECORD* contour = contourRegion->records;
        OpenRegion({kUnselectedBank, layer, c.strokeSublayer}, kStraight, c.aperture);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            if (i != c.edgeLeftOut) {
                // The modulo closes the contour: the last corner, (0, 10000), is joined to (0, 0).
                AddStraightElement({corners[i], corners[(i + 1) % corners.size()]});
            }
        }
        if (c.secondWidth) {
            OpenRegion({kUnselectedBank, layer, 1}, kStraight, otherRound);
            AddStraightElement({corners[0], corners[1]});
        }
        const LAYER_ENTRY& entry =
            Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        // The chain passed in is that of the first sub-layer. Strokes put into sub-layer 3 are not
        // in it, so the contour does not count as stroked there.
        STROKED_CONTOURS stroked(entry.first->chain, false);
        EXPECT_EQ(stroked.TakeGrown(contour) != nullptr, c.grown) << c.name;

        GRP_QT taken(static_cast<std::uint32_t>(layer), true);
        ASSERT_TRUE(GenerateElementOutlines(taken, entry, {})) << c.name;
        GRP_QT each(static_cast<std::uint32_t>(layer), true);
        // The reference result unites the outline of each element without the shortcut, so both
        // must cover the same area whether or not the contour was taken grown.
        UniteEachElementOutline(each, entry);
        ASSERT_EQ(CountPolyGroups(taken.Groups()), 1) << c.name;
        ASSERT_EQ(CountPolyGroups(each.Groups()), 1) << c.name;
        const lPOLY* hole = taken.Groups()->polys->next;
        // The strokes cover the cut and narrow the hole from 4000 to 3000, so exactly one hole
        // must be left.
        EXPECT_TRUE(hole != nullptr && hole->next == nullptr) << c.name;
        // Equality is asked up to slivers and one part in ten thousand of the area, not point by
        // point. With every edge stroked round the area is about 432 million, so about 43,000 may
        // differ.
        EXPECT_TRUE(DiffersOnlyBySlivers(taken.Groups(), 4, each.Groups())) << c.name;
        const double area = PolyGroupListArea(taken.Groups());
        EXPECT_NEAR(area, PolyGroupListArea(each.Groups()), 1e-4 * area) << c.name;
    }
}

TEST_F(LayerOutlineSetsTest, ScratchFirstLayerOfABoardLayerIsRefused) {
    struct Case {
        std::uint8_t flags;
        bool accepted;
        int error;
    };
    const Case cases[] = {{0, true, kErrNone},
                          {kLayerNegative, true, kErrNone},
                          {kLayerScratch, false, 111},
                          {kLayerScratch | kLayerNegative, false, 112}};
    for (const Case& c : cases) {
        SetLastErrorNumber(kErrNone);
        // All eight bits are cleared first, or flags of the case before would remain. This clears
        // the visible bit too, so the check must accept a layer that is not shown.
        SetLayerFlagBits(kOutlineLayer, false, 0xFF);
        SetLayerFlagBits(kOutlineLayer, true, c.flags);
        EXPECT_EQ(CheckFirstBoardLayer(kOutlineLayer, 2), c.accepted) << int(c.flags);
        EXPECT_EQ(LastErrorNumber(), c.error) << int(c.flags);
    }
}

} // namespace

} // namespace kv
