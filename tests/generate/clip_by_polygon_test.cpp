/*
 * Runs ClipByPolygon on small boards built in memory and compares the elements it leaves on the
 * output layer. The fixture puts the clipping square on layer 2, a test adds pads and traces to
 * layer 1, and the result is read from layer 3 of the selected and the unselected bank as sorted
 * texts. The chosen side ends up in the selected bank and the rest in the unselected one. Refusals
 * arrive as exceptions, and a dump of the board taken beforehand shows that nothing changed.
 */
#include "board/elements/element_bbox.hpp"
#include "board/walks/read_pass.hpp"
#include "command_board.hpp"
#include "foundation/element_banks.hpp"
#include "generate/clip/clip_by_polygon.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Polygon layer 2 holds the square (0, 0)..(1000, 1000); the input layer 1
// gets the elements of each case; the output is layer 3.
class ClipByPolygonTest : public CommandBoardTest {
protected:
    ClipByPolygonTest() {
        Square({kUnselectedBank, 2, 1}, {0, 0}, 1000);
        round20 = RoundDCode(20, 20);
    }

    // The element goes into the region opened just before, so OpenRegion has to come first.
    // Opening one per trace also lets traces differ in D code.
    static void Trace(lPOINT a, lPOINT b, std::uint32_t dcode) {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement({a, b});
    }

    // The output layer's elements of the bank as "kind:box" texts, sorted.
    static std::vector<std::string> Output(std::uint32_t bank) {
        // The sort makes the comparison independent of the order in which sublayers, regions and
        // records are chained.
        std::vector<std::string> found;
        for (const SUBLAYER* s = BankLayerEntry(bank, 3).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    // ElementBBox takes non-const pointers, hence the casts. Called with false, it
                    // gives a pad as its bare centre and a whole trace as its centre line, while
                    // the cut pieces of kind 3 show their full width.
                    const lRECT box = ElementBBox(
                        {const_cast<REGION*>(r), const_cast<ELEMENT_RECORD*>(e)}, false);
                    found.push_back(FormatString("k%d %d,%d..%d,%d", r->kind, box.minx, box.miny,
                                                 box.maxx, box.maxy));
                }
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    static CLIP_BY_POLYGON Clip(bool selectOutside, std::int32_t margin) {
        return {.selectOutside = selectOutside,
                .margin = margin,
                .polygonLayer = 2,
                .inputLayer = 1,
                .outputLayer = 3,
                .tolerance = 100};
    }

    std::uint32_t round20 = 0;
};

TEST_F(ClipByPolygonTest, SortsPadsAndCutsTheCrossingTraceOnTheChosenSide) {
    // The 20 wide trace from x 500 to 1500 at y 200 covers 490..1510 by 190..210 with its round
    // ends. The cut at the square's edge, x = 1000, makes 490..1000 and 1000..1510 of it.
    const std::vector<std::string> inside{"k0 500,500..500,500", "k3 490,190..1000,210"};
    const std::vector<std::string> outside{"k0 2000,500..2000,500", "k3 1000,190..1510,210"};
    for (const bool selectOutside : {false, true}) {
        SCOPED_TRACE(selectOutside ? "outside selected" : "inside selected");
        // The first pass leaves its results in the banks, so the second starts from an empty board
        // and draws the square again. The D code index round20 stays in use across the clearing.
        ClearAllBanks();
        Square({kUnselectedBank, 2, 1}, {0, 0}, 1000);
        Pad({kUnselectedBank, 1, 1}, {500, 500}, d10);
        Pad({kUnselectedBank, 1, 1}, {2000, 500}, d10);
        Trace({500, 200}, {1500, 200}, round20);
        // The count is of elements that end up selected: one pad and one piece of the trace,
        // although three elements went in and four came out.
        EXPECT_EQ(ClipByPolygon(Clip(selectOutside, 0)), 2);
        EXPECT_EQ(Output(kSelectedBank), selectOutside ? outside : inside);
        EXPECT_EQ(Output(kUnselectedBank), selectOutside ? inside : outside);
        EXPECT_TRUE(WorkBanksAreEmpty());
        EXPECT_EQ(platform.StatusText(), "2 elements selected");
    }
}

TEST_F(ClipByPolygonTest, MarginMovesTheCutButNotWholeElements) {
    // The pad lies 60 from the edge, within the margin, without touching it.
    Pad({kUnselectedBank, 1, 1}, {940, 500}, d10);
    Trace({500, 200}, {1500, 200}, round20);
    EXPECT_EQ(ClipByPolygon(Clip(false, 100)), 2);
    EXPECT_EQ(Output(kSelectedBank),
              (std::vector<std::string>{"k0 940,500..940,500", "k3 490,190..900,210"}));
    EXPECT_EQ(Output(kUnselectedBank), std::vector<std::string>{"k3 900,190..1510,210"});
}

// The trace's centre line lies exactly on the square's lower edge. It keeps kind 1, which shows
// that it was passed on uncut, and the return value 0 says that nothing was selected.
TEST_F(ClipByPolygonTest, TraceAlongTheOutlineStaysWholeOnTheOutside) {
    Trace({100, 0}, {900, 0}, round20);
    EXPECT_EQ(ClipByPolygon(Clip(false, 0)), 0);
    EXPECT_EQ(Output(kUnselectedBank), std::vector<std::string>{"k1 100,0..900,0"});
    // On a negative layer the same trace is the inside's.
    ClearAllBanks();
    Square({kUnselectedBank, 2, 1}, {0, 0}, 1000);
    Trace({100, 0}, {900, 0}, round20);
    SetLayerFlags(1, kLayerNegative, 0);
    EXPECT_EQ(ClipByPolygon(Clip(false, 0)), 1);
    EXPECT_EQ(Output(kSelectedBank), std::vector<std::string>{"k1 100,0..900,0"});
}

TEST_F(ClipByPolygonTest, RefusalsThrowAndChangeNothing) {
    Pad({kUnselectedBank, 1, 1}, {500, 500}, d10);
    const std::vector<std::string> before = DumpBoard();
    // Compares with the dump taken above, so it fits only while the test itself has not altered
    // the board. The holed polygon below therefore needs a dump and a try block of its own.
    const auto expectRefused = [&](const CLIP_BY_POLYGON& clip, const std::string& text) {
        SCOPED_TRACE(text);
        try {
            ClipByPolygon(clip);
            ADD_FAILURE() << "not refused";
        } catch (const QXT_EXC_BASE& e) {
            EXPECT_EQ(e.GetText(), text);
        }
        EXPECT_EQ(DumpBoard(), before);
        EXPECT_TRUE(WorkBanksAreEmpty());
    };
    // Half the square's side: moving both edges in by 500 leaves a width of 1000 - 2 * 500 = 0.
    expectRefused(Clip(false, 500), "Margin too large - breaks polygon");
    CLIP_BY_POLYGON empty = Clip(false, 0);
    empty.polygonLayer = 4;
    expectRefused(empty, "No polygons in layer 4");

    OpenRegion({kUnselectedBank, 4, 1}, kRegionKind, 0);
    lPOLYGROUP* holed = NewSquareGroup({0, 0}, 1000);
    holed->AddHole(new lPOLY(lRECT::FromCorners({{400, 400}, {600, 600}})));
    AddRegionElement(holed);
    const std::vector<std::string> withHoled = DumpBoard();
    try {
        // The request still names layer 4, which now holds the holed square, so the run gets past
        // the missing polygon and is refused for the hole.
        ClipByPolygon(empty);
        ADD_FAILURE() << "not refused";
    } catch (const QXT_EXC_BASE& e) {
        EXPECT_EQ(e.GetText(), "No holes allowed in polygon");
    }
    EXPECT_EQ(DumpBoard(), withHoled);
}

} // namespace
} // namespace kv
