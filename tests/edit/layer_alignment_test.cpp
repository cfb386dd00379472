/*
 * Tests moving whole layers so that they line up, from the point matching up to the commands and
 * script members. MatchPadSets and the LayerOffsets functions are tested on bare points; the
 * fixtures then build boards with Copper and Drill, run a command and read the pads back with
 * Flashes. The commands cover drill layers onto copper, a set under test onto a reference set,
 * centring, and aligning the visible layers. A displacement is what gets added to the moved layer,
 * and one undo step takes a move back.
 */
#include "../board/command_board.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/align/layer_alignment.hpp"
#include "edit/align/pad_matching.hpp"
#include "edit/edit_members.hpp"
#include "edit/layer_moves.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/numbers/units.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_server_members.hpp"

#include <algorithm>
#include <random>

namespace kv {

namespace {

// Layer type codes for SetLayerType. Reports print the first as DRI; the second makes a layer
// count as a component layer.
constexpr int kDrillType = 2;
constexpr int kCopperUpperType = 5;

TEST(MatchPadSets, FindsTheDisplacementOrNamesTheHoleThatMisses) {
    // Messages print coordinates in the display units, and the expected text below is in mils.
    SetDisplayUnits(kUnitsMil);
    const double mil = UnitsPerMil();
    const auto at = [mil](double x, double y) {
        return lPOINT{static_cast<std::int32_t>(x * mil), static_cast<std::int32_t>(y * mil)};
    };
    const std::vector<lPOINT> copper = {at(0, 0), at(100, 0), at(100, 50), at(0, 50)};
    struct Case {
        const char* name;
        std::vector<lPOINT> holes;
        double toleranceMils;
        std::optional<lPOINT> displacement;
        const char* message;
    };
    // The displacement moves the holes onto the copper: (110, -20) plus (-110, 20) is the pad at
    // (0, 0), and the other two holes then hit (100, 0) and (100, 50). In the residual case 211
    // lands on 101, 1 mil off, which the limit still allows. The hole at 160 lands on 50, halfway
    // between two pads and 50 mils from each; the message names it by its place before the move.
    const Case cases[] = {
        {"a subset shifted", {at(110, -20), at(210, -20), at(210, 30)}, 1, at(-110, 20), ""},
        {"a residual equal to the tolerance passes",
         {at(110, -20), at(211, -20), at(210, 30)},
         1,
         at(-110, 20),
         ""},
        // The second hole lies between two pads.
        {"one hole off copper",
         {at(110, -20), at(160, -20), at(210, 30)},
         1,
         std::nullopt,
         "Closest match at 160 -20 is off by 50"},
        {"more holes than pads",
         {at(0, 0), at(100, 0), at(100, 50), at(0, 50), at(50, 25)},
         1,
         std::nullopt,
         ""},
        {"no holes", {}, 1, std::nullopt, "There are no pads to match"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_EQ(MatchPadSets(c.holes, copper, static_cast<std::int32_t>(c.toleranceMils * mil),
                               message),
                  c.displacement)
            << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }
}

// A symmetric pair of pads fits two ways; the order the points come in must
// not decide which.
TEST(MatchPadSets, TheSameSetsAlignTheSameWayInAnyOrder) {
    std::vector<lPOINT> holes = {{0, 0}, {0, 100}, {100, 0}, {100, 100}};
    // The target columns at 5, 105 and 205 take the hole columns at 0 and 100 exactly with a shift
    // of either 5 or 105.
    std::vector<lPOINT> targets = {{5, 0}, {5, 100}, {105, 0}, {105, 100}, {205, 0}, {205, 100}};
    std::string message;
    const std::optional<lPOINT> first = MatchPadSets(holes, targets, 0, message);
    ASSERT_EQ(first, (lPOINT{5, 0}));
    std::mt19937 random(7);
    for (int run = 0; run < 20; ++run) {
        std::shuffle(holes.begin(), holes.end(), random);
        std::shuffle(targets.begin(), targets.end(), random);
        EXPECT_EQ(MatchPadSets(holes, targets, 0, message), first);
    }
}

TEST(LayerOffsetTable, OffersKeepTheFirstOnATieAndDisplacementsFollowTheFixedLayer) {
    LayerOffsets table = EmptyLayerOffsets();
    // Compares x alone, with a negative result for the better point, so (5, 1) and (5, 2) tie and
    // the one offered first stays; in layer 3, (4, 4) replaces (9, 9).
    const OfferComparison byX = [](lPOINT a, lPOINT b) { return a.x < b.x ? -1 : (a.x > b.x); };
    OfferLayerPoint(table, 2, {5, 1}, byX);
    OfferLayerPoint(table, 2, {5, 2}, byX);
    OfferLayerPoint(table, 2, {7, 0}, byX);
    OfferLayerPoint(table, 3, {9, 9}, byX);
    OfferLayerPoint(table, 3, {4, 4}, byX);
    EXPECT_EQ(table.offsets[2], (lPOINT{5, 1}));
    EXPECT_EQ(table.offsets[3], (lPOINT{4, 4}));
    EXPECT_FALSE(IsOffsetFilled(table.offsets[4]));

    LayerOffsets relative = table;
    // Subtracts layer 3's point from the filled entries: (5, 1) less (4, 4) is (1, -3). An
    // unfilled entry stays unfilled, which tells it apart from a real zero offset.
    MakeRelativeToLayer(relative, 3);
    EXPECT_EQ(relative.offsets[2], (lPOINT{1, -3}));
    EXPECT_EQ(relative.offsets[3], (lPOINT{0, 0}));
    EXPECT_FALSE(IsOffsetFilled(relative.offsets[4]));
    // Layer 4 has no offset to subtract, so layer 2 keeps its value.
    MakeRelativeToLayer(relative, 4);
    EXPECT_EQ(relative.offsets[2], (lPOINT{1, -3}));

    // A filled point becomes the way to the target: (10, 10) less (5, 1) is (5, 9). An unfilled
    // layer gets a zero displacement.
    PointsToDisplacements(table, {10, 10});
    EXPECT_EQ(table.offsets[2], (lPOINT{5, 9}));
    EXPECT_EQ(table.offsets[3], (lPOINT{6, 6}));
    EXPECT_EQ(table.offsets[4], (lPOINT{0, 0}));
}

// A frame the view would give: 0..10000 square.
class FramedView : public FailingDisplayView {
public:
    using FailingDisplayView::FailingDisplayView;
    lRECT FrameRect() override { return {0, 0, 10000, 10000}; }
};

class LayerAlignmentTest : public CommandBoardTest {
protected:
    LayerAlignmentTest() {
        InstallLayerMoveUndo();
        ClearUndo();
        dcodes().SetDCodeShape(20, MakeShape(kShapeTool, 300, 1));
        SetShapeToolType(*dcodes().GetDCodeShape(20), kToolPlated);
        // Pad takes the index of a D-code in the table, not its number 20.
        plated = dcodes().GetDCodeIndex(20);
    }

    static void Layer(int layer, int type) {
        SetLayerType(layer, static_cast<std::uint8_t>(type));
        SetLayerFlags(layer, kLayerVisible, 0);
    }
    void Copper(int layer, const std::vector<lPOINT>& flashes) {
        Layer(layer, kCopperUpperType);
        for (const lPOINT p : flashes) {
            Pad({kUnselectedBank, layer, 1}, p, d10);
        }
    }
    void Drill(int layer, const std::vector<lPOINT>& holes, lPOINT shift) {
        Layer(layer, kDrillType);
        for (const lPOINT p : holes) {
            Pad({kUnselectedBank, layer, 1}, p + shift, plated);
        }
    }
    // Gathers the flashes of both banks sorted by x, then y, so layers compare equal whatever
    // their chain order. Records are cast to flashes without a look at their kind, so use it only
    // on layers that hold nothing else.
    static std::vector<lPOINT> Flashes(int layer) {
        std::vector<lPOINT> points;
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                        points.push_back(static_cast<FLASH_RECORD*>(e)->point);
                    }
                }
            }
        }
        std::sort(points.begin(), points.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return points;
    }

    std::uint32_t plated = 0;
    const std::vector<lPOINT> pads = {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}};
};

TEST_F(LayerAlignmentTest, DrillLayersMoveOntoTheCopperAndUndoMovesThemBack) {
    Copper(1, pads);
    Drill(2, {pads[0], pads[1], pads[2]}, {100, -200});
    const std::vector<std::string> before = Snapshot();
    // A tolerance of 0 demands an exact fit, which holes shifted by (100, -200) reach with (-100,
    // 200).
    const DRILL_ALIGNMENT first = AlignDrillLayersToComponentLayer(0);
    ASSERT_TRUE(first.ran);
    EXPECT_EQ(first.last, (lPOINT{-100, 200}));
    EXPECT_EQ(first.results.rfind("Layer 2 (DRI) moved by (", 0), 0u) << first.results;
    EXPECT_EQ(Flashes(2), (std::vector<lPOINT>{pads[0], pads[1], pads[2]}));
    EXPECT_EQ(RememberedOptions().moveLayersDisplacement, (lPOINT{-100, 200}));

    // Finds nothing to move and adds no undo step: the undo below takes back the first run.
    const DRILL_ALIGNMENT again = AlignDrillLayersToComponentLayer(0);
    EXPECT_EQ(again.results, "Layer 2 (DRI) is already aligned with layer 1\n");

    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(platform.StatusText(), "One layer moved back");
    EXPECT_EQ(Snapshot(), before);
}

// A layer that does not match is named with the reason; the others still move.
TEST_F(LayerAlignmentTest, ADrillLayerThatDoesNotMatchIsReportedAndStays) {
    Copper(1, pads);
    Drill(2, {pads[0], pads[1]}, {100, 0});
    // The two holes are (500, 250) apart, but pads differ by 0 or 1000 in x, so no shift puts both
    // within 10 units of copper.
    Drill(3, {pads[0], {500, 250}}, {0, 0});
    const DRILL_ALIGNMENT result = AlignDrillLayersToComponentLayer(10);
    // Layer 3 is the last drill layer and found no match, so there is no last displacement
    // although layer 2 moved.
    EXPECT_FALSE(result.last);
    EXPECT_NE(result.results.find("Layer 2 (DRI) moved by ("), std::string::npos);
    EXPECT_NE(result.results.find("Cannot automatically align layer 3 (DRI) to layer 1.\n"
                                  "Closest match at "),
              std::string::npos)
        << result.results;
    EXPECT_EQ(Flashes(3), (std::vector<lPOINT>{pads[0], {500, 250}}));
    EXPECT_EQ(Flashes(2), (std::vector<lPOINT>{pads[0], pads[1]}));
}

TEST_F(LayerAlignmentTest, TheReferenceIsTheCopperLayerWithMoreFlashes) {
    Copper(1, {pads[0], pads[1]});
    // Three flashes against two make layer 2 the reference. The holes fit it where they stand; to
    // reach layer 1 they would have to move by -5000 in y.
    Copper(2, {{0, 5000}, {1000, 5000}, {2000, 5000}});
    Drill(3, {{0, 5000}, {1000, 5000}}, {0, 0});
    EXPECT_EQ(AlignDrillLayersToComponentLayer(0).results,
              "Layer 3 (DRI) is already aligned with layer 2\n");
}

TEST_F(LayerAlignmentTest, MissingLayerKindsAreRefused) {
    Copper(1, pads);
    EXPECT_FALSE(AlignDrillLayersToComponentLayer(0).ran);
    EXPECT_EQ(platform.BoxTexts().back(), "There are no visible plated drill layers");
    // Turning the only copper layer into a drill layer gets past the first check and leaves no
    // component layer.
    Layer(1, kDrillType);
    EXPECT_FALSE(AlignDrillLayersToComponentLayer(0).ran);
    EXPECT_EQ(platform.BoxTexts().back(), "There are no visible component layers (CPU or CPL)");
}

// The set under test starts at layer 10: its drill layer and its copper move
// together onto the reference set's drill layer.
TEST_F(LayerAlignmentTest, TheSetUnderTestMovesOntoTheReference) {
    Copper(1, pads);
    Drill(2, pads, {0, 0});
    std::vector<lPOINT> shifted = pads;
    for (lPOINT& p : shifted) {
        p = p + lPOINT{30, 40};
    }
    Copper(10, shifted);
    Drill(11, pads, {30, 40});
    EXPECT_TRUE(AlignNutToRef(10));
    EXPECT_EQ(Flashes(10), Flashes(1));
    EXPECT_EQ(Flashes(11), Flashes(1));
    EXPECT_EQ(RememberedOptions().moveLayersDisplacement, (lPOINT{-30, -40}));
    // False also stands for nothing to move; the status text tells this from a refusal, which
    // shows a box.
    EXPECT_FALSE(AlignNutToRef(10));
    EXPECT_EQ(platform.StatusText(), "REF is already aligned (using layers 2 and 11)");

    // A hidden layer does not count, so the set under test has no drill layer left.
    SetLayerFlags(11, 0, kLayerVisible);
    EXPECT_FALSE(AlignNutToRef(10));
    EXPECT_EQ(platform.BoxTexts().back(), "Could not find a drill layer in both REF and NUT");
}

// The script members: a tolerance in the current units, the displacement
// back as a point text (empty when the last drill layer did not match, "?"
// for a tolerance that is no length); a layer range text for the centring.
TEST_F(LayerAlignmentTest, TheScriptMembersAlignAndCentre) {
    Copper(1, pads);
    Drill(2, {pads[0], pads[1]}, {0, 0});
    DispatchTable table(ScriptServerMembers(), {});
    BindEditMembers(table);
    // The result of the name lookup is dereferenced unchecked, so pass only names that the table
    // knows.
    const auto invoke = [&table](const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields fields;
        return table.Invoke(fields, *table.IdOfName(name), 1, arguments).ToText();
    };
    EXPECT_EQ(invoke("AutoAlignDrillLayer", {ScriptVariant(0.0), ScriptVariant("")}), "0, 0");
    EXPECT_EQ(invoke("AutoAlignDrillLayer", {ScriptVariant(-1.0), ScriptVariant("")}), "?");
    // Holes 333 apart in y fit no two pads, whose distances in y are 0 or 500.
    Drill(3, {{5000, 5000}, {5000, 5333}}, {0, 0});
    EXPECT_EQ(invoke("AutoAlignDrillLayer", {ScriptVariant(0.0), ScriptVariant("")}), "");

    // The text x is no layer range, so layer 1 keeps its place.
    invoke("CenterLayersToFrame", {ScriptVariant("x"), ScriptVariant(1)});
    EXPECT_EQ(Flashes(1)[0], pads[0]);
}

class LayerCentringTest : public LayerAlignmentTest {
protected:
    LayerCentringTest() : framed(failures) { SetBoardViewServices(&framed); }
    FramedView framed;
};

TEST_F(LayerCentringTest, LayersCentreOneByOneOrAsAGroup) {
    Copper(1, {{0, 0}, {2000, 0}});
    Copper(2, {{8000, 8000}});
    Copper(3, {{100, 100}});
    // A hidden layer inside the range 1 to 3 is neither moved nor counted.
    SetLayerFlags(3, 0, kLayerVisible);
    // The pads are 100 wide.
    EXPECT_TRUE(CenterLayers({0, 0, 10000, 10000}, 1, 3, false));
    // Layer 1 spans -50 to 2050 in x, so its centre is (1000, 0), and a shift of (4000, 5000)
    // brings that to the frame's centre at (5000, 5000).
    EXPECT_EQ(Flashes(1), (std::vector<lPOINT>{{4000, 5000}, {6000, 5000}}));
    EXPECT_EQ(Flashes(2), (std::vector<lPOINT>{{5000, 5000}}));
    EXPECT_EQ(Flashes(3), (std::vector<lPOINT>{{100, 100}}));
    EXPECT_EQ(platform.StatusText().rfind("2 layers moved", 0), 0u) << platform.StatusText();

    ClearAllBanks();
    Copper(1, {{0, 0}, {2000, 0}});
    Copper(2, {{2000, 2000}});
    EXPECT_TRUE(CenterLayers({0, 0, 10000, 10000}, 1, 2, true));
    // As a group both layers share one box with centre (1000, 1000) and one shift of (4000, 4000),
    // so their offset from each other stays.
    EXPECT_EQ(Flashes(1), (std::vector<lPOINT>{{4000, 4000}, {6000, 4000}}));
    EXPECT_EQ(Flashes(2), (std::vector<lPOINT>{{6000, 6000}}));
    EXPECT_FALSE(CenterLayers({0, 0, 10000, 10000}, 1, 2, true));
}

TEST_F(LayerCentringTest, TheCurrentLayerCentresOverTheOthers) {
    struct Case {
        std::vector<lPOINT> current;
        std::vector<lPOINT> other;
        bool moved;
        const char* status;
    };
    // The centre of the other layer is (1000, 1000) in each case. In the last one its box is
    // larger, which alters only the status text.
    const Case cases[] = {
        {{{0, 0}}, {{1000, 1000}}, true, "Layer 2 moved by ("},
        {{{1000, 1000}}, {{1000, 1000}}, false, "Current layer is already centered"},
        {{{1000, 1000}},
         {{0, 0}, {2000, 2000}},
         false,
         "Current layer is already centered (but boundaries are different)"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        Copper(1, c.other);
        Copper(2, c.current);
        SetCurrentLayer(2);
        EXPECT_EQ(CentreCurrentLayer(), c.moved);
        EXPECT_EQ(platform.StatusText().rfind(c.status, 0), 0u) << platform.StatusText();
        EXPECT_EQ(Flashes(2)[0], (lPOINT{1000, 1000}));
    }
    SetCurrentLayer(3);
    EXPECT_FALSE(CentreCurrentLayer());
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 103:\nThere are no visible elements in current layer (3)");
    SetCurrentLayer(2);
    // With layer 1 hidden there is nothing left to centre on.
    SetLayerFlags(1, 0, kLayerVisible);
    EXPECT_FALSE(CentreCurrentLayer());
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 104:\nThere are no visible elements in the other layers");
}

// Three layers, each a pad at its upper-right and lower-left corner: layer 1
// square at the origin, layer 2 shifted (100, 0), layer 3 shifted (0, 300).
class VisibleAlignmentTest : public LayerAlignmentTest {
protected:
    VisibleAlignmentTest() {
        Copper(1, {{0, 0}, {1000, 1000}});
        Copper(2, {{100, 0}, {1100, 1000}});
        Copper(3, {{0, 300}, {1000, 1300}});
        SetCurrentLayer(2);
    }
};

TEST_F(VisibleAlignmentTest, CornerPadsMeetAtTheCommonPointOrTheFixedLayer) {
    struct Case {
        AlignCorner corner;
        FixedLayer fixed;
        lPOINT firstPad;
    };
    // No point is shared, so the current layer (2) is the reference.
    const Case cases[] = {
        {AlignCorner::kUpperRight, FixedLayer::kAuto, {100, 0}},
        {AlignCorner::kLowerLeft, FixedLayer::kAuto, {100, 0}},
        {AlignCorner::kUpperLeft, FixedLayer::kLowestLayer, {0, 0}},
        {AlignCorner::kLowerRight, FixedLayer::kCurrentLayer, {100, 0}},
    };
    // With layer 2 fixed and the upper right corner, layer 1's pad goes from (1000, 1000) to
    // (1100, 1000) and layer 3's from (1000, 1300), shifts of (100, 0) and (100, -300). Both first
    // pads then land on (100, 0). With the lowest layer fixed they land on (0, 0) instead.
    for (const Case& c : cases) {
        const std::vector<std::string> before = Snapshot();
        ASSERT_TRUE(AlignVisibleLayers({AlignMethod::kPadAtCorner, c.corner, {}, c.fixed}));
        for (int layer = 1; layer <= 3; ++layer) {
            EXPECT_EQ(Flashes(layer)[0], c.firstPad) << layer;
        }
        // The next case needs the layers misaligned again, so each case is undone.
        ASSERT_TRUE(UndoLastStep());
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(VisibleAlignmentTest, SelectedElementsAndTheGuideGiveTheDisplacements) {
    const auto select = [](int layer, lPOINT at) {
        Pad({kSelectedBank, layer, 1}, at, Board().dcodes->GetDCodeIndex(10));
    };
    EXPECT_FALSE(AlignVisibleLayers({AlignMethod::kSelectedElementInEachLayer}));
    EXPECT_EQ(platform.BoxTexts().back(), "Could not find reference elements.\n"
                                          "This operation needs one reference element per layer.");
    EXPECT_FALSE(AlignVisibleLayers({AlignMethod::kClosestToGuide}));
    EXPECT_NE(platform.BoxTexts().back().find("Currently there are no elements selected.\n"),
              std::string::npos);

    // The only selected element serves as the guide. Layer 2's pads are about 640 and 781 away
    // from it, layer 3's about 539 and 943, so in both the lower left pad is the one that moves
    // onto it.
    select(1, {500, 500});
    // Each layer's nearest pad of D10 moves onto the guide.
    ASSERT_TRUE(AlignVisibleLayers({AlignMethod::kClosestToGuide}));
    EXPECT_EQ(Flashes(2)[0], (lPOINT{500, 500}));
    EXPECT_EQ(Flashes(3)[0], (lPOINT{500, 500}));
    ASSERT_TRUE(UndoLastStep());

    // One selected element each in layers 1 and 2 is too many for a guide but right for the other
    // method. Layer 2 is current, so layer 1 moves by (600, 500) less (500, 500), which is (100,
    // 0). Layer 3 has no selected element, and that does not stop the command.
    select(2, {600, 500});
    EXPECT_FALSE(AlignVisibleLayers({AlignMethod::kClosestToGuide}));
    EXPECT_NE(platform.BoxTexts().back().find("More than one element is currently selected.\n"),
              std::string::npos);
    ASSERT_TRUE(AlignVisibleLayers({AlignMethod::kSelectedElementInEachLayer}));
    EXPECT_EQ(Flashes(1)[0], (lPOINT{100, 0}));
    ASSERT_TRUE(UndoLastStep());

    // With two candidates in layer 2 its reference point would be ambiguous, so the command
    // refuses and names the layer.
    select(2, {700, 500});
    EXPECT_FALSE(AlignVisibleLayers({AlignMethod::kSelectedElementInEachLayer}));
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 179:\nMore than one element is selected in layer 2");
}

} // namespace

} // namespace kv
