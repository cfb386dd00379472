/*
 * Builds small boards, mostly on layer 5, and checks which elements the walkers hand to a table of
 * routines indexed by element kind. The routines take no arguments: they read the element, its
 * region and its repeat offset from the shared current geometry. The view window and the walk
 * state are shared too and decide what is culled, so the fixture sets them before a test and puts
 * them back afterwards. Elements go into the region opened last, so opening a region comes before
 * adding to it.
 */
#include "../board/board_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/element_walker.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv::view {

namespace {

// Layer 5 visible, with the whole valid range in the view's window.
class ElementWalkerTest : public BoardTest {
protected:
    ElementWalkerTest() {
        d10 = dcodes().GetOrAddDCodeIndex(10);
        SetLayerFlagBits(5, true, kLayerVisible);
        TheView().visibleWindow = {-1000000000, -1000000000, 1000000000, 1000000000};
        // Clears switches such as noCulling and showAllHoles, which would otherwise carry over
        // from one test to the next.
        TheWalkState() = WALK_STATE{};
    }
    ~ElementWalkerTest() override {
        TheView().visibleWindow = savedWindow_;
        TheWalkState() = WALK_STATE{};
    }

    const LAYER_ENTRY& Entry() const { return Board().banks[kUnselectedBank].entries[5]; }
    // The sublayer must already exist, because the lookup result is used directly; tests add their
    // elements first.
    REGION* Chain(std::int32_t sublayer = 1) const {
        return FindSublayer(Entry(), sublayer)->chain;
    }
    void AddFlashes(std::int32_t sublayer, std::initializer_list<lPOINT> points) {
        OpenRegion({kUnselectedBank, 5, sublayer}, kFlash, d10);
        for (const lPOINT p : points) {
            AddFlashElement(p);
        }
    }
    // A routine for flashes that keeps each position.
    WALK_ROUTINES FlashRecorder() {
        // The routine appends to the fixture's list, so a test clears the list before a walk it
        // wants to judge alone.
        WALK_ROUTINES routines;
        routines[kFlash] = [this] { flashes.push_back(CurrentGeometry().flash); };
        return routines;
    }

    std::uint32_t d10 = 0;
    std::vector<lPOINT> flashes;

private:
    // Member initialisers run before the constructor body, so this holds the window as it was
    // before the fixture widened it.
    lRECT savedWindow_ = TheView().visibleWindow;
};

TEST_F(ElementWalkerTest, AStepAndRepeatBlockIsWalkedOncePerCopy) {
    // Three columns 1000 apart and two rows 500 apart, so the single flash is met six times.
    PushBlockLevel(SR_PTR{3, 2, 1000, 500, {}}, 1);
    AddFlashes(1, {{10, 20}});
    PopBlockLevel();
    WALK_ROUTINES routines;
    std::vector<lPOINT> offsets;
    routines[kFlash] = [&] {
        flashes.push_back(CurrentGeometry().flash);
        offsets.push_back(CurrentGeometry().offset);
    };
    EXPECT_TRUE(WalkRegionElements(Chain(), routines, true));
    // Columns run fastest. The last copy is shifted by 2 * 1000 and 1 * 500, which takes the flash
    // from (10, 20) to (2010, 520).
    const std::vector<lPOINT> expected = {{10, 20},  {1010, 20},  {2010, 20},
                                          {10, 520}, {1010, 520}, {2010, 520}};
    EXPECT_EQ(flashes, expected);
    EXPECT_EQ(offsets.back(), (lPOINT{2000, 500}));
    // The walk leaves the shared offset at zero, so a later walk does not start shifted.
    EXPECT_EQ(TheWalkState().repeatOffset, (lPOINT{0, 0}));
    // Without entering blocks nothing inside is visited.
    flashes.clear();
    EXPECT_TRUE(WalkRegionElements(Chain(), routines, false));
    EXPECT_TRUE(flashes.empty());
}

TEST_F(ElementWalkerTest, StoppingARegionGoesOnWithTheNext) {
    const std::uint32_t d11 = dcodes().GetOrAddDCodeIndex(11);
    AddFlashes(1, {{0, 0}, {1, 1}});
    OpenRegion({kUnselectedBank, 5, 1}, kFlash, d11);
    AddFlashElement({2, 2});
    AddFlashElement({3, 3});
    int calls = 0;
    const REGION* stopped = nullptr;
    WALK_ROUTINES routines;
    routines[kFlash] = [&] {
        ++calls;
        if (stopped == nullptr) {
            stopped = CurrentGeometry().region;
            StopRegionWalk();
        }
    };
    // The result is false because one region was stopped. That region gives one call and the other
    // gives both of its flashes, so the total is 3 whichever of them is walked first.
    EXPECT_FALSE(WalkRegionElements(Chain(), routines, true));
    EXPECT_EQ(calls, 3);
}

TEST_F(ElementWalkerTest, RecordsOutsideTheWindowAreCulled) {
    // The window is grown by the aperture's half size.
    const std::int32_t half = (dcodes().Record(d10).shape.x + 1) / 2;
    // The second flash lies one unit beyond the window's right edge once that edge is moved out by
    // half.
    AddFlashes(1, {{50, 50}, {100 + half + 1, 0}});
    TheView().visibleWindow = {0, 0, 100, 100};
    EXPECT_TRUE(WalkRegionElements(Chain(), FlashRecorder(), true));
    EXPECT_EQ(flashes, (std::vector<lPOINT>{{50, 50}}));
    flashes.clear();
    // With culling off, the same window lets both flashes through.
    TheWalkState().noCulling = true;
    EXPECT_TRUE(WalkRegionElements(Chain(), FlashRecorder(), true));
    EXPECT_EQ(flashes.size(), 2u);
    // A region whose box misses the window is skipped whole.
    TheWalkState().noCulling = false;
    // The flashes reach no higher than 50 + half, well below the window's lower edge at 200 +
    // half.
    TheView().visibleWindow = {0, 200 + half, 100, 300 + half};
    EXPECT_FALSE(PrepareRegionWalk(Chain()));
}

TEST_F(ElementWalkerTest, LayerWalkFlagsChooseClearLevelsAndNegativeLayers) {
    AddFlashes(1, {{1, 1}});
    AddFlashes(2, {{2, 2}});
    struct Case {
        bool negative;
        unsigned flags;
        std::size_t visited;
    };
    // Sublayer 2 is a clear level and is left out unless asked for. A negative layer is left out
    // whole unless its own flag is given as well, which turns 0 visits into 2.
    const Case cases[] = {
        {false, 0, 1},
        {false, kWalkClearLevels, 2},
        {true, kWalkClearLevels, 0},
        {true, kWalkClearLevels | kWalkNegativeLayers, 2},
    };
    for (const Case& c : cases) {
        SetLayerFlagBits(5, c.negative, kLayerNegative);
        flashes.clear();
        WalkLayerEntry(Entry(), FlashRecorder(), c.flags);
        EXPECT_EQ(flashes.size(), c.visited) << c.flags << " " << c.negative;
    }
}

TEST_F(ElementWalkerTest, BankWalksChooseTheBanksAndLayers) {
    AddFlashes(1, {{1, 1}});
    SetLayerFlagBits(6, true, kLayerVisible);
    OpenRegion({kSelectedBank, 6, 1}, kFlash, d10);
    AddFlashElement({6, 6});
    OpenRegion({kUnselectedBank, 7, 1}, kFlash, d10);
    AddFlashElement({7, 7});
    SetLayerFlagBits(7, false, kLayerVisible);
    struct Case {
        bool selectedOnly;
        std::vector<lPOINT> visited;
    };
    // Layer 7 is hidden; the highest layer comes first.
    const Case cases[] = {{true, {{6, 6}}}, {false, {{6, 6}, {1, 1}}}};
    for (const Case& c : cases) {
        flashes.clear();
        // The first argument limits the walk to the selected bank; with false both banks are
        // walked.
        EXPECT_TRUE(WalkSelectedOrAll(c.selectedOnly, FlashRecorder(), true, false));
        EXPECT_EQ(flashes, c.visited);
    }
    SET_OF_SMALL_INTS layers;
    layers.Set(5, true);
    layers.Set(7, true);
    flashes.clear();
    // Layer 7 is in the set but hidden, and layer 6 is visible but not in the set, so only the
    // flash on layer 5 remains.
    EXPECT_TRUE(WalkLayerSetBothBanks(layers, FlashRecorder()));
    EXPECT_EQ(flashes, (std::vector<lPOINT>{{1, 1}}));
}

TEST_F(ElementWalkerTest, ACopyMovesAnArcByItsCentre) {
    OpenRegion({kUnselectedBank, 5, 1}, kArc, d10);
    lARC arc{{100, 0}, {0, -100}, {500, 500}, 100, 0};
    arc.ComputeQuadrantMask();
    AddArcElement(arc);
    REGION* region = Chain();
    // An empty geometry has no record to fetch from, so the fetch below has to report false.
    CurrentGeometry() = CURRENT_GEOMETRY{};
    EXPECT_FALSE(FetchCurrentGeometry(kArc)) << "no current record";
    CurrentGeometry().record = region->records;
    CurrentGeometry().offset = {1000, -2000};
    ASSERT_TRUE(FetchCurrentGeometry(kArc));
    // The offset is added to the centre alone: 500 + 1000 and 500 - 2000. Start and end are
    // relative to the centre, so moving them too would shift the copy twice.
    EXPECT_EQ(CurrentGeometry().arc.centre, (lPOINT{1500, -1500}));
    EXPECT_EQ(CurrentGeometry().arc.start, (lPOINT{100, 0}));
    EXPECT_EQ(CurrentGeometry().arc.end, (lPOINT{0, -100}));
}

// 100 units a pixel: a hole of 50 x 50 units is under a pixel.
TEST_F(ElementWalkerTest, TheRenderersFetchLeavesOutHolesUnderAPixel) {
    // At 0.01 pixels a unit the small hole is 0.5 pixels wide and the large one 20.
    TheView().scale = {0.01, 0.01};
    OpenRegion({kUnselectedBank, 5, 1}, kRegionKind, 10000);
    lPOLYGROUP* group = NewSquareGroup({0, 0}, 10000);
    // Points at the link to fill next, so the holes follow the outline in the order they are
    // listed.
    lPOLY** tail = &group->polys->next;
    for (const lRECT& hole : {lRECT{1000, 1000, 1050, 1050}, lRECT{3000, 3000, 5000, 5000}}) {
        *tail = new lPOLY(hole);
        tail = &(*tail)->next;
    }
    AddRegionElement(group);
    std::vector<std::size_t> rings;
    WALK_ROUTINES routines;
    routines[kRegionKind] = [&] {
        std::size_t n = 0;
        // The outline is the first ring of the list, so the count is one more than the number of
        // holes.
        for (const lPOLY* p = CurrentGeometry().polygons->polys; p != nullptr; p = p->next) {
            ++n;
        }
        rings.push_back(n);
    };
    EXPECT_TRUE(WalkRegionElements(Chain(), routines, true));
    EXPECT_TRUE(RenderWalkRegionElements(Chain(), routines, true));
    TheWalkState().showAllHoles = true;
    EXPECT_TRUE(RenderWalkRegionElements(Chain(), routines, true));
    // The plain walk sees the outline and both holes, the renderer's walk drops the small hole,
    // and showAllHoles brings it back.
    EXPECT_EQ(rings, (std::vector<std::size_t>{3, 2, 3}));
    const auto& stored = static_cast<const REGION_RECORD&>(*Chain()->records).group;
    EXPECT_NE(stored.polys->next->next, nullptr) << "the stored group keeps its holes";
}

TEST_F(ElementWalkerTest, ALayerSetWalkTakesTheMembersThatPass) {
    AddFlashes(1, {{1, 1}});
    AddFlashes(2, {{2, 2}});
    SetLayerFlagBits(5, true, kLayerNegative);
    SetLayerFlagBits(6, true, kLayerVisible);
    OpenRegion({kSelectedBank, 6, 1}, kFlash, d10);
    AddFlashElement({6, 6});
    SET_OF_SMALL_INTS layers;
    layers.Set(5, true);
    layers.Set(6, true);
    // The predicate narrows the set to layer 5. No flags are passed, yet both its clear level and
    // its negative setting are accepted.
    EXPECT_TRUE(WalkLayerSet(
        layers, [](int layer) { return layer == 5; }, FlashRecorder()));
    EXPECT_EQ(flashes, (std::vector<lPOINT>{{1, 1}, {2, 2}})) << "clear level, negative layer";
    flashes.clear();
    EXPECT_TRUE(WalkLayerSet(
        layers, [](int) { return true; }, FlashRecorder()));
    // Two flashes from layer 5 and one from the selected bank of layer 6, so this walk covers both
    // banks.
    EXPECT_EQ(flashes.size(), 3u);
}

} // namespace

} // namespace kv::view
