/*
 * Tests how polygon fills are broken into passes, and where one scan line meets a polygon's edges.
 * The fixture replaces the scan-line fill with a recorder, so a test sets a style, angles and
 * flags, calls FillPolygons and checks the turn, pitch, phase and outline flags each pass was
 * given. The state and the polygon list carry over from one run to the next within a test, so the
 * list is cleared before another fill. The last test calls ScanPolygon directly, without the
 * fixture.
 */
#include "board/edit/work_banks.hpp"
#include "convert/fill_driver.hpp"
#include "convert_board.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/primitives/rotation.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace kv {

namespace {

// What the scan-line fill saw of one call.
struct FILL_CALL {
    // The recorder fills this by position, so the order of the fields has to match its push_back.
    // Values are copied because the state and the polygons change between passes.
    lRECT box;
    double rotation;
    bool outlineOuter;
    bool outlineHoles;
    std::int32_t pitch2;
    double diagonalPitch;
    std::int32_t phase1;
    std::int32_t phase2;
    std::int32_t layer;
    std::int32_t lowering;
};

class FillDriverTest : public ConvertBoardTest {
protected:
    FillDriverTest() {
        SetScanLineFill([this](FILL_STATE& seen, NESTED_POINT_POLYGON& polygon) {
            // Lets a test make the fill run out of memory from inside a pass.
            if (failWith) {
                throw std::bad_alloc();
            }
            // The fill engine reads the turn in force from the global rotation.
            EXPECT_EQ(GLOBAL_ROTATION.angle, seen.rotationDegrees);
            calls.push_back({polygon.points.Box(), seen.rotationDegrees, seen.outlineOuter,
                             seen.outlineHoles, seen.pitch2, seen.diagonalPitch, seen.phase1,
                             seen.phase2, seen.destinationLayer, seen.bottomLowering});
        });
        state.pitch1 = 40;
        state.pitch2 = 30;
    }
    // The replacement holds `this`, so it is taken out before the fixture goes.
    ~FillDriverTest() override { SetScanLineFill(nullptr); }

    static NestedPointPolygonPtr Rect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                      std::int32_t y1) {
        auto polygon = std::make_unique<NESTED_POINT_POLYGON>();
        polygon->points.SetPoints(std::vector<lPOINT>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        EXPECT_TRUE(polygon->points.Prepare(POINT_PREPARE::Between));
        return polygon;
    }

    // Adds one more rectangle each time. A test that fills again clears the list first, or the
    // polygon of the last run, possibly still turned, would be filled too.
    void Fill() {
        list.push_back(Rect(0, 0, 100, 50));
        FillPolygons(state, list, settings);
    }

    FILL_STATE state;
    FILL_SETTINGS settings;
    POINT_POLYGON_LIST list;
    std::vector<FILL_CALL> calls;
    bool failWith = false;
};

} // namespace

TEST_F(FillDriverTest, PlainStylesFillOnceAtTheirAngle) {
    state.style = 3;
    state.firstAngle = 30;
    Fill();
    ASSERT_EQ(calls.size(), 1u);
    // Style 3 takes no notice of the 30 degrees in firstAngle, which style 4 applies below.
    EXPECT_EQ(calls[0].rotation, 0);
    EXPECT_EQ(calls[0].box, (lRECT{0, 0, 100, 50}));
    EXPECT_FALSE(calls[0].outlineOuter || calls[0].outlineHoles);

    calls.clear();
    list.clear();
    state.style = 4;
    Fill();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rotation, -30);
    EXPECT_TRUE(calls[0].outlineOuter && calls[0].outlineHoles);
    // (100, 0) turned clockwise by 30 degrees goes below the axis.
    EXPECT_EQ(calls[0].box.miny, -50);
    // After the last pass the polygons stay turned, the transform does not.
    EXPECT_EQ(list[0]->points.Box().miny, -50);
    lPOINT p{100, 0};
    p.Transform();
    EXPECT_EQ(p, (lPOINT{100, 0}));
    EXPECT_EQ(GLOBAL_ROTATION.degrees, 0);
}

TEST_F(FillDriverTest, TheDiagonalVentFillsThreeTimes) {
    state.style = 2;
    settings.ventFlags = kVentOutlineOuter;
    Fill();
    ASSERT_EQ(calls.size(), 3u);
    // Width 100 mod twice the pitch, halved.
    EXPECT_EQ(calls[0].lowering, 20);
    EXPECT_EQ(calls[0].rotation, 0);
    EXPECT_EQ(calls[0].pitch2, 30);
    EXPECT_TRUE(calls[0].outlineOuter);
    EXPECT_FALSE(calls[0].outlineHoles);
    EXPECT_EQ(calls[1].rotation, 45);
    EXPECT_EQ(calls[2].rotation, -45);
    for (const FILL_CALL& call : {calls[1], calls[2]}) {
        // The turned passes are given diagonalPitch, 30 times the root of 2 or about 42.4, and see
        // pitch2 as 0. The check after the loop makes sure that the state's own 30 is back in
        // place.
        EXPECT_EQ(call.lowering, 0);
        EXPECT_EQ(call.pitch2, 0);
        EXPECT_DOUBLE_EQ(call.diagonalPitch, 30 * std::sqrt(2.0));
    }
    EXPECT_EQ(state.pitch2, 30);
}

TEST_F(FillDriverTest, SecondDirectionsFollowStyleAndFlags) {
    struct CASE {
        std::int32_t style;
        double secondAngle;
        bool singleDirection;
        std::size_t fills;
    };
    // Style 11 adds a second direction only for an angle other than 0 and without singleDirection;
    // style 6 has one in both cases listed; style 7 drops it when singleDirection is set.
    for (const CASE& c : std::vector<CASE>{{11, 0, false, 1},
                                           {11, 60, true, 1},
                                           {11, 60, false, 2},
                                           {6, 0, false, 2},
                                           {6, 60, true, 2},
                                           {7, 60, false, 2},
                                           {7, 60, true, 1}}) {
        calls.clear();
        list.clear();
        state.style = c.style;
        state.firstAngle = 10;
        state.secondAngle = c.secondAngle;
        state.singleDirection = c.singleDirection;
        Fill();
        ASSERT_EQ(calls.size(), c.fills) << c.style << " " << c.secondAngle;
        EXPECT_EQ(calls[0].rotation, -10);
        if (c.fills == 2) {
            // The second turn adds to the first: 10 and then 60 degrees give -70, and a second
            // angle of 0 leaves -10.
            EXPECT_EQ(calls[1].rotation, -10 - c.secondAngle);
            EXPECT_FALSE(calls[1].outlineOuter || calls[1].outlineHoles);
        }
    }
}

TEST_F(FillDriverTest, LayerPassesPhaseTheHatchAndStartUnturned) {
    // Layers 2 to 4 with a step of 50: p = 0, 25, 50.
    for (const std::int32_t style : {0, 1}) {
        calls.clear();
        list.clear();
        state.style = style;
        state.onePassPerLayer = true;
        state.firstLayer = 2;
        state.lastLayer = 4;
        state.destinationLayer = 2;
        settings.layerStep = 50;
        Fill();
        ASSERT_EQ(calls.size(), 3u);
        // Each phase is p modulo its pitch: for p = 50 that is 50 mod 40 = 10 and 50 mod 30 = 20,
        // while 25 is below both pitches.
        const std::vector<std::pair<std::int32_t, std::int32_t>> phases{{0, 0}, {25, 25}, {10, 20}};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(calls[i].layer, static_cast<std::int32_t>(2 + i));
            EXPECT_EQ(std::make_pair(calls[i].phase1, calls[i].phase2), phases[i]);
            EXPECT_FALSE(calls[i].outlineOuter || calls[i].outlineHoles);
        }
    }

    // A second direction of 0 degrees keeps the first turn in force, and the
    // next pass still starts from the unturned polygons.
    calls.clear();
    list.clear();
    state.style = 6;
    state.firstAngle = 30;
    state.secondAngle = 0;
    // Starting at layer 3 leaves layers 3 and 4 with two directions each: four calls, of which
    // calls[2] is the first direction on layer 4.
    state.destinationLayer = 3;
    Fill();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].box, calls[0].box);
    EXPECT_EQ(calls[2].rotation, -30);
}

TEST_F(FillDriverTest, IslandStylesFillTheIslandsInHoles) {
    state.style = 7;
    settings.outlinePolygons = true;
    auto outline = Rect(0, 0, 100, 100);
    auto hole = Rect(10, 10, 90, 90);
    hole->outline = 0;
    // An island is stored as a hole of a hole. It is attached before the hole is moved into the
    // outline, as `hole` is empty after the move.
    hole->holes.push_back(Rect(20, 20, 30, 30));
    outline->holes.push_back(std::move(hole));
    list.push_back(std::move(outline));
    FillPolygons(state, list, settings);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].box, (lRECT{20, 20, 30, 30}));
    EXPECT_TRUE(calls[0].outlineOuter);
}

TEST_F(FillDriverTest, RunningOutOfMemoryCommitsNothing) {
    Draw({0, 0}, {10, 0}, RoundDCode(10, 5));
    failWith = true;
    MergeBanks(kNewUnselectedBank, kUnselectedBank, false, true);
    // The exception does not reach the test: it ends as an error number, and the work bank is
    // emptied rather than merged, so neither bank holds anything in its entry 1.
    Fill();
    EXPECT_EQ(LastErrorNumber(), kErrInsufficientMemory);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].entries[1].first, nullptr);
    EXPECT_EQ(Board().banks[kUnselectedBank].entries[1].first, nullptr);
}

TEST_F(FillDriverTest, ACancelEndsTheRunAtItsGuard) {
    state.style = 4;
    state.firstAngle = 30;
    list.push_back(Rect(0, 0, 100, 50));
    RunWithLongJumpGuard(
        [this](int) {
            // The abort is pending before the fill starts, so no pass may run, although style 4 at
            // 30 degrees would otherwise fill once.
            RequestUserAbort();
            FillPolygons(state, list, settings);
        },
        false, 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(GLOBAL_ROTATION.degrees, 0);
}

TEST(ScanPolygon, CrossingsOfOneScanLine) {
    struct CASE {
        const char* name;
        std::vector<lPOINT> points;
        std::int32_t y;
        bool outlined;
        std::vector<std::int32_t> xs;
    };
    // In the rounding case the edge from (0, 0) to (3, 2) moves 1.5 by y = 1, rounded to 2, giving
    // x = 2. The edge between (-3, 2) and (0, 0) also moves 1.5 from its left end, rounded to 2,
    // giving -1; rounding the position -1.5 itself would give -2. In the plain step case the
    // sorted values pair up as 0 to 10 and 10 to 20, which together span the full width.
    const std::vector<CASE> cases{
        {"a vertex touching from above gives none",
         {{0, 10}, {10, 0}, {20, 10}, {10, 20}},
         0,
         false,
         {}},
        {"a vertex passed through gives one",
         {{10, 0}, {20, 10}, {10, 20}, {0, 10}},
         10,
         false,
         {0, 20}},
        {"outside the box, none", {{10, 0}, {20, 10}, {10, 20}, {0, 10}}, 21, false, {}},
        {"the step along an edge rounded half away from zero",
         {{0, 0}, {3, 2}, {0, 4}, {-3, 2}},
         1,
         false,
         {-1, 2}},
        {"a step: both ends of its level edge",
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}},
         10,
         false,
         {0, 10, 10, 20}},
        {"a step of an outlined polygon: the vertex passed through alone",
         {{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}, {0, 20}},
         10,
         true,
         {0, 10}},
        {"a level bottom side", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, false, {0, 10}},
    };
    for (const CASE& c : cases) {
        NESTED_POINT_POLYGON polygon;
        polygon.points.SetPoints(c.points);
        ASSERT_TRUE(polygon.points.Prepare(POINT_PREPARE::Between)) << c.name;
        FILL_STATE state;
        state.scanY = c.y;
        state.outlinesOn = c.outlined;
        state.outlineOuter = c.outlined;
        ScanPolygon(state, polygon);
        std::vector<std::int32_t> xs;
        for (const H_LIST& crossing : state.crossings) {
            EXPECT_EQ(crossing.kind, kCrossingPolygonEdge);
            xs.push_back(crossing.x);
        }
        // The order in which crossings are found is not part of what is tested.
        std::sort(xs.begin(), xs.end());
        EXPECT_EQ(xs, c.xs) << c.name;
    }
}

} // namespace kv
