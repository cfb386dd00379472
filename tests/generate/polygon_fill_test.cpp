/*
 * Checks the polygon fill from the whole run down to its single steps. The fixture's tests draw
 * outlines in millimetres on layer 1 with a polygon D code, run the fill into layer 2 and read the
 * straight draws back, or look for the message shown. The plain tests feed hand-made crossings and
 * circles to the functions that pair spans, trace outlines and place boundaries beside obstacles.
 * Further tests cover the outline search, the plotter pen's fill and the normalising of angles.
 */
#include "../convert/convert_board.hpp"
#include "board/edit/undo.hpp"
#include "convert/fill_driver.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "generate/fill/fill_obstacles.hpp"
#include "generate/fill/fill_outline_trace.hpp"
#include "generate/fill/fill_polygon_search.hpp"
#include "generate/fill/pen_polygon_fill.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/fill/polygon_fill_run.hpp"
#include "recording_view.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::polyfill {

namespace {

using Segments = std::vector<END_PTS>;

// Database units per millimetre depend on the resolution: Mm(0.5) is 500000 at 1 nm and 50000
// otherwise. Expected values go through this function so that the tests hold at either one.
std::int32_t Mm(double mm) {
    return RoundToInt(mm * (IsResolution1nm() ? 1e6 : 1e5));
}

// Distance from p to the segment.
double Distance(lPOINT p, const END_PTS& s) {
    // Widened to double before subtracting, since the difference of two 32-bit coordinates can
    // overflow.
    const double dx = static_cast<double>(s.end.x) - s.start.x;
    const double dy = static_cast<double>(s.end.y) - s.start.y;
    const double px = static_cast<double>(p.x) - s.start.x;
    const double py = static_cast<double>(p.y) - s.start.y;
    const double length2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment, clamped to its ends. For
    // (0, 0)..(10, 0) and p = (13, 4), t is 1.3, clamped to 1, and the distance is 5. A segment of
    // no length takes t = 0 and so measures to its one point.
    const double t = length2 == 0 ? 0 : std::clamp((px * dx + py * dy) / length2, 0.0, 1.0);
    return std::hypot(px - t * dx, py - t * dy);
}

// Holds the options and the request that a test adjusts before Run. The defaults are a 0.5 mm pen
// as D300, source layer 1, destination layer 2 and no outlines.
class PolygonFillTest : public ConvertBoardTest {
protected:
    PolygonFillTest() {
        SetBoardViewServices(&view);
        InstallPolygonFill();
        dcodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
        f = dcodes().GetDCodeIndex(20);
        options.outlineMode = 0;
        request.dcode = 300;
        request.size = Mm(0.5);
        request.layers.Set(1, true);
        request.destination = 2;
    }
    ~PolygonFillTest() override {
        // The view is a member of this fixture, so the global pointer to it must be cleared before
        // it is destroyed.
        SetScanLineFill(nullptr);
        SetBoardViewServices(nullptr);
    }

    // A closed outline of 'F' draws through the corners (in mm).
    void Outline(const std::vector<std::pair<double, double>>& corners) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            // The modulo joins the last corner to the first, which closes the outline.
            const auto& b = corners[(i + 1) % corners.size()];
            Draw({Mm(a.first), Mm(a.second)}, {Mm(b.first), Mm(b.second)}, f);
        }
    }
    // The argument is half the side: Square(5) is 10 mm wide and centred on the origin.
    void Square(double half) {
        Outline({{-half, -half}, {half, -half}, {half, half}, {-half, half}});
    }
    // Lies on layer 1 with the outline and defines D21 anew at each call. A failed ASSERT_TRUE
    // leaves just this helper, and the calling test goes on.
    void Pad(lPOINT at, double diameter) {
        RoundDCode(21, Mm(diameter));
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcodes().GetDCodeIndex(21));
        ASSERT_TRUE(AddFlashElement(at));
    }

    bool Run() { return RunPolygonFill(options, request); }

    // The straight draws of a layer, sorted by y, then x.
    static Segments Straights(int layer) {
        Segments found;
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                // The cast below is valid only for records of straight regions, so other kinds
                // have to be passed over first.
                if (r->kind != kStraight) {
                    continue;
                }
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    found.push_back(static_cast<const STRAIGHT_RECORD*>(e)->segment);
                }
            }
        }
        // With y first, the traces of an unrotated fill come out row by row from the bottom, which
        // lets a test compare them by index.
        std::sort(found.begin(), found.end(), [](const END_PTS& a, const END_PTS& b) {
            return std::tie(a.start.y, a.start.x, a.end.y, a.end.x) <
                   std::tie(b.start.y, b.start.x, b.end.y, b.end.x);
        });
        return found;
    }
    static Segments Horizontal(const Segments& all) {
        Segments found;
        std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                     [](const END_PTS& s) { return s.start.y == s.end.y; });
        return found;
    }
    // Looks for a part of the text, so that a test can leave out the variable rest of a message.
    bool Shown(const std::string& text) const {
        const std::vector<std::string> texts = platform.BoxTexts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    // Every draw on the destination keeps the distance from the centre (the
    // pad's grown radius and the pen's), but for the rounding of its ends;
    // the draws that pass near it, which are not all rows.
    static Segments ExpectClearOf(lPOINT centre, std::int32_t keep) {
        Segments near;
        for (const END_PTS& s : Straights(2)) {
            const double distance = Distance(centre, s);
            // The ends are rounded to the grid, which can bring a draw nearer by about a grid
            // step; two more units cover the remaining rounding.
            EXPECT_GE(distance, keep - RoundingGrid(4) - 2)
                << s.start.x << "," << s.start.y << " " << s.end.x << "," << s.end.y;
            // Near means within one default pen width, 0.5 mm, beyond the distance kept.
            if (distance < keep + Mm(0.5)) {
                near.push_back(s);
            }
        }
        return near;
    }

    RecordingView view;
    std::uint32_t f = kNoDCode;
    POLYGON_FILL_OPTIONS options;
    POLYGON_FILL_REQUEST request;
};

} // namespace

// The pen's radius of 0.25 mm keeps its centre within 4.75 mm of the middle. Rows 0.5 mm apart
// over that 9.5 mm make 19 steps and so 20 traces.
TEST_F(PolygonFillTest, SolidSquareGivesTracesOnePenApartInsideThePenOffset) {
    Square(5);
    ASSERT_TRUE(Run());
    const Segments traces = Straights(2);
    ASSERT_EQ(traces.size(), 20u);
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const std::int32_t y = Mm(-4.75 + 0.5 * static_cast<double>(i));
        // Also fixes the direction: start is the left end of each row.
        EXPECT_EQ(traces[i], (END_PTS{{Mm(-4.75), y}, {Mm(4.75), y}})) << i;
    }
    EXPECT_EQ(platform.StatusText(), "Done");
    // One undo step takes the whole fill back.
    UndoLastStep();
    EXPECT_TRUE(Straights(2).empty());
}

TEST_F(PolygonFillTest, OutlinesReplaceTheTracesOnTheOutline) {
    Square(5);
    options.outlineMode = 2;
    ASSERT_TRUE(Run());
    const Segments all = Straights(2);
    const Segments rows = Horizontal(all);
    // 18 inner rows; the bottom and top rows are the outline's own edges.
    EXPECT_EQ(all.size(), 18u + 4u);
    // The first inner row must occur once, neither lost nor drawn again by the outline.
    EXPECT_EQ(std::count(rows.begin(), rows.end(),
                         END_PTS{{Mm(-4.75), Mm(-4.25)}, {Mm(4.75), Mm(-4.25)}}),
              1);
    for (const END_PTS& s : all) {
        for (const lPOINT p : {s.start, s.end}) {
            EXPECT_LE(std::abs(p.x), Mm(4.75));
            EXPECT_LE(std::abs(p.y), Mm(4.75));
        }
    }
}

TEST_F(PolygonFillTest, OutlinesOnlyDrawsNoTraces) {
    Square(5);
    request.kind = FILL_KIND::OutlinesOnly;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Straights(2).size(), 4u);
    // The fixture set mode 0, so this value was written by the run: it changes the options it is
    // given, which matters to a caller that uses them again.
    EXPECT_EQ(options.outlineMode, 1);
}

// At 45 degrees the lines cross the 9.5 mm square along its diagonal of about 13.4 mm, which at
// 0.5 mm spacing gives some 26 of them, more than the 20 of a level fill.
TEST_F(PolygonFillTest, AngledTracesEndOnTheRoundingGridInsideTheOutline) {
    Square(5);
    options.angle = 45;
    options.roundDecimals = 2;
    const std::int32_t grid = RoundingGrid(2);
    // On a grid of 1 the remainder checks below would hold for any point.
    ASSERT_GT(grid, 1);
    ASSERT_TRUE(Run());
    const Segments traces = Straights(2);
    ASSERT_GT(traces.size(), 20u);
    for (const END_PTS& s : traces) {
        EXPECT_NE(s.start.y, s.end.y);
        for (const lPOINT p : {s.start, s.end}) {
            EXPECT_EQ(p.x % grid, 0);
            EXPECT_EQ(p.y % grid, 0);
            // Rounding to the grid may move an end outwards, so one grid step beyond the offset
            // outline is allowed.
            EXPECT_LE(std::abs(p.x), Mm(4.75) + grid);
            EXPECT_LE(std::abs(p.y), Mm(4.75) + grid);
        }
        // At 45 degrees each trace runs along x = y + c or x = -y + c.
        EXPECT_NEAR(std::abs(s.end.x - s.start.x), std::abs(s.end.y - s.start.y), grid);
    }
}

TEST_F(PolygonFillTest, ASpanOfTheShortestLengthIsDrawnAndOneUnitShorterIsNot) {
    Square(5);
    // Exactly the length of the rows in this square, from -4.75 to 4.75 mm, so the limit itself
    // still counts as long enough.
    options.shortestTrace = Mm(9.5);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Straights(2).size(), 20u);
    // Clears the destination, or the rows of the first run would be counted in the second.
    UndoLastStep();
    options.shortestTrace = Mm(9.5) + 1;
    // Leaving out all spans is no error: the run succeeds with an empty result.
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Straights(2).empty());
}

TEST_F(PolygonFillTest, OverlapAsWideAsThePenIsRefused) {
    Square(5);
    // Lines follow each other by the pen's size less the overlap, which would be zero here, and
    // the fill would never advance.
    options.overlap = request.size;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("Overlap exceeds fill size"));
    EXPECT_TRUE(Straights(2).empty());
}

TEST_F(PolygonFillTest, CrosshatchFillsASecondDirectionOnlyWithASpacing) {
    Square(5);
    request.kind = FILL_KIND::Crosshatched;
    ASSERT_TRUE(Run());
    Segments traces = Straights(2);
    // Without a spacing the crosshatched kind gives rows alone, just like the solid fill.
    EXPECT_EQ(Horizontal(traces).size(), traces.size());
    UndoLastStep();

    // The pitch becomes pen plus spacing, 0.5 + 0.5 = 1 mm, so the rows run from -4.75 to 4.25 mm
    // and there are 10 of them.
    options.hatchSpacing = Mm(0.5);
    ASSERT_TRUE(Run());
    traces = Straights(2);
    const Segments rows = Horizontal(traces);
    // Rows 1 mm apart from -4.75 mm, and as many columns.
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_EQ(traces.size(), 20u);
    for (const END_PTS& s : traces) {
        EXPECT_TRUE(s.start.y == s.end.y || s.start.x == s.end.x);
    }
}

TEST_F(PolygonFillTest, AnUnusableSecondPenIsDroppedWithAWarning) {
    struct CASE {
        double diameter;
        const char* reason;
    };
    Square(5);
    // The first pen is 0.5 mm, so 0.6 mm is too large for the second. The 0 stands for a diameter
    // of one database unit, set below.
    for (const CASE c : {CASE{0.6, "must be smaller than first"}, CASE{0, "too small"}}) {
        SCOPED_TRACE(c.reason);
        options.options |= kFillTwoDCodes;
        options.outlineMode = 2;
        dcodes().SetDCodeShape(301,
                               MakeShape(kShapeRound, c.diameter == 0 ? 1 : Mm(c.diameter), 0));
        ASSERT_TRUE(Run());
        EXPECT_TRUE(Shown(std::string("Second D Code (D301) will not be used (") + c.reason));
        for (const END_PTS& s : Straights(2)) {
            EXPECT_TRUE(s.start.y == s.end.y || s.start.x == s.end.x);
        }
        // The same 18 rows and 4 outline draws as with one pen, so the fill carries on without the
        // second.
        EXPECT_EQ(Straights(2).size(), 22u);
        // Takes the fill back before the next case, which counts its draws on the same layer.
        UndoLastStep();
    }
}

TEST_F(PolygonFillTest, ASecondPenRingsTheOutlineBeforeThePenFills) {
    Square(5);
    options.options |= kFillTwoDCodes;
    options.outlineMode = 2;
    options.polygonClearance = Mm(0.1);
    RoundDCode(301, Mm(0.2));
    ASSERT_TRUE(Run());
    const std::uint32_t second = dcodes().GetDCodeIndex(301);
    // Counts single draws, not closed rings: two rings around a square make 2 * 4 = 8.
    int rings = 0;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, 2).first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            // Both pens draw on layer 2, and the D code index is what tells them apart.
            if (r->dcode == second) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    ++rings;
                }
            }
        }
    }
    // Clearance 0.1 mm, pen offset 0.35 mm: rings at 0.2 and 0.3 mm in.
    EXPECT_EQ(rings, 8);
}

// The steps build on each other: each one mends the cause of the previous error so that the run
// gets as far as the next check.
TEST_F(PolygonFillTest, ErrorsEndTheRunWithoutChanges) {
    request.layers = {};
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("No layers selected"));

    request.layers.Set(1, true);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("No polygons found"));

    Square(5);
    // One database unit, far too fine for a fill pen.
    request.size = 1;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("Can't fill with D Code 300"));
    EXPECT_TRUE(Straights(2).empty());
}

// An abort deep in the run (a bound passed, a destination beyond layer 255)
// is reported, and the run takes back what it laid.
TEST_F(PolygonFillTest, AnAbortInTheRunLeavesTheBoardUnchanged) {
    Square(25);
    // Leaves a step of one unit between lines. Across the 49.5 mm that the pen's centre can cover,
    // that is millions of lines, so the run passes its bound.
    options.overlap = request.size - 1;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("Too many fill lines"));
    EXPECT_TRUE(Straights(2).empty());

    options.overlap = 0;
    // A second source layer while the destination is already the highest layer number makes the
    // run go past 255.
    request.layers.Set(3, true);
    request.destination = 255;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("Layer number higher than 255"));
    EXPECT_TRUE(Straights(255).empty());
    // The abort has to unwind through all the guards set up on the way; one left over would show
    // here as a count above zero.
    EXPECT_EQ(LiveErrorGuards(), 0);
}

TEST_F(PolygonFillTest, TracesKeepTheClearanceAroundAPad) {
    Square(5);
    options.options = kFillClearFirst;
    options.elementClearance = Mm(0.2);
    Pad({0, 0}, 1);
    ASSERT_TRUE(Run());
    const Segments traces = Straights(2);
    // Pad radius, clearance and pen radius: the pen's centre has to stay 0.95 mm from the pad's
    // centre.
    const double keep = Mm(0.5 + 0.2 + 0.25);
    int split = 0;
    for (const END_PTS& s : traces) {
        EXPECT_GE(Distance({0, 0}, s), keep - RoundingGrid(4)) << s.start.x << " " << s.start.y;
        // Rows run from left to right and an uncut one starts at -4.75 mm, so a start right of the
        // centre marks the right half of a cut row. Those at -0.75, -0.25, 0.25 and 0.75 mm lie
        // within 0.95 mm, giving 4 halves and 20 + 4 = 24 traces.
        split += s.start.x > 0 ? 1 : 0;
    }
    // The rows through the pad are cut in two.
    EXPECT_EQ(split, 4);
    EXPECT_EQ(traces.size(), 24u);
}

TEST_F(PolygonFillTest, InsideElementsFillsOnlyWithinThePads) {
    Square(5);
    options.elementClearance = Mm(0.2);
    request.kind = FILL_KIND::InsideElements;
    Pad({0, 0}, 3);
    ASSERT_TRUE(Run());
    const Segments traces = Straights(2);
    // The loop below would pass without checking anything if the fill were empty.
    ASSERT_FALSE(traces.empty());
    for (const END_PTS& s : traces) {
        for (const lPOINT p : {s.start, s.end}) {
            // Inside a pad the distances work inwards: from the radius of 1.5 mm go the 0.2 mm
            // clearance and the 0.25 mm pen radius, which leaves 1.05 mm.
            EXPECT_LE(std::hypot(p.x, p.y), Mm(1.5 - 0.45) + RoundingGrid(4));
        }
    }
}

TEST_F(PolygonFillTest, AtThirtyDegreesARectangularPadBlocksAsItsDiagonalsCircle) {
    Square(5);
    options.angle = 30;
    options.options = kFillClearFirst;
    dcodes().SetDCodeShape(22, MakeShape(kShapeRect, Mm(2), Mm(1)));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcodes().GetDCodeIndex(22));
    ASSERT_TRUE(AddFlashElement({0, 0}));
    ASSERT_TRUE(Run());
    // The diagonal of 2 by 1 mm is about 2.236 mm; half of it plus the pen's radius is about 1.368
    // mm.
    const double keep = std::hypot(Mm(2), Mm(1)) / 2 + Mm(0.25);
    double nearest = 1e18;
    for (const END_PTS& s : Straights(2)) {
        nearest = std::min(nearest, Distance({0, 0}, s));
    }
    EXPECT_GE(nearest, keep - 2 * RoundingGrid(4));
    // Bounds the gap from above as well, so that a larger blocked area fails too. It also fails if
    // there are no draws, as nearest then keeps its starting value.
    EXPECT_LT(nearest, keep + Mm(0.5));
}

TEST_F(PolygonFillTest, TheOutlineIsTracedAroundAPadKeepingTheClearance) {
    Square(5);
    options.options = kFillClearFirst;
    options.outlineMode = 2;
    options.elementClearance = Mm(0.2);
    Pad({0, 0}, 1);
    ASSERT_TRUE(Run());
    const Segments near = ExpectClearOf({0, 0}, Mm(0.5 + 0.2 + 0.25));
    // The fill is level and the square's edges are upright or level, so a slanted draw can only
    // come from the outline around the pad.
    const auto slanted = std::count_if(near.begin(), near.end(), [](const END_PTS& s) {
        return s.start.y != s.end.y && s.start.x != s.end.x;
    });
    // The rows cut at the pad, and the outline joining their ends around it.
    EXPECT_GE(slanted, 4);
    for (const END_PTS& s : Straights(2)) {
        for (const lPOINT p : {s.start, s.end}) {
            EXPECT_LE(std::max(std::abs(p.x), std::abs(p.y)), Mm(4.75));
        }
    }
}

// Rows lie at -4.75 + 0.5 k mm: the pad's grown top (0.95 mm above its
// centre) lies on the row at 0.75 mm. Outlines only steps adaptively, so a
// line also lies on the grown bottom.
TEST_F(PolygonFillTest, AnOutlineAroundAPadWhoseGrownTopLiesOnARowKeepsTheClearance) {
    Square(5);
    options.options = kFillClearFirst;
    options.elementClearance = Mm(0.2);
    request.kind = FILL_KIND::OutlinesOnly;
    // With a kept distance of 0.95 mm the grown pad reaches from -1.15 to 0.75 mm. The top is the
    // row for k = 11, as -4.75 + 5.5 = 0.75, while the bottom falls between the rows at -1.25 and
    // -0.75.
    const lPOINT centre{0, Mm(-0.2)};
    Pad(centre, 1);
    ASSERT_TRUE(Run());
    const Segments near = ExpectClearOf(centre, Mm(0.95));
    EXPECT_GE(near.size(), 8u);
    // A draw ending at -1.15 mm shows the extra line at the grown bottom, which the regular rows
    // would miss.
    EXPECT_TRUE(std::any_of(near.begin(), near.end(), [](const END_PTS& s) {
        return s.start.y == Mm(-1.15) || s.end.y == Mm(-1.15);
    }));
}

TEST_F(PolygonFillTest, ASecondPenIsDroppedWhenElementsLieInside) {
    Square(5);
    options.options = kFillClearFirst | kFillTwoDCodes;
    options.outlineMode = 2;
    // The same 0.2 mm pen is accepted in the ring test above, so the pad is what rules it out
    // here.
    RoundDCode(301, Mm(0.2));
    Pad({0, 0}, 1);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Shown("Second D Code (D301) will not be used (circuit elements found)"));
}

TEST_F(PolygonFillTest, TheReferenceFrameIsAPolygonWhenAsked) {
    // As large as Square(5), so the same 20 rows are expected, though nothing is drawn on the
    // board.
    view.frame = {Mm(-5), Mm(-5), Mm(5), Mm(5)};
    options.options = kFillUseFrame;
    ASSERT_TRUE(Run());
    EXPECT_EQ(Straights(2).size(), 20u);
    UndoLastStep();
    // The view still offers its frame, but without the option it must not count as a polygon.
    options.options = 0;
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("No polygons found"));
}

TEST_F(PolygonFillTest, AnOpenOutlineIsShownInTheViewAndNothingIsFilled) {
    // Three sides of the square; the missing left one leaves the ends at (-5, -5) and (-5, 5)
    // open.
    Draw({Mm(-5), Mm(-5)}, {Mm(5), Mm(-5)}, f);
    Draw({Mm(5), Mm(-5)}, {Mm(5), Mm(5)}, f);
    Draw({Mm(5), Mm(5)}, {Mm(-5), Mm(5)}, f);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Shown("Open polygon found at"));
    // Asserted, not expected, because the next check reads the first point. That point must be the
    // one named in the message.
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(Shown(FormatPointInUnits(view.shown[0].x, view.shown[0].y, ", ", true)));
    EXPECT_TRUE(Straights(2).empty());
}

TEST_F(PolygonFillTest, TheSearchKeepsTheRebuiltPolygonsWithoutFilling) {
    Square(5);
    Square(2);
    // Run below is given a tolerance and no layer, so the layer of the outlines is made current
    // first.
    SetCurrentLayer(1);
    {
        FILL_POLYGON_SEARCH search;
        ASSERT_TRUE(search.Run(kGapOptionTolerance));
        ASSERT_EQ(search.Polygons().size(), 1u);
        // The smaller square lies within the larger one and becomes its hole, not a second
        // polygon.
        EXPECT_EQ(search.Polygons().front()->holes.size(), 1u);
    }
    EXPECT_TRUE(Straights(2).empty());
    EXPECT_TRUE(view.shown.empty());

    Draw({Mm(6), Mm(6)}, {Mm(8), Mm(6)}, f);
    Draw({Mm(8), Mm(6)}, {Mm(8), Mm(8)}, f);
    FILL_POLYGON_SEARCH open;
    // Unlike a fill, the search returns true in spite of the open outline; the message and the
    // shown point are what report it.
    EXPECT_TRUE(open.Run(kGapOptionTolerance));
    EXPECT_TRUE(Shown("Open polygon found at"));
    EXPECT_EQ(view.shown.size(), 1u);
}

// r = 1000 about row 0, the next line `step` above.
TEST(OutlineSafeHalfWidth, PlacesBoundariesOnTangentsOfTheCircle) {
    struct CASE {
        const char* name;
        // The remembered half width and its row, or none.
        std::int32_t half;
        std::int32_t atY;
        std::int32_t y;
        std::int32_t step;
        std::int32_t expected;
        // Whether a half width is left in the memory after the call, so that the next line could
        // continue from it.
        bool remembered;
        bool switched;
    };
    // In the tangent case the next line, at -600, meets the circle at x = 800. The tangent there
    // is 800 x - 600 y = 1000000, which at y = -1100 gives x = 425. In the last case the result is
    // the plain chord at y = 100, the root of 1000000 - 10000, rounded to 995.
    const CASE cases[] = {
        {"next line through the centre", kNoHalfWidth, 0, -500, 500, 1000, true, false},
        {"above the top", kNoHalfWidth, 0, 1000, 100, 0, false, false},
        {"below, the next line below too", kNoHalfWidth, 0, -2000, 500, 0, false, false},
        {"below, the tangent at the next line", kNoHalfWidth, 0, -1100, 500, 425, false, false},
        {"the vertical tangent from a point below", 1000, -2000, -1500, 500, 1000, true, false},
        // The earlier point at the top: no tangent from it (a division by
        // zero), the plain chord instead and nothing kept.
        {"an earlier point on the top", 0, 1000, 1300, 300, -1, false, false},
        {"too far out to join", 2000, 0, 100, 100, 995, true, true},
    };
    for (const CASE& c : cases) {
        // A new memory for each case, since the call writes to it and the result depends on what
        // an earlier line left.
        OBSTACLE_MEMORY memory;
        memory.half[0] = c.half;
        memory.atY[0] = c.atY;
        EXPECT_EQ(OutlineSafeHalfWidth(memory, 0, 1000, 0, c.y, c.step), c.expected) << c.name;
        EXPECT_EQ(memory.half[0] != kNoHalfWidth, c.remembered) << c.name;
        EXPECT_EQ(memory.alternateId, c.switched) << c.name;
    }
}

// Two lines of classified crossings (sentinels added); the draws joining them.
TEST(OutlineTracer, JoinsBoundariesOfOneIdUnlessAnotherLiesBetween) {
    using LINE = std::vector<H_LIST>;
    // Puts the outermost sentinels around the crossings, at the smallest and largest x, so that
    // the cases can list just what lies between.
    const auto line = [](LINE inner) {
        inner.insert(inner.begin(), {INT32_MIN, 0, kCrossingSpanStart});
        inner.push_back({INT32_MAX, 0, kCrossingSpanEnd});
        return inner;
    };
    const std::uint8_t s = kCrossingSpanStart;
    const std::uint8_t e = kCrossingSpanEnd;
    const std::uint8_t j = kCrossingJoining;
    struct CASE {
        const char* name;
        LINE first;
        LINE second;
        std::vector<END_PTS> draws;
    };
    // The lines lie at y 0 and 5. In the blocked case boundary 1 moves from x 0 to 5 while id 9
    // stands at 3 between the two places, so it gets no draw; boundary 2 still does. In the case
    // before it, id 7 lies between boundaries 1 and 2 but in neither one's path, and ids 3 and 4
    // have no partner on the first line.
    const std::vector<CASE> cases{
        {"a span narrowing",
         {{0, 1, s}, {10, 2, e}},
         {{1, 1, s}, {9, 2, e}},
         {{{0, 0}, {1, 5}}, {{10, 0}, {9, 5}}}},
        {"another id between",
         {{0, 1, s}, {10, 2, e}},
         {{1, 1, s}, {5, 7, j}, {9, 2, e}, {12, 3, s}, {14, 4, e}},
         {{{0, 0}, {1, 5}}, {{10, 0}, {9, 5}}}},
        {"blocked by another id",
         {{0, 1, s}, {3, 9, j}, {10, 2, e}},
         {{5, 1, s}, {9, 2, e}},
         {{{10, 0}, {9, 5}}}},
        // An obstacle's bottom row: its cancelled crossings close the
        // boundaries that start above it.
        {"an obstacle's bottom",
         {{0, 1, s}, {4, -1, j}, {4, -1, j}, {10, 2, e}},
         {{0, 1, s}, {3, -1, e}, {5, -1, s}, {10, 2, e}},
         {{{0, 0}, {0, 5}}, {{4, 0}, {3, 5}}, {{4, 0}, {5, 5}}, {{10, 0}, {10, 5}}}},
    };
    for (const CASE& c : cases) {
        OUTLINE_TRACER tracer;
        std::vector<END_PTS> draws;
        const OUTLINE_TRACER::Draw draw = [&](lPOINT a, lPOINT b) { draws.push_back({a, b}); };
        LINE first = line(c.first);
        LINE second = line(c.second);
        // The tracer keeps the first line and joins it to the second, so one tracer must see both,
        // in this order. The first call draws nothing itself.
        tracer.Line(first, 0, true, draw);
        tracer.Line(second, 5, true, draw);
        EXPECT_EQ(draws, c.draws) << c.name;
    }
}

// Crossings between the sentinels, kinds given; the spans found.
TEST(PairSpans, TouchingSpansJoinAndEmptyOnesCancel) {
    struct CASE {
        const char* name;
        std::vector<H_LIST> inner;
        bool obstacles;
        std::vector<std::pair<int, int>> spans;
    };
    const std::uint8_t e = kCrossingPolygonEdge;
    const std::uint8_t b = kCrossingObstacleBegins;
    const std::uint8_t n = kCrossingObstacleEnds;
    // Obstacles are taken out of the polygon's span: 0..20 with one at 4..6 leaves 0..4 and 6..20.
    // Overlapping ones at 4..6 and 5..8 act as a single gap 4..8, and one from -2 to 2 across the
    // edge moves the start to 2.
    const std::vector<CASE> cases{
        {"one span", {{0, 1, e}, {10, 2, e}}, false, {{0, 10}}},
        {"touching spans", {{0, 1, e}, {10, 2, e}, {10, 3, e}, {20, 4, e}}, false, {{0, 20}}},
        {"empty span", {{0, 1, e}, {0, 2, e}, {5, 3, e}, {9, 4, e}}, false, {{5, 9}}},
        {"obstacle gap", {{0, 1, e}, {4, 0, b}, {6, 0, n}, {20, 2, e}}, true, {{0, 4}, {6, 20}}},
        {"touching obstacles",
         {{0, 1, e}, {4, 0, b}, {6, 0, n}, {6, 1, b}, {8, 1, n}, {20, 2, e}},
         true,
         {{0, 4}, {8, 20}}},
        {"overlapping obstacles",
         {{0, 1, e}, {4, 0, b}, {5, 1, b}, {6, 0, n}, {8, 1, n}, {20, 2, e}},
         true,
         {{0, 4}, {8, 20}}},
        {"obstacle outside", {{-9, 0, b}, {-5, 0, n}, {0, 1, e}, {20, 2, e}}, true, {{0, 20}}},
        {"obstacle over the edge", {{-2, 0, b}, {0, 1, e}, {2, 0, n}, {20, 2, e}}, true, {{2, 20}}},
    };
    for (const CASE& c : cases) {
        std::vector<H_LIST> line{{INT32_MIN, 0, kCrossingSpanStart}};
        line.insert(line.end(), c.inner.begin(), c.inner.end());
        line.push_back({INT32_MAX, 0, kCrossingSpanEnd});
        // The result is written into the line itself: crossings that bound a span change their
        // kind to start or end, and that is what the loop below reads.
        PairSpans(line, c.obstacles, true);
        std::vector<std::pair<int, int>> spans;
        int start = 0;
        // Skips the first and last entries, since the sentinels have the start and end kinds too
        // and would be taken for a span.
        for (std::size_t i = 1; i + 1 < line.size(); ++i) {
            if (line[i].kind == kCrossingSpanStart) {
                start = line[i].x;
            } else if (line[i].kind == kCrossingSpanEnd) {
                spans.emplace_back(start, line[i].x);
            }
        }
        EXPECT_EQ(spans, c.spans) << c.name;
    }
}

TEST_F(PolygonFillTest, PlotterFillsAreTracesAtTheSpacingEdgeToEdge) {
    PEN_POLYGON_FILL fill;
    // The second outline lies within the first and is left unfilled as a hole.
    fill.polygons = {{{0, 0}, {Mm(10), 0}, {Mm(10), Mm(10)}, {0, Mm(10)}},
                     {{Mm(4), Mm(4)}, {Mm(6), Mm(4)}, {Mm(6), Mm(6)}, {Mm(4), Mm(6)}}};
    fill.pen = 7;
    fill.penDiameter = Mm(0.3);
    // Measured from one trace's centre to the next. The traces start on the outline without an
    // offset for the pen, so 10 mm hold 11 rows.
    fill.spacing = Mm(1);
    Segments traces;
    // The pen number is handed through to the callback unchanged.
    FillPolygonsWithPen(fill, [&](const END_PTS& s, std::uint32_t pen) {
        EXPECT_EQ(pen, 7u);
        traces.push_back(s);
    });
    // 11 rows; the three through the hole (4, 5 and 6 mm) are cut in two.
    EXPECT_EQ(traces.size(), 14u);
    for (const END_PTS& s : traces) {
        EXPECT_EQ(s.start.y, s.end.y);
        EXPECT_EQ(s.start.y % Mm(1), 0);
    }

    // The callback appends, so the traces of the first fill must go before the next count.
    traces.clear();
    fill.polygons.resize(1);
    // Without the hole the first direction gives 11 whole rows, and the second adds 11 columns.
    fill.secondAngle = 90;
    FillPolygonsWithPen(fill, [&](const END_PTS& s, std::uint32_t) { traces.push_back(s); });
    EXPECT_EQ(traces.size(), 22u);
}

// Turning a line by 180 degrees leaves its direction the same, so 135 becomes -45 and 270 becomes
// 90. Of the two equal limits 90 is the one kept, which is why -90 gives 90.
TEST(NormalizeFillAngle, KeepsAnglesWithinPlusMinusNinety) {
    const std::vector<std::pair<double, double>> cases{{0, 0},     {90, 90}, {-90, 90}, {135, -45},
                                                       {-135, 45}, {180, 0}, {270, 90}, {-30, -30}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(NormalizeFillAngle(in), out) << in;
    }
}

} // namespace kv::polyfill
