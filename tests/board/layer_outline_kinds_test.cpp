/*
 * Turns the elements of one layer into outlines collected in a GRP_QT, and checks them by total
 * area, by what is left on the board and by the tags they carry. The operation options are shared
 * state that the outline functions read: they choose selected elements only, consuming and
 * tagging, so a test sets them just before the call. Runs that consume elements are wrapped in an
 * open undo step, which lets one undo restore the board. Failures are provoked through the flag
 * provider, which is called while the outlines are being made.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_kinds.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/records/poly_lists.hpp"

#include <map>
#include <new>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr int kKindsLayer = 4;

// One region to add: corner is the lower end in x and y, size the side, so its area is size times
// size.
struct BankSquare {
    std::uint32_t bank;
    std::int32_t sublayer;
    lPOINT corner;
    std::int32_t size;
};

class LayerOutlineKindsTest : public BoardTest {
protected:
    // Every caller sets mode 1 at least, as OperationScope does; a shard may
    // start with this test before anything has.
    LayerOutlineKindsTest() { SetOperationOptions(1); }
    // Puts the mode back even when a test returned early, so that no consume or tag bit reaches
    // the next one.
    ~LayerOutlineKindsTest() override { SetOperationOptions(1); }

    static void AddBankSquares(const std::vector<BankSquare>& squares) {
        for (const BankSquare& s : squares) {
            OpenRegion({s.bank, kKindsLayer, s.sublayer}, kRegionKind, 10000);
            AddRegionElement(NewSquareGroup(s.corner, s.size));
        }
    }

    // Counts the element records of the test layer in one bank, through every sub-layer and every
    // REGION of it. An empty layer gives 0.
    static std::uint32_t ElementsOfLayer(std::uint32_t bank) {
        std::uint32_t count = 0;
        const LAYER_ENTRY& entry = Board().banks[bank].entries[kKindsLayer];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    ++count;
                }
            }
        }
        return count;
    }

    GRP_QT set{static_cast<std::uint32_t>(kKindsLayer), true};
};

// Bank 0 and bank 1 of one layer stack by sub-layer number, whichever bank a
// sub-layer is in; selected-only leaves bank 0 out; consuming deletes what was
// outlined and the leading scratch, and one undo brings it all back.
TEST_F(LayerOutlineKindsTest, BanksInterleaveBySublayerNumber) {
    struct Case {
        const char* name;
        std::vector<BankSquare> squares;
        std::uint32_t mode;
        double area;
        std::uint32_t left0;
        std::uint32_t left1;
    };
    // Odd sub-layers paint and even ones scratch. First case: 100 x 100 = 10000, less the scratch
    // of 50 x 50 = 2500, plus the later paint of 20 x 20 = 400, is 7900. In the last case the
    // scratch at sub-layer 2 has no selected paint below it and cuts nothing, so the area is the
    // 10000 of sub-layer 3, yet both selected squares are deleted and the unselected one stays.
    const Case cases[] = {
        {"a selected scratch cuts unselected paint; later paint reappears",
         {{kUnselectedBank, 1, {0, 0}, 100},
          {kSelectedBank, 2, {25, 25}, 50},
          {kUnselectedBank, 3, {40, 40}, 20}},
         1,
         7900,
         2,
         1},
        {"selected only: an unselected paint takes no part",
         {{kSelectedBank, 1, {0, 0}, 100}, {kUnselectedBank, 1, {200, 0}, 100}},
         1 | kOutlineSelectedOnly,
         10000,
         1,
         1},
        {"both banks",
         {{kSelectedBank, 1, {0, 0}, 100}, {kUnselectedBank, 1, {200, 0}, 100}},
         1,
         20000,
         1,
         1},
        {"mode 11 consumes the leading scratch of the selection",
         {{kSelectedBank, 2, {-50, -50}, 300},
          {kSelectedBank, 3, {0, 0}, 100},
          {kUnselectedBank, 1, {500, 0}, 10}},
         0x0B,
         10000,
         1,
         0},
    };
    for (const Case& c : cases) {
        // A new job for each case, so the squares of the one before do not count.
        JobScope fresh;
        AddBankSquares(c.squares);
        const std::vector<std::string> before = DumpBoard();
        SetOperationOptions(c.mode);
        // The step has to be open before the walk deletes anything and closed before the undo, so
        // that all the deletions come back together.
        SetUndoStepOpen(true);
        EXPECT_TRUE(GenerateOutlinesByKind(set, kAllOutlineKinds)) << c.name;
        SetUndoStepOpen(false);
        SetOperationOptions(1);
        EXPECT_NEAR(PolyGroupListArea(set.Groups()), c.area, 1e-6) << c.name;
        EXPECT_EQ(ElementsOfLayer(kUnselectedBank), c.left0) << c.name;
        EXPECT_EQ(ElementsOfLayer(kSelectedBank), c.left1) << c.name;
        // The other cases delete nothing, so there is no step of theirs to undo.
        if ((c.mode & kOutlineConsume) != 0) {
            EXPECT_TRUE(UndoLastStep()) << c.name;
            EXPECT_EQ(DumpBoard(), before) << c.name;
        }
    }
}

TEST_F(LayerOutlineKindsTest, SelectedOutlinesKeepTheSelection) {
    AddBankSquares({{kSelectedBank, 1, {0, 0}, 100}, {kUnselectedBank, 1, {200, 0}, 100}});
    const std::vector<std::string> before = DumpBoard();
    EXPECT_TRUE(GenerateSelectedOutlines(set));
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 10000, 1e-6);
    // The function chooses selected-only by itself and must leave the caller's mode as it found
    // it.
    EXPECT_EQ(OperationOptions(), 1U);
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(LayerOutlineKindsTest, KindMaskAndFrameLimitTheWalk) {
    // The flash is a square of side 50 and covers 2500; with the region of 10000 the whole layer
    // comes to 12500.
    dcodes().SetDCodeShape(10, MakeShape(kShapeSquare, 50, 0));
    OpenRegion({kUnselectedBank, kKindsLayer, 1}, kFlash, dcodes().GetDCodeIndex(10));
    AddFlashElement({1000, 1000});
    AddBankSquares({{kUnselectedBank, 1, {0, 0}, 100}});

    EXPECT_TRUE(GenerateOutlinesByKind(set, kAllOutlineKinds));
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 12500, 1e-6);
    // The same set is used again without clearing. Each call starts it afresh, or the areas would
    // add up. Bit 0x08 lets regions through and bit 0x01 flashes.
    EXPECT_TRUE(GenerateOutlinesByKind(set, 0x08));
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 10000, 1e-6);
    EXPECT_TRUE(GenerateOutlinesByKind(set, 0x01));
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 2500, 1e-6);

    OUTLINE_SET_OPTIONS options;
    options.clipToFrame = true;
    // The frame starts at x = 50, so it keeps the right half of the square, 50 x 100 = 5000, and
    // the flash at 1000 lies outside it.
    options.frame = lRECT{50, -10, 200, 200};
    EXPECT_TRUE(GenerateOutlinesByKind(set, kAllOutlineKinds, options));
    EXPECT_NEAR(PolyGroupListArea(set.Groups()), 5000, 1e-6);
}

// A failure inside a consuming walk leaves the board as it was: the elements
// deleted before it come back and the set stays empty.
TEST_F(LayerOutlineKindsTest, FailedConsumingWalkTakesEverythingBack) {
    AddBankSquares({{kUnselectedBank, 1, {0, 0}, 10},
                    {kUnselectedBank, 1, {20, 0}, 10},
                    {kUnselectedBank, 1, {40, 0}, 10}});
    const std::vector<std::string> before = DumpBoard();
    int calls = 0;
    OUTLINE_MARKS marks;
    // The provider throws on its second call, when the walk has already dealt with one of the
    // three squares and there is something to take back.
    marks.flagProvider = [&calls]() -> std::uint32_t {
        if (++calls == 2) {
            throw std::bad_alloc();
        }
        return 0;
    };
    SetOperationOptions(1 | kOutlineConsume);
    SetUndoStepOpen(true);
    // The exception does not come out of this call: it returns false and leaves an error number.
    EXPECT_FALSE(GenerateOutlinesByKind(set, kAllOutlineKinds, {}, marks));
    SetUndoStepOpen(false);
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_NE(LastErrorNumber(), kErrNone);
}

// Tagged outlines name their element's place: bank, layer, sub-layer, the
// REGION's kind and D-code, the record's index in the REGION. The flag
// provider's value is ORed into every outline.
TEST_F(LayerOutlineKindsTest, TaggedOutlinesNameTheirElementsPlace) {
    AddBankSquares({{kUnselectedBank, 1, {0, 0}, 10},
                    {kUnselectedBank, 1, {100, 0}, 10},
                    {kSelectedBank, 3, {200, 0}, 10}});
    // The outlines hold only an index into this list, packed into the polygon's id, so the list
    // must stay with the set for as long as the tags are read.
    std::vector<ELEMENT_PLACE> places;
    OUTLINE_MARKS marks;
    marks.places = &places;
    marks.flagProvider = [] { return std::uint32_t{0x1000}; };
    SetOperationOptions(1 | kOutlineTagElements);
    EXPECT_EQ(LayerOutlinesInArea(set, {}, nullptr, marks), 3);

    // Records join a REGION at its head: the square at 100 is index 0.
    const std::map<std::int32_t, ELEMENT_PLACE> expected = {
        {0, {{kUnselectedBank, kKindsLayer, 1}, kRegionKind, 10000, 1}},
        {100, {{kUnselectedBank, kKindsLayer, 1}, kRegionKind, 10000, 0}},
        {200, {{kSelectedBank, kKindsLayer, 3}, kRegionKind, 10000, 0}},
    };
    ASSERT_EQ(places.size(), 3U);
    // The outlines are matched by their left edge, not by their order in the set: the squares
    // start at 0, 100 and 200, which are the keys of the map.
    for (const lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
        const std::int32_t index = OutlineTagIndex(g->polys->id);
        // An index of -1 means no tag, and used as a subscript it would run outside the list.
        ASSERT_GE(index, 0);
        EXPECT_EQ(places[static_cast<std::size_t>(index)], expected.at(g->polys->box.minx));
        EXPECT_EQ(g->polys->flags & 0x1000U, 0x1000U);
    }

    // Both are emptied together, so that the counts and indexes below belong to the next call
    // alone.
    set.Clear(true);
    places.clear();
    // The area spans x from 150 to 300, which takes in only the square at 200.
    const lRECT area{150, -10, 300, 50};
    EXPECT_EQ(LayerOutlinesInArea(set, {}, &area, marks), 1);
    ASSERT_EQ(places.size(), 1U);
    EXPECT_EQ(places[0], expected.at(200));

    set.Clear(true);
    SetOperationOptions(1);
    SUBLAYER& first = *Board().banks[kUnselectedBank].entries[kKindsLayer].first;
    // This call covers one sub-layer of one bank, so it finds the squares at 0 and 100 but not the
    // selected one on sub-layer 3.
    EXPECT_EQ(SublayerOutlinesInArea(set, first, nullptr, false, marks), 2);
    for (const lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
        EXPECT_EQ(OutlineTagIndex(g->polys->id), -1) << "untagged without the mode bit";
    }
}

// Unlike GenerateOutlinesByKind, which returns false, the area functions report a failure by
// throwing. The std::bad_alloc from the provider arrives as a QXT_EXCEPTION without a text, so a
// caller has no message to show from it.
TEST_F(LayerOutlineKindsTest, AFailedAreaLoopThrowsAnEmptyText) {
    AddBankSquares({{kUnselectedBank, 1, {0, 0}, 10}});
    OUTLINE_MARKS marks;
    marks.flagProvider = []() -> std::uint32_t { throw std::bad_alloc(); };
    try {
        LayerOutlinesInArea(set, {}, nullptr, marks);
        // Reached only if nothing was thrown; without it the test would pass silently.
        FAIL() << "the loop failed";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.GetText(), "");
    }
}

} // namespace

} // namespace kv
