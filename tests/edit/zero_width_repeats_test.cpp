/*
 * Draws small sets of traces, flashes and arcs on layer 1 of the unselected bank and checks how
 * many FindDuplicateZeroWidth and FindCoveredZeroWidth remove. A table of cases holds a placing
 * function, the distance for the duplicate search and the count expected from each search. The
 * fixture supplies the drawing helpers and a count of the records left, so a search is judged both
 * by its return value and by what it leaves on the board.
 */
#include "../board/command_board.hpp"
#include "edit/traces/zero_width_repeats.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

class ZeroWidthRepeatsTest : public CommandBoardTest {
public:
    // Public, so that the cases' placing functions can use them.
    ZeroWidthRepeatsTest() : hair(RoundDCode(20, 1)), wide(RoundDCode(21, 2)) {}

    // Index 1 has to match the layer that Trace, Flash and ArcDraw open, or the searches would run
    // on an empty entry.
    static LAYER_ENTRY& Entry() { return Board().banks[kUnselectedBank].entries[1]; }

    static std::size_t RecordsLeft() {
        std::size_t count = 0;
        for (const SUBLAYER* s = Entry().first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    ++count;
                }
            }
        }
        return count;
    }

    void Trace(lPOINT a, lPOINT b, std::uint32_t dcode) const {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        // A failed ASSERT leaves only this helper; the calling case carries on.
        ASSERT_TRUE(AddStraightElement({a, b}));
    }
    void Flash(lPOINT at, std::uint32_t dcode) const { Pad({kUnselectedBank, 1, 1}, at, dcode); }
    void ArcDraw(const lARC& arc) const {
        OpenRegion({kUnselectedBank, 1, 1}, kArc, hair);
        ASSERT_TRUE(AddArcElement(arc));
    }
    // Clockwise from a to b about the origin, radius 100.
    void QuarterArc(lPOINT a, lPOINT b) const {
        lARC arc = lARC::SetCircle({0, 0}, 100);
        // The quarter's ends replace the full circle's before the quadrant mask is computed, so
        // the mask fits the quarter.
        arc.start = a;
        arc.end = b;
        arc.ComputeQuadrantMask();
        ArcDraw(arc);
    }

    std::uint32_t hair;
    std::uint32_t wide;
};

TEST_F(ZeroWidthRepeatsTest, RepeatsAndCoveredDrawsAreFound) {
    struct Case {
        std::string name;
        std::function<void(ZeroWidthRepeatsTest&)> place;
        // Only the duplicate search receives this; the covered search takes no distance.
        std::uint32_t distance;
        int duplicates;
        int covered;
    };
    const std::vector<Case> cases{
        {"two identical traces",
         [](ZeroWidthRepeatsTest& t) {
             t.Trace({0, 0}, {100, 0}, t.hair);
             // Drawn in the opposite direction, yet still a repeat.
             t.Trace({100, 0}, {0, 0}, t.hair);
         },
         0, 1, 1},
        {"three flashes at one point",
         [](ZeroWidthRepeatsTest& t) {
             for (int i = 0; i < 3; ++i) {
                 t.Flash({50, 50}, t.hair);
             }
         },
         0, 2, 2},
        {"flashes within the distance",
         [](ZeroWidthRepeatsTest& t) {
             t.Flash({0, 0}, t.hair);
             t.Flash({3, -3}, t.hair);
             // The second flash is 3 off the first on both axes, within 5; this one is 9 from the
             // first and 6 from the second in x, so it stays.
             t.Flash({9, 0}, t.hair);
         },
         5, 1, 0},
        {"trace shifted within the distance",
         [](ZeroWidthRepeatsTest& t) {
             t.Trace({0, 0}, {100, 0}, t.hair);
             t.Trace({3, 2}, {97, 1}, t.hair);
         },
         5, 1, 0},
        {"short trace on a long one",
         [](ZeroWidthRepeatsTest& t) {
             t.Trace({0, 0}, {1000, 0}, t.hair);
             // Its ends lie 400 from the long trace's, far beyond 2, so it is covered but no
             // duplicate.
             t.Trace({400, 0}, {600, 0}, t.hair);
         },
         2, 0, 1},
        {"full circle and an arc of it",
         [](ZeroWidthRepeatsTest& t) {
             t.ArcDraw(lARC::SetCircle({0, 0}, 100));
             t.QuarterArc({0, 100}, {100, 0});
         },
         0, 0, 1},
        {"arc the long way round is not covered by a short one",
         [](ZeroWidthRepeatsTest& t) {
             t.QuarterArc({0, 100}, {100, 0});
             // Clockwise, this runs the other three quarters of the circle, so the two arcs share
             // only their end points.
             t.QuarterArc({100, 0}, {0, 100});
         },
         0, 0, 0},
        {"apertures of two units take no part",
         [](ZeroWidthRepeatsTest& t) {
             t.Trace({0, 0}, {100, 0}, t.wide);
             t.Trace({0, 0}, {100, 0}, t.wide);
             t.Flash({5, 5}, t.wide);
             t.Flash({5, 5}, t.wide);
         },
         0, 0, 0},
    };
    for (const Case& c : cases) {
        for (const bool covering : {false, true}) {
            SCOPED_TRACE(c.name + (covering ? " (covered)" : " (duplicates)"));
            // Both searches delete what they find, so each starts from a freshly placed board.
            ClearAllBanks();
            c.place(*this);
            const std::size_t before = RecordsLeft();
            const int found = covering ? FindCoveredZeroWidth(Entry())
                                       : FindDuplicateZeroWidth(Entry(), c.distance);
            EXPECT_EQ(found, covering ? c.covered : c.duplicates);
            EXPECT_EQ(RecordsLeft(), before - static_cast<std::size_t>(found));
        }
    }
}

} // namespace

} // namespace kv
