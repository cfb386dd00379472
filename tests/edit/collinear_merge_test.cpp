/*
 * Checks the merging of collinear traces by its outcome: a case places traces in the selected
 * bank, runs the command, and compares its report and the draws left on layer 1. Traces join when
 * they lie on one line, touch or overlap, and share a round size, even under different D-codes.
 * The draws are listed as sorted text, so the direction of a trace and its place in the chains do
 * not matter.
 */
#include "../board/command_board.hpp"
#include "edit/traces/collinear_merge.hpp"
#include "geometry/primitives/segment_helpers.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {

namespace {

// The draws of layer 1 in both board banks as "D<number> x,y x,y", the
// lesser end first, sorted.
std::vector<std::string> DrawsOfLayer() {
    std::vector<std::string> draws;
    // Reading both banks shows a merged trace whichever bank it ends in, and also an original that
    // was left behind.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[1];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records
                                                                         : nullptr;
                     r != nullptr; r = r->next) {
                    // A copy, since ordering the ends changes the segment and the board must stay
                    // as the command left it. A trace from 300,0 to 0,0 is listed as "0,0 300,0".
                    END_PTS e = static_cast<const STRAIGHT_RECORD*>(r)->segment;
                    OrderSegmentEnds(e);
                    draws.push_back(FormatString("D%d %d,%d %d,%d",
                                                 BoardDCodes().Record(region->dcode).number,
                                                 e.start.x, e.start.y, e.end.x, e.end.y));
                }
            }
        }
    }
    // The order is that of text, not of numbers: "D10 1000,0" sorts before "D10 200,0". Expected
    // lists have to follow it.
    std::sort(draws.begin(), draws.end());
    return draws;
}

class CollinearMergeTest : public CommandBoardTest {
public:
    // Public, so that the cases' placing functions can use them.
    CollinearMergeTest() : round100(d10), d11(RoundDCode(11, 100)), d12(RoundDCode(12, 50)) {}

    static void Trace(lPOINT a, lPOINT b, std::uint32_t dcode) {
        // The traces go into the selected bank because the command works on the selection.
        OpenRegion({kSelectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement({a, b});
    }

    // D10, D11 round 100, D12 round 50.
    std::uint32_t round100;
    // The same size as round100 under another number, for the case that merges across D-codes.
    std::uint32_t d11;
    std::uint32_t d12;
};

TEST_F(CollinearMergeTest, TracesThatExtendEachOtherBecomeOne) {
    struct Case {
        std::string name;
        std::function<void(CollinearMergeTest&)> place;
        std::string report;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"touching end to end",
         [](CollinearMergeTest& t) {
             t.Trace({0, 0}, {100, 0}, t.round100);
             t.Trace({100, 0}, {300, 0}, t.round100);
         },
         "2 traces replaced with 1",
         {"D10 0,0 300,0"}},
        {"lying on a longer one",
         [](CollinearMergeTest& t) {
             t.Trace({0, 0}, {1000, 1000}, t.round100);
             t.Trace({200, 200}, {400, 400}, t.round100);
         },
         "2 traces replaced with 1",
         {"D10 0,0 1000,1000"}},
        {"three in a row",
         [](CollinearMergeTest& t) {
             // The first two leave a gap from 100 to 200 and join only through the third, which
             // spans 50 to 250. It is placed last, so a single pass in placing order would miss
             // the join.
             t.Trace({0, 0}, {0, 100}, t.round100);
             t.Trace({0, 200}, {0, 300}, t.round100);
             t.Trace({0, 50}, {0, 250}, t.round100);
         },
         "3 traces replaced with 1",
         {"D10 0,0 0,300"}},
        {"different D-codes of one round size",
         [](CollinearMergeTest& t) {
             // Equal size is enough to merge, and the result carries D10, the D-code of the trace
             // placed first.
             t.Trace({0, 0}, {100, 0}, t.round100);
             t.Trace({50, 0}, {200, 0}, t.d11);
         },
         "2 traces replaced with 1",
         {"D10 0,0 200,0"}},
        {"different sizes stay",
         [](CollinearMergeTest& t) {
             t.Trace({0, 0}, {100, 0}, t.round100);
             t.Trace({50, 0}, {200, 0}, t.d12);
         },
         "There were no collinear, extending traces in the selection",
         {"D10 0,0 100,0", "D12 50,0 200,0"}},
        {"parallel two units apart",
         [](CollinearMergeTest& t) {
             // Two units apart is too far to count as one line, although the traces overlap along
             // their whole length.
             t.Trace({0, 0}, {100, 0}, t.round100);
             t.Trace({0, 2}, {100, 2}, t.round100);
         },
         "There were no collinear, extending traces in the selection",
         {"D10 0,0 100,0", "D10 0,2 100,2"}},
        {"a short trace one unit off the line",
         [](CollinearMergeTest& t) {
             // One unit off is still accepted. The merged trace runs between the outermost ends,
             // 0,0 and 8,1, and so lies slightly askew.
             t.Trace({0, 0}, {4, 0}, t.round100);
             t.Trace({4, 1}, {8, 1}, t.round100);
         },
         "2 traces replaced with 1",
         {"D10 0,0 8,1"}},
        {"apart on one line",
         [](CollinearMergeTest& t) {
             // On one line, but the gap from 100 to 200 is covered by nothing, so both stay.
             t.Trace({0, 0}, {100, 0}, t.round100);
             t.Trace({200, 0}, {300, 0}, t.round100);
         },
         "There were no collinear, extending traces in the selection",
         {"D10 0,0 100,0", "D10 200,0 300,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Traces left over from the case before would be merged or listed along with the new ones.
        ClearAllBanks();
        c.place(*this);
        EXPECT_EQ(MergeCollinearTracesCommand(), c.report);
        EXPECT_EQ(DrawsOfLayer(), c.after);
    }
}

} // namespace

} // namespace kv
