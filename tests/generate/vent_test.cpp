/*
 * Vents polygon outlines and measures the flashes and traces that come out. The fixture holds one
 * set of options and one request, which a test adjusts before each run; the helpers then read a
 * layer's elements back as sorted points, rows and steps. Patterns are checked by their pitch,
 * parity and distance to edges rather than by exact positions. Results stay on the board between
 * runs, so a test that vents into the same layer twice has to undo the first run.
 */
#include "../convert/convert_board.hpp"
#include "board/edit/undo.hpp"
#include "convert/fill_driver.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/fill/vent_run.hpp"
#include "recording_view.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace kv::polyfill {

namespace {

// Visits the unselected bank only. The record type is cast unchecked, so RECORD must be the one
// that belongs to kind; regions of another kind yield a null record and are skipped.
template <typename RECORD, typename FN>
void ForEachRecord(int layer, std::uint8_t kind, FN fn) {
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            for (const ELEMENT_RECORD* e = r->kind == kind ? r->records : nullptr; e != nullptr;
                 e = e->next) {
                fn(*r, *static_cast<const RECORD*>(e));
            }
        }
    }
}

// Sorted by y and then x, so the front is the leftmost flash of the lowest row.
std::vector<lPOINT> Flashes(int layer) {
    std::vector<lPOINT> found;
    ForEachRecord<FLASH_RECORD>(
        layer, kFlash, [&](const REGION&, const FLASH_RECORD& f) { found.push_back(f.point); });
    std::sort(found.begin(), found.end(),
              [](lPOINT a, lPOINT b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return found;
}

// Traces come in chain order, unsorted.
std::vector<END_PTS> Traces(int layer) {
    std::vector<END_PTS> found;
    ForEachRecord<STRAIGHT_RECORD>(layer, kStraight, [&](const REGION&, const STRAIGHT_RECORD& s) {
        found.push_back(s.segment);
    });
    return found;
}

// The rows of a lattice: y to the sorted x of its flashes.
std::map<std::int32_t, std::vector<std::int32_t>> Rows(const std::vector<lPOINT>& flashes) {
    // The x values are sorted only because the flashes arrive sorted by y, then x.
    std::map<std::int32_t, std::vector<std::int32_t>> rows;
    for (const lPOINT p : flashes) {
        rows[p.y].push_back(p.x);
    }
    return rows;
}

// Every step between neighbours of the sorted values.
std::set<std::int32_t> Steps(const std::vector<std::int32_t>& values) {
    // An even pitch gives a set of exactly one value, so comparing with such a set checks the
    // spacing of a whole row at once. Fewer than two values give an empty set, and a repeated
    // value adds a step of 0.
    std::set<std::int32_t> steps;
    for (std::size_t i = 1; i < values.size(); ++i) {
        steps.insert(values[i] - values[i - 1]);
    }
    return steps;
}

// 'F' squares to vent, 1 mm pads with a 0.5 mm gap, no clearance.
class VentTest : public ConvertBoardTest {
protected:
    // D20 gets the polygon shape, and outlines drawn with it are the polygons to vent. The
    // defaults vent layer 1 into layer 2.
    VentTest() {
        SetBoardViewServices(&view);
        InstallPolygonFill();
        dcodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
        f = dcodes().GetDCodeIndex(20);
        options.gap = Mm(0.5);
        options.flags = 0;
        options.layersText = "2";
        options.fill.shortestTrace = 0;
        request.size = Mm(1);
        request.layers.Set(1, true);
    }
    // The view is a member of this fixture, so the global pointer to it must be cleared before the
    // member is destroyed.
    ~VentTest() override {
        SetScanLineFill(nullptr);
        SetBoardViewServices(nullptr);
    }

    // Lengths depend on the resolution: 0.5 mm is 500000 units at 1 nm and 50000 otherwise.
    static std::int32_t Mm(double mm) { return RoundToInt(mm * (IsResolution1nm() ? 1e6 : 1e5)); }

    // The half side is given, so Square(5) is 10 mm wide and centred on the origin. The first
    // corner is repeated at the end, which makes four traces and closes the outline.
    void Square(double half, int layer = 1) {
        const std::int32_t h = Mm(half);
        const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
        OpenRegion({kUnselectedBank, layer, 1}, kStraight, f);
        for (std::size_t i = 1; i < corners.size(); ++i) {
            ASSERT_TRUE(AddStraightElement({corners[i - 1], corners[i]}));
        }
    }
    // Only the kind is set here; options and layers keep what earlier lines of the test gave them.
    bool Run(VENT_KIND kind) {
        request.kind = kind;
        return RunVent(options, request);
    }
    // Searches every box shown since the test began, not just those of the last run.
    bool Shown(const std::string& text) const {
        const std::vector<std::string> texts = platform.BoxTexts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    RecordingView view;
    std::uint32_t f = kNoDCode;
    VENT_OPTIONS options;
    VENT_REQUEST request;
};

} // namespace

// Pads of 1 mm with a 0.5 mm gap stand 2 mm apart both ways. Staggered, the rows are 1.5 mm apart
// and the columns 3 mm, with every other row shifted by half a column.
TEST_F(VentTest, PadLatticesKeepTheirPitches) {
    struct CASE {
        bool stagger;
        double columns;
        double rows;
        double oddRowShift;
    };
    Square(10);
    for (const CASE c : {CASE{false, 2, 2, 0}, CASE{true, 3, 1.5, 1.5}}) {
        SCOPED_TRACE(c.stagger);
        options.flags = c.stagger ? kVentStagger : 0;
        ASSERT_TRUE(Run(VENT_KIND::Pads));
        const auto rows = Rows(Flashes(2));
        ASSERT_GT(rows.size(), 5u);
        std::vector<std::int32_t> ys;
        for (const auto& [y, xs] : rows) {
            ys.push_back(y);
            EXPECT_EQ(Steps(xs), std::set<std::int32_t>{Mm(c.columns)}) << y;
        }
        EXPECT_EQ(Steps(ys), std::set<std::int32_t>{Mm(c.rows)});
        // Rows of one parity line up; the others are shifted.
        const std::int32_t x0 = rows.begin()->second.front();
        const std::int32_t x1 = std::next(rows.begin())->second.front();
        // The remainder of a negative number is negative in C++, so the pitch is added and the
        // remainder taken again. A shift of -1.5 mm at a pitch of 3 mm becomes 1.5 mm.
        const std::int32_t shift = ((x1 - x0) % Mm(c.columns) + Mm(c.columns)) % Mm(c.columns);
        EXPECT_EQ(shift, Mm(c.oddRowShift));
        // Every flash centre lies inside the square less the pad's radius.
        for (const lPOINT p : Flashes(2)) {
            EXPECT_LE(std::abs(p.x), Mm(9.5));
            EXPECT_LE(std::abs(p.y), Mm(9.5));
        }
        // Both cases vent into layer 2; without the undo the second lattice would be mixed with
        // the first.
        UndoLastStep();
    }
}

TEST_F(VentTest, TwoVentLayersShiftTheLatticeByHalfAColumnInOneUndoStep) {
    Square(10);
    options.layersText = "5-6";
    options.flags = kVentClearFirst;
    ASSERT_TRUE(Run(VENT_KIND::Pads));
    const std::vector<lPOINT> five = Flashes(5);
    const std::vector<lPOINT> six = Flashes(6);
    ASSERT_FALSE(five.empty());
    ASSERT_FALSE(six.empty());
    EXPECT_EQ(Rows(five).begin()->first, Rows(six).begin()->first);
    // The lowest rows have the same y, so their first flashes can be compared directly. Adding the
    // 2 mm column pitch turns a shift of -1 mm into the same 1 mm.
    const std::int32_t shift = (six.front().x - five.front().x + Mm(2)) % Mm(2);
    EXPECT_EQ(shift, Mm(1));
    EXPECT_EQ(platform.StatusText(), "Done");
    // A single undo has to clear both layers, as the whole run is one step.
    UndoLastStep();
    EXPECT_TRUE(Flashes(5).empty());
    EXPECT_TRUE(Flashes(6).empty());
}

TEST_F(VentTest, SameVentsEachPolygonIntoItsOwnLayer) {
    Square(5, 1);
    Square(5, 3);
    request.layers.Set(3, true);
    // The text "All" stands for venting each polygon into its source layer, so the default vent
    // layer 2 stays empty.
    options.layersText = "All";
    ASSERT_TRUE(Run(VENT_KIND::Pads));
    EXPECT_FALSE(Flashes(1).empty());
    EXPECT_EQ(Flashes(1).size(), Flashes(3).size());
    EXPECT_TRUE(Flashes(2).empty());
}

// With several source layers each goes to the next vent layer, and a vent
// layer range gives no extra passes.
TEST_F(VentTest, SeveralSourceLayersAdvanceThroughTheVentLayers) {
    // The squares differ in size so that the result tells which source went where. Pad centres
    // keep 0.5 mm inside the outline: the 10 mm square leaves 9 mm, room for 5 rows at 2 mm, and
    // the 6 mm square leaves 5 mm, room for 3.
    Square(5, 1);
    Square(3, 3);
    request.layers.Set(3, true);
    options.layersText = "5-7";
    ASSERT_TRUE(Run(VENT_KIND::Pads));
    EXPECT_EQ(Rows(Flashes(5)).size(), 5u);
    EXPECT_EQ(Rows(Flashes(6)).size(), 3u);
    EXPECT_TRUE(Flashes(7).empty());
}

TEST_F(VentTest, LatticeFlashesKeepClearOfPadsInside) {
    Square(10);
    RoundDCode(21, Mm(3));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcodes().GetDCodeIndex(21));
    ASSERT_TRUE(AddFlashElement({Mm(1), Mm(1)}));
    options.fill.elementClearance = Mm(0.2);
    // Around the elements, not over them.
    options.fill.options = 0;
    ASSERT_TRUE(Run(VENT_KIND::Pads));
    const std::vector<lPOINT> flashes = Flashes(2);
    // The distance check below would pass on an empty list, so a good number of flashes is
    // required first.
    ASSERT_GT(flashes.size(), 50u);
    // Pad radius, clearance and the vent pad's own radius.
    const double keep = Mm(1.5 + 0.2 + 0.5);
    for (const lPOINT p : flashes) {
        // With the values above the centres must be 2.2 mm apart; two units are allowed for
        // rounding.
        EXPECT_GE(std::hypot(p.x - Mm(1), p.y - Mm(1)), keep - 2) << p.x << "," << p.y;
    }
}

// A gap equal to the size is refused by both kinds, from opposite sides: the positive one needs a
// smaller gap, the negative one a larger. One unit more is enough for the negative kind.
TEST_F(VentTest, GapsTheKindCannotTakeAreRefused) {
    struct CASE {
        VENT_KIND kind;
        std::int32_t gap;
        const char* message;
    };
    Square(5);
    const std::int32_t size = request.size;
    // The accepted case comes last, because its traces stay on layer 2 and the refused cases
    // expect that layer to be empty.
    for (const CASE c : {CASE{VENT_KIND::PositiveVPI, size, "smaller than Size"},
                         CASE{VENT_KIND::NegativeVPI, size, "larger than Size"},
                         CASE{VENT_KIND::NegativeVPI, size + 1, nullptr}}) {
        SCOPED_TRACE(c.gap - size);
        options.gap = c.gap;
        // Box texts add up over the cases, so a run without a message is recognised by an
        // unchanged number.
        const std::size_t shown = platform.BoxTexts().size();
        EXPECT_EQ(Run(c.kind), c.message == nullptr);
        if (c.message != nullptr) {
            EXPECT_TRUE(Shown(c.message));
            EXPECT_TRUE(Traces(2).empty());
        } else {
            EXPECT_EQ(platform.BoxTexts().size(), shown);
            EXPECT_FALSE(Traces(2).empty());
        }
    }
}

TEST_F(VentTest, PositiveVpiFlashesADiamondOnAStaggeredLattice) {
    Square(10);
    options.gap = Mm(0.5);
    ASSERT_TRUE(Run(VENT_KIND::PositiveVPI));
    const DIX_DESC* pen = dcodes().FindDCode(100);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->shape.kind, kShapeCustom);
    EXPECT_EQ(pen->shape.x, Mm(1));
    const auto rows = Rows(Flashes(2));
    ASSERT_GT(rows.size(), 3u);
    // Rows (round(gap * sqrt 2) + d) / 2 apart, columns twice that.
    const std::int32_t between =
        (static_cast<std::int32_t>(std::llround(Mm(0.5) * std::numbers::sqrt2)) + Mm(1)) / 2;
    std::vector<std::int32_t> ys;
    for (const auto& [y, xs] : rows) {
        ys.push_back(y);
        EXPECT_EQ(Steps(xs), std::set<std::int32_t>{2 * between});
    }
    EXPECT_EQ(Steps(ys), std::set<std::int32_t>{between});
    // The diamond in use is the same shape: a second vent asks nothing.
    options.layersText = "4";
    ASSERT_TRUE(Run(VENT_KIND::PositiveVPI));
    // The list covers the whole test, so the first run must not have shown a box either.
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Flashes(4), Flashes(2));
}

TEST_F(VentTest, NegativeVpiLaysThreeDirections) {
    Square(5);
    options.gap = Mm(2);
    ASSERT_TRUE(Run(VENT_KIND::NegativeVPI));
    int horizontal = 0;
    int rising = 0;
    int falling = 0;
    for (const END_PTS& s : Traces(2)) {
        // Widened before subtracting, because the product of the two differences below does not
        // fit in 32 bits: 1 mm by 1 mm is already 10 to the 12th at 1 nm.
        const std::int64_t dx = std::int64_t{s.end.x} - s.start.x;
        const std::int64_t dy = std::int64_t{s.end.y} - s.start.y;
        if (dy == 0) {
            ++horizontal;
        } else if (std::abs(std::abs(dx) - std::abs(dy)) <= 2) {
            // Within two units of 45 degrees, the sign of the product gives the direction
            // whichever end the trace starts from. Traces of any other slope are left uncounted.
            ++(dx * dy > 0 ? rising : falling);
        }
    }
    EXPECT_GT(horizontal, 3);
    EXPECT_GT(rising, 3);
    EXPECT_GT(falling, 3);
    // "Outside" outlines the square's offset boundary; without it no trace
    // runs along x = -4.5 mm.
    const auto onLeftSide = [](const END_PTS& s) {
        // The left side lies at -5 mm, and half the 1 mm pen brings the centre line to -4.5 mm.
        // Requiring different y values leaves out traces without length.
        return std::abs(s.start.x + Mm(4.5)) <= 2 && std::abs(s.end.x + Mm(4.5)) <= 2 &&
               s.start.y != s.end.y;
    };
    // Kept in a variable because each call of Traces returns a new vector, and begin and end must
    // come from the same one.
    const std::vector<END_PTS> plain = Traces(2);
    EXPECT_EQ(std::count_if(plain.begin(), plain.end(), onLeftSide), 0);
    // The plain run is removed first, so the traces counted next belong to the outlined run alone.
    UndoLastStep();
    options.flags = kVentOutsideOutlines;
    ASSERT_TRUE(Run(VENT_KIND::NegativeVPI));
    const std::vector<END_PTS> outlined = Traces(2);
    EXPECT_GT(std::count_if(outlined.begin(), outlined.end(), onLeftSide), 0);
}

// A 1 mm pen and a 0.5 mm gap put the rows 1.5 mm apart. Two traces at the same y would add a step
// of 0, so each row must be a single trace across the square.
TEST_F(VentTest, HatchedRowsLeaveTheGapBetweenTraces) {
    Square(5);
    options.gap = Mm(0.5);
    ASSERT_TRUE(Run(VENT_KIND::Hatched));
    std::vector<std::int32_t> ys;
    for (const END_PTS& s : Traces(2)) {
        ASSERT_EQ(s.start.y, s.end.y);
        ys.push_back(s.start.y);
    }
    std::sort(ys.begin(), ys.end());
    ASSERT_GT(ys.size(), 3u);
    EXPECT_EQ(Steps(ys), std::set<std::int32_t>{Mm(1.5)});
}

TEST_F(VentTest, StarburstRayCounts) {
    for (const auto& [angle, rays] :
         std::vector<std::pair<double, int>>{{11.25, 8}, {15, 6}, {20, 4}, {45, 2}, {0.9, 100}}) {
        EXPECT_EQ(StarburstRayCount(angle), rays) << angle;
    }
}

// Even layers vent the odd wedges, odd layers the others: only the odd layer
// vents across the vertical through the centre, and neither vents within
// the bands along the rays, nor outlines a wedge inside them.
TEST_F(VentTest, StarburstWedgesAlternateWithTheLayer) {
    Square(10);
    options.starburstAngle = 45;
    options.layersText = "2-3";
    request.size = Mm(0.2);
    ASSERT_TRUE(Run(VENT_KIND::Starburst));
    for (const int layer : {2, 3}) {
        SCOPED_TRACE(layer);
        const std::vector<END_PTS> traces = Traces(layer);
        ASSERT_GT(traces.size(), 20u);
        // A trace crosses the vertical when its ends lie on opposite sides of x = 0. Only traces
        // starting above 2 mm are taken, away from the centre where the wedges meet.
        const bool crosses = std::any_of(traces.begin(), traces.end(), [](const END_PTS& s) {
            return s.start.y > Mm(2) && std::min(s.start.x, s.end.x) < 0 &&
                   std::max(s.start.x, s.end.x) > 0;
        });
        EXPECT_EQ(crosses, layer == 3);
        // The wedges are outlined: draws along the rays join the lines.
        EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const END_PTS& s) {
            return s.start.y != s.end.y && s.start.x != s.end.x;
        }));
        // Two rays per quarter, at 22.5 and 67.5 degrees from the vertical;
        // the band half width is the pen radius across the ray.
        for (const END_PTS& s : traces) {
            // Taking absolute values folds all four quarters onto one, so two rays are enough. The
            // tangent gives the ray's x at the point's height, and the cosine turns the horizontal
            // distance into the one square to the ray. For 22.5 degrees and the point (2, 4) mm,
            // the ray is at 1.657, the offset is 0.343 and the distance 0.317 mm, well over the
            // 0.1 mm pen radius.
            for (const double a : {22.5, 67.5}) {
                const double t = std::tan(a * std::numbers::pi / 180);
                for (const lPOINT p : {s.start, s.end}) {
                    const double ray = t * std::abs(p.y);
                    const double off = std::abs(std::abs(static_cast<double>(p.x)) - ray);
                    EXPECT_GE(off * std::cos(a * std::numbers::pi / 180), Mm(0.1) - 2)
                        << p.x << "," << p.y;
                }
            }
        }
    }
}

// Three reasons for refusal in turn: no source layer, a vent layer text that names no layer, and a
// source layer without polygons. Each setting is put right before the next case, so that a run
// fails for one reason only.
TEST_F(VentTest, RunsThatCannotBeginChangeNothing) {
    Square(5);
    request.layers = {};
    EXPECT_FALSE(Run(VENT_KIND::Pads));
    EXPECT_TRUE(Shown("No layers selected"));
    request.layers.Set(1, true);

    options.layersText = "abc";
    EXPECT_FALSE(Run(VENT_KIND::Pads));
    options.layersText = "2";

    request.layers = {};
    request.layers.Set(4, true);
    EXPECT_FALSE(Run(VENT_KIND::Pads));
    EXPECT_TRUE(Shown("No polygons found"));
    EXPECT_TRUE(Flashes(2).empty());
}

// Three sides of a square stay open: the vent asks whether to go on, and a
// no ends it without a further message.
TEST_F(VentTest, AnOpenOutlineAsksWhetherToGoOn) {
    const std::int32_t h = Mm(5);
    const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, f);
    // Four corners without the first repeated make three traces, which leaves the left side open.
    for (std::size_t i = 1; i < corners.size(); ++i) {
        ASSERT_TRUE(AddStraightElement({corners[i - 1], corners[i]}));
    }
    platform.boxes.answers = {platform::BoxAnswer::No};
    EXPECT_FALSE(Run(VENT_KIND::Pads));
    EXPECT_TRUE(Shown("Open polygon found at"));
    // The view is sent to one point, and the box must name that same point in the current units.
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_TRUE(Shown(FormatPointInUnits(view.shown[0].x, view.shown[0].y, ", ", true)));
    EXPECT_FALSE(Shown("No polygons found"));
    EXPECT_TRUE(Flashes(2).empty());
}

// A lattice whose flashes would take hours is refused before any is laid.
TEST_F(VentTest, ALatticeOfTooManyFlashesIsRefused) {
    // The square is 800 mm wide and the pitch only 4 units. At 1 nm that is 200 million flashes
    // along each side, so the refusal has to come from the pitch and the size, before the lattice
    // is laid.
    Square(400);
    request.size = 4;
    options.gap = 0;
    EXPECT_FALSE(Run(VENT_KIND::Pads));
    EXPECT_TRUE(Shown("the pitch is too small"));
    EXPECT_TRUE(Flashes(2).empty());
}

} // namespace kv::polyfill
