#include "allocation_hooks.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/interacting_clusters.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/strip_partition.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/records/polygon_text.hpp"
#include "poly_test_shapes.hpp"
#include "progress_texts.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

std::vector<std::vector<std::int32_t>> Contents(const lPOLYGROUP* head) {
    std::vector<std::vector<std::int32_t>> out;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        for (const lPOLY* p = g->polys; p != nullptr; p = p->next) {
            out.push_back(WordsOf(*p));
        }
        out.emplace_back();
    }
    return out;
}

struct UNION_CASE {
    std::string name;
    std::vector<std::vector<std::int32_t>> boxes;
    std::int32_t groups;
    double area;
};

TEST(ListUnion, SweepMergesWhatMeetsAndKeepsWhatOnlyTouches) {
    const std::vector<UNION_CASE> cases = {
        {"empty", {}, 0, 0},
        {"one", {{0, 0, 10, 10}}, 1, 100},
        {"five overlapping in a row",
         {{0, 0, 20, 20}, {10, 0, 30, 20}, {20, 0, 40, 20}, {30, 0, 50, 20}, {40, 0, 60, 20}},
         1,
         1200},
        {"five in a column sweep along x",
         {{0, 40, 20, 60}, {0, 0, 20, 20}, {0, 10, 20, 30}, {0, 30, 20, 50}, {0, 20, 20, 40}},
         1,
         1200},
        {"sharing part of an edge", {{0, 0, 10, 10}, {10, 5, 20, 25}}, 1, 300},
        {"touching at a corner", {{0, 0, 10, 10}, {10, 10, 20, 20}}, 2, 200},
        {"apart", {{0, 0, 10, 10}, {30, 0, 40, 10}, {0, 30, 10, 40}}, 3, 300},
        // The long bar comes last in the sweep order, yet joins the first two.
        {"joined by a later group", {{0, 0, 10, 10}, {40, 0, 50, 10}, {5, 5, 45, 8}}, 1, 290},
        {"inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1, 10000},
    };
    for (const UNION_CASE& c : cases) {
        for (const bool partition : {false, true}) {
            GroupListPtr list = BoxGroupList(c.boxes);
            EXPECT_EQ(UnionPolygonList(list, partition), c.groups) << c.name;
            EXPECT_EQ(CountPolyGroups(list.get()), c.groups) << c.name;
            EXPECT_DOUBLE_EQ(PolyGroupListArea(list.get()), c.area) << c.name;
        }
    }
}

TEST(ListUnion, DegenerateGroupsAreDroppedBeforeCounting) {
    GroupListPtr list = BoxGroupList({{0, 0, 10, 10}});
    auto* empty = new lPOLYGROUP();
    empty->next = list.release();
    list.reset(empty);
    EXPECT_EQ(UnionPolygonList(list, true), 1);
    EXPECT_EQ(CountPolyGroups(list.get()), 1);
}

TEST(ListUnion, HoleSurvivesAMergeOfItsOutline) {
    lPOLYGROUP* frame = new lPOLYGROUP(BoxPoly(0, 0, 100, 100));
    frame->AddHole(new lPOLY(BoxPoly(40, 40, 60, 60)));
    GroupListPtr list = BoxGroupList({{90, 0, 150, 20}});
    frame->next = list.release();
    list.reset(frame);
    EXPECT_EQ(UnionPolygonList(list, false), 1);
    EXPECT_DOUBLE_EQ(PolyGroupListArea(list.get()), 10000 - 400 + 50 * 20);
    ASSERT_NE(list->polys->next, nullptr);
    EXPECT_EQ(list->polys->next->next, nullptr);
}

// Each allocation of the union fails in turn (past the first few hundred,
// every so many); the sanitizer build reports any group left behind. The
// engine absorbs some failures itself.
void ExpectListKeptOnAllocationFailure(const std::vector<std::vector<std::int32_t>>& boxes,
                                       bool partition, std::int32_t groups) {
    bool failed = true;
    for (long n = 0; failed; n += 1 + n / 256) {
        GroupListPtr list = BoxGroupList(boxes);
        const auto before = Contents(list.get());
        bool threw = false;
        FailAllocationAfter(n);
        try {
            UnionPolygonList(list, partition);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        failed = StopFailingAllocations();
        if (threw) {
            ASSERT_EQ(Contents(list.get()), before) << n;
        } else {
            EXPECT_EQ(CountPolyGroups(list.get()), groups) << n;
        }
    }
}

TEST(ListUnion, FailingAtEachAllocationLeavesTheListAsItWas) {
    ExpectListKeptOnAllocationFailure(
        {{0, 0, 20, 20}, {10, 0, 30, 20}, {100, 0, 120, 20}, {25, 5, 105, 10}}, false, 1);
    ExpectListKeptOnAllocationFailure({{0, 0, 200, 200},
                                       {100, 0, 300, 200},
                                       {0, 150, 200, 900},
                                       {1000, 0, 1200, 200},
                                       {250, 50, 1050, 100},
                                       {0, 2000, 100, 2100},
                                       {50, 2050, 150, 2150}},
                                      true, 2);
}

// Squares of side `side` on a grid of `pitch`, `columns` wide and `rows` high.
GroupListPtr SquareGrid(std::int32_t columns, std::int32_t rows, std::int32_t pitch,
                        std::int32_t side) {
    std::vector<std::vector<std::int32_t>> boxes;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            boxes.push_back({c * pitch, r * pitch, c * pitch + side, r * pitch + side});
        }
    }
    return BoxGroupList(boxes);
}

// Only the partitioned pass reports progress; it starts at six groups.
TEST(ListUnion, SixGroupsArePartitionedAndProgressStaysWithinOneTo99) {
    for (const std::int32_t n : {5, 6, 400}) {
        RecordedProgressTexts().clear();
        PROGRESS_REPORTER reporter(RecordProgressText);
        GroupListPtr list = SquareGrid(n == 400 ? 20 : n, n == 400 ? 20 : 1, 1000, 1200);
        UnionPolygonList(list, true);
        if (n == 5) {
            EXPECT_TRUE(RecordedProgressTexts().empty());
            continue;
        }
        ASSERT_FALSE(RecordedProgressTexts().empty()) << n;
        int last = 0;
        for (const std::string& text : RecordedProgressTexts()) {
            ASSERT_EQ(text.back(), '%') << text;
            const int p = std::stoi(text);
            EXPECT_GE(p, 1) << text;
            EXPECT_LE(p, 99) << text;
            EXPECT_GT(p, last) << text;
            last = p;
        }
    }
}

struct PARTITION_CASE {
    std::string name;
    GroupListPtr (*make)();
    std::int32_t groups;
    double area;
    std::int32_t holes;
};

// A tall frame with a row of holes, among a field of small squares that
// makes the partition cut the plane into several strips; the frame crosses
// every strip border.
GroupListPtr FrameAmongSquares() {
    GroupListPtr list = SquareGrid(10, 40, 500, 300);
    auto* frame = new lPOLYGROUP(BoxPoly(6000, 0, 9000, 20000));
    for (std::int32_t y = 1000; y < 19000; y += 1500) {
        frame->AddHole(new lPOLY(BoxPoly(7000, y, 8000, y + 700)));
    }
    frame->next = list.release();
    list.reset(frame);
    return list;
}

// Three units wide: every band piece is a sliver the cut drops, so the
// band split reports failure and the bar is filed whole.
GroupListPtr ThinBarAmongSquares() {
    GroupListPtr list = SquareGrid(10, 40, 500, 300);
    auto* bar = new lPOLYGROUP(BoxPoly(6000, 0, 6003, 20000));
    bar->next = list.release();
    list.reset(bar);
    return list;
}

// A block with a row of holes and a three-unit finger, whose band pieces
// are slivers, so the block is filed whole; beside it squares that fill one
// hole, bite into another and sit as an island in a third. The holes no
// square comes near must come through the merges unchanged.
GroupListPtr FingeredBlockWithHoles() {
    GroupListPtr list = SquareGrid(10, 40, 500, 300);
    auto* block = new lPOLYGROUP(PointPoly({{6000, 0},
                                            {9503, 0},
                                            {9503, 20000},
                                            {9500, 20000},
                                            {9500, 100},
                                            {9000, 100},
                                            {9000, 20000},
                                            {6000, 20000}}));
    for (std::int32_t y = 1000; y < 19000; y += 1500) {
        block->AddHole(new lPOLY(BoxPoly(7000, y, 8000, y + 700)));
    }
    GroupListPtr near = BoxGroupList(
        {{6900, 3900, 8100, 4800}, {7500, 7000, 8500, 7300}, {7200, 10200, 7800, 10500}});
    LinkChainInFront(list, std::move(near));
    LinkChainInFront(list, GroupListPtr(block));
    return list;
}

// The fingered block with holes, one hole covered by a box whose edges keep
// clear of it, and an L whose box spans another hole while its edges pass
// well away: the covering box must fill its hole, the L leaves its hole be.
GroupListPtr FingeredBlockWithCoverAndSprawl() {
    GroupListPtr list = FingeredBlockWithHoles();
    LinkChainInFront(list, BoxGroupList({{6900, 12900, 8100, 13800}}));
    LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(PointPoly({{5500, 15900},
                                                                  {5600, 15900},
                                                                  {5600, 16800},
                                                                  {8900, 16800},
                                                                  {8900, 16850},
                                                                  {5500, 16850}}))));
    return list;
}

// Overlapping squares in a tall column: every merge crosses strip borders.
GroupListPtr OverlappingColumn() {
    return SquareGrid(1, 60, 300, 400);
}

// The fingered block with two rings across the edges of two of its holes,
// each ring's own hole well inside the block's hole: the rings fill part of
// those holes and their holes stay holes of the union.
GroupListPtr FingeredBlockWithRingsInHoles() {
    GroupListPtr list = FingeredBlockWithHoles();
    for (const std::int32_t y : {1000, 2500}) {
        auto* ring = new lPOLYGROUP(BoxPoly(7100, y - 100, 7900, y + 300));
        ring->AddHole(new lPOLY(BoxPoly(7300, y + 100, 7700, y + 250)));
        LinkChainInFront(list, GroupListPtr(ring));
    }
    return list;
}

TEST(ListUnion, PartitionKeepsGroupsWholeAcrossStripBorders) {
    const std::vector<PARTITION_CASE> cases = {
        {"frame with holes", FrameAmongSquares, 401, 400 * 90000.0 + 3000.0 * 20000 - 12 * 700000.0,
         12},
        {"thin bar", ThinBarAmongSquares, 401, 400 * 90000.0 + 3.0 * 20000, 0},
        {"overlapping column", OverlappingColumn, 1, 400.0 * (59 * 300 + 400), 0},
        {"block filed whole with holes", FingeredBlockWithHoles, 402,
         400 * 90000.0 + 60110000.0 - 12 * 700000.0 + 700000.0 + 150000.0 + 180000.0, 11},
        {"block with a covered hole and a sprawling neighbour", FingeredBlockWithCoverAndSprawl,
         402,
         400 * 90000.0 + 60110000.0 - 12 * 700000.0 + 2 * 700000.0 + 150000.0 + 180000.0 + 115000.0,
         10},
        {"block filed whole with rings in its holes", FingeredBlockWithRingsInHoles, 402,
         400 * 90000.0 + 60110000.0 - 12 * 700000.0 + 700000.0 + 150000.0 + 180000.0 + 2 * 180000.0,
         13},
    };
    for (const PARTITION_CASE& c : cases) {
        GroupListPtr list = c.make();
        EXPECT_EQ(UnionPolygonList(list, true), c.groups) << c.name;
        EXPECT_NEAR(PolyGroupListArea(list.get()), c.area, 1.0) << c.name;
        EXPECT_EQ(HoleCountOf(list.get()), c.holes) << c.name;
        // The partitioned pass itself, which takes over where the one pass
        // fails.
        const GroupListPtr parted = PartitionedUnion(c.make().get());
        EXPECT_EQ(CountPolyGroups(parted.get()), c.groups) << c.name;
        EXPECT_NEAR(PolyGroupListArea(parted.get()), c.area, 1.0) << c.name;
        EXPECT_EQ(HoleCountOf(parted.get()), c.holes) << c.name;
    }
}

struct PAIR_CASE {
    std::string name;
    std::vector<std::int32_t> box;
    UNION_KIND kind;
    double area;
};

// A square frame with a square hole, against boxes whose boundaries miss
// the frame's (which the pair union answers from the trees) and one that
// covers the hole, which only the union answers.
TEST(ListUnion, PairUnionOfGroupsWhoseBoundariesMissOrHoldEachOther) {
    lPOLYGROUP frame(BoxPoly(0, 0, 1000, 1000));
    frame.AddHole(new lPOLY(BoxPoly(400, 400, 600, 600)));
    const double frameArea = 1000.0 * 1000 - 200.0 * 200;
    const std::vector<PAIR_CASE> cases = {
        {"apart", {2000, 0, 2100, 100}, UNION_KIND::NoMerge, frameArea},
        {"island in the hole", {450, 450, 550, 550}, UNION_KIND::NoMerge, frameArea},
        {"inside the copper", {100, 100, 200, 200}, UNION_KIND::OperandA, frameArea},
        {"around the frame", {-10, -10, 1010, 1010}, UNION_KIND::OperandB, 1020.0 * 1020},
        {"over the hole", {300, 300, 700, 700}, UNION_KIND::NewGroup, 1000.0 * 1000},
    };
    for (const PAIR_CASE& c : cases) {
        for (const bool frameFirst : {true, false}) {
            GROUP_EDGE_TREES a(frame);
            GROUP_EDGE_TREES b(lPOLYGROUP(BoxPoly(c.box[0], c.box[1], c.box[2], c.box[3])));
            GROUP_EDGE_TREES& first = frameFirst ? a : b;
            GROUP_EDGE_TREES& second = frameFirst ? b : a;
            const UNION_RESULT united = UniteOrContain(first, second);
            UNION_KIND expected = c.kind;
            if (!frameFirst && expected == UNION_KIND::OperandA) {
                expected = UNION_KIND::OperandB;
            } else if (!frameFirst && expected == UNION_KIND::OperandB) {
                expected = UNION_KIND::OperandA;
            }
            ASSERT_EQ(united.kind, expected) << c.name << (frameFirst ? "" : " (turned)");
            if (expected == UNION_KIND::NewGroup) {
                EXPECT_NEAR(PolyGroupArea(united.group->group), c.area, 1.0) << c.name;
                EXPECT_EQ(united.group->group->polys->next, nullptr) << c.name;
            } else if (expected != UNION_KIND::NoMerge) {
                const GROUP_EDGE_TREES& holder = expected == UNION_KIND::OperandA ? first : second;
                EXPECT_NEAR(PolyGroupArea(holder.group), c.area, 1.0) << c.name;
            }
        }
    }
}

// A cap cut off a round pad at a strip border, inside the rectangle cut at
// the same border, with a unit-long arc left by the cut along the
// rectangle's side: the Boolean union finds no outline here, but the
// rectangle holds the cap.
TEST(ListUnion, PairTheEngineCannotUniteGivesTheOperandThatHoldsTheOther) {
    const lPOLYGROUP rectangle(
        WordPoly({-1291085, 3188540, -1268415, 3188540, -1268415, 3257851, -1291085, 3257851}));
    const lPOLYGROUP cap(
        WordPoly({-1287112, 3257851, -1291085, 3257851, M, -1289100, 3265600, 8000, 3, -1291085,
                  3257850, M, -1289100, 3265600, 8000, 3, -1289100, 3257600}));
    GROUP_EDGE_TREES a(rectangle);
    GROUP_EDGE_TREES b(cap);
    EXPECT_EQ(UniteOrContain(a, b).kind, UNION_KIND::OperandA);
    EXPECT_EQ(UniteOrContain(b, a).kind, UNION_KIND::OperandB);
}

// A round-ended trace piece and a rectangle piece sharing three stretches
// of boundary, with unit steps where the cuts rounded, neither holding the
// other: the union of their cleaned copies
// stands in, within the clean-up's reach of the exact area.
TEST(ListUnion, PairTheEngineCannotUniteIsUnitedFromCleanedCopies) {
    const lPOLYGROUP trace(WordPoly(
        {-565999, 70000,   -565999, 86366, M,       -584300, 83600,   8000,    3,       -581959,
         91250,   M,       -584300, 83600, 8000,    3,       -584300, 91600,   -588673, 90299,
         M,       -584300, 83600,   8000,  3,       -588673, 76901,   -586641, 75950,   M,
         -566000, 78000,   8000,    3,     -568341, 70350,   -566000, 70000}));
    const lPOLYGROUP box(WordPoly({-565999, 70000, -565999, 86000, -566000, 86000, -588673, 86000,
                                   -588673, 70000, -566000, 70000}));
    GROUP_EDGE_TREES a(trace);
    GROUP_EDGE_TREES b(box);
    const UNION_RESULT united = UniteOrContain(a, b);
    ASSERT_EQ(united.kind, UNION_KIND::NewGroup);
    const GroupListPtr shared = IntersectGroups(trace, box);
    const double exact =
        PolyGroupArea(&trace) + PolyGroupArea(&box) - PolyGroupListArea(shared.get());
    EXPECT_NEAR(PolyGroupArea(united.group->group), exact,
                12.0 * (PolyGroupPerimeter(&trace) + PolyGroupPerimeter(&box)));
}

// Operands a few units across that share a diagonal and overlap in a sliver:
// the engine's tolerances of a unit or two once left no outline here, or,
// turned a quarter, a wrong one. The box is 7 by 49 (343), the triangle
// 171.5, and they share 12.25.
TEST(ListUnion, TinyPairSharingADiagonalUnites) {
    const lPOLYGROUP box(
        PointPoly({{1078206, -93540}, {1078199, -93540}, {1078199, -93589}, {1078206, -93589}}));
    const lPOLYGROUP triangle(PointPoly({{1078241, -93533}, {1078192, -93582}, {1078234, -93547}}));
    for (int turns = 0; turns < 4; ++turns) {
        lPOLYGROUP turnedBox(box);
        lPOLYGROUP turnedTriangle(triangle);
        RotatePolyGroupQuarterTurns(turnedBox, turns);
        RotatePolyGroupQuarterTurns(turnedTriangle, turns);
        for (const bool swap : {false, true}) {
            GROUP_EDGE_TREES a(swap ? turnedTriangle : turnedBox);
            GROUP_EDGE_TREES b(swap ? turnedBox : turnedTriangle);
            const UNION_RESULT united = UniteOrContain(a, b);
            ASSERT_EQ(united.kind, UNION_KIND::NewGroup) << turns << swap;
            EXPECT_NEAR(PolyGroupArea(united.group->group), 343 + 171.5 - 12.25, 4.0)
                << turns << swap;
        }
    }
    // Beside a block of overlapping squares 6,200 a side: the list unites.
    for (const bool partition : {false, true}) {
        GroupListPtr list = SquareGrid(6, 6, 1000, 1200);
        TranslatePolyGroupList(list.get(), {1078000, -100000});
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(box)));
        LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(triangle)));
        ASSERT_EQ(UnionPolygonList(list, partition), 2) << partition;
        EXPECT_NEAR(PolyGroupListArea(list.get()), 6200.0 * 6200 + 502.25, 4.0) << partition;
    }
}

// A pad piece inside a track piece, read from a poured inner layer cut at a
// column border: the pad's long diagonal runs along the track's at one unit
// in 18,000 and ends inside the track. The engine once traced the pad's
// outline alone as the union and lost the track.
TEST(ListUnion, PairWithEdgesAtAHairsAngleKeepsTheLargerOperand) {
    const lPOLYGROUP track(PolygonFromText(
        "(-4115829 387294)(-4106170 387294)(-4089032 404432)M(-4088490 405243)(-4088300 406200)"
        "M(-4089032 407968)(-4090800 408700)M(-4091757 408510)(-4092568 407968)(-4111001 389536)"
        "(-4121215 399750)(-4121215 392680)(-4115829 387294)"));
    const lPOLYGROUP pad(PolygonFromText(
        "(-4113242 387294)(-4106170 387294)(-4089032 404432)M(-4088490 405243)(-4088300 406200)"
        "M(-4089032 407968)(-4090800 408700)M(-4091757 408510)(-4092568 407968)(-4113242 387294)"));
    const double trackArea = PolyGroupArea(&track);
    for (const bool swap : {false, true}) {
        GROUP_EDGE_TREES a(swap ? pad : track);
        GROUP_EDGE_TREES b(swap ? track : pad);
        const UNION_RESULT united = UniteOrContain(a, b);
        EXPECT_EQ(united.kind, swap ? UNION_KIND::OperandB : UNION_KIND::OperandA) << swap;
    }
    GroupListPtr list(new lPOLYGROUP(track));
    LinkChainInFront(list, GroupListPtr(new lPOLYGROUP(pad)));
    ASSERT_EQ(UnionPolygonList(list, false), 1);
    EXPECT_NEAR(PolyGroupArea(list.get()), trackArea, 1e-6 * trackArea);
}

// Pieces of a copper layer cut at a column border (turned a quarter): a
// block whose top edge lies on the border and meets the next edge at 11
// degrees, arc traces and triangles. Every union cleaned the block's sharp
// corner a little further down its leg, until the top edge sagged 13 units
// below the border and the strip merge closed the dent into a hole.
TEST(ListUnion, PiecesAlongACutLineKeepTheLineCovered) {
    const std::vector<std::vector<std::int32_t>> pieces = {
        {-284220,  15952608, -236216,  15952608, -236216,  16014077, -272663,
         16014077, -271443,  16013830, -267141,  16010890, -264321,  16006508,
         -263424,  16001738, -263424,  15966304, -264458,  15961198, -267398,
         15956895, -271779,  15954076, -276550,  15953178, -284220,  15953178},
        {-236216, 16014077, -251390, 16014077, -236216, 15998902},
        {-258889, 15952608, -236216, 15952608, -236216, 15975281},
        {-271612, 16014077, -284220, 16014077, -284220, 16009864, M, -276550, 16014864, 5000, 3,
         -276550, 16009864},
        {-266449,  16014077, M,        -276550,  16014865, 5000,     3,       -281488,
         16014077, -277542,  16009964, M,        -271443,  16013830, 5000,    3,
         -272435,  16008929, M,        -271443,  16013830, 5000,     3,       -271443,
         16008830, M,        -271443,  16013830, 5000,     3,        -266443, 16013830},
        {M,        -263423,  16001738, 5000,     3,        -268337,  16000814, M,
         -263424,  16001738, 5000,     3,        -263423,  15996738, M,        -263424,
         16001738, 5000,     3,        -258424,  16001738, -258510,  16002662, M,
         -264321,  16006508, 5000,     3,        -259407,  16007432, M,        -264320,
         16006508, 5000,     3,        -264321,  16011508, M,        -264320,  16006508,
         5000,     3,        -269320,  16006508, -269234,  16005584},
        {M,       -263424,  15966304, 5000, 3,       -268424,  15966304, M,
         -263424, 15966304, 5000,     3,    -263424, 15961304, -258424,  15966304,
         M,       -263424,  16001738, 5000, 3,       -258424,  16001738, M,
         -263424, 16001738, 5000,     3,    -263424, 16006738, -268424,  16001738},
        {-276558,  15952608, -264819,  15952608, M,        -267398, 15956895, 5000,    3,
         -264692,  15952690, M,        -267398,  15956894, 5000,    3,        -262398, 15956895,
         M,        -267398,  15956894, 5000,     3,        -267398, 15961894, -270103, 15961099,
         M,        -271778,  15954075, 5000,     3,        -274484, 15958280, M,       -271778,
         15954076, 5000,     3,        -276778,  15954075},
    };
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        GroupListPtr list;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            LinkChainInFront(list, WordGroup(pieces[(first + i) % pieces.size()]));
        }
        ASSERT_EQ(UnionPolygonList(list, false), 1) << first;
        EXPECT_EQ(HoleCountOf(list.get()), 0) << first;
        for (const std::int32_t x : {-270000, -263000, -257000, -252000, -240000}) {
            EXPECT_TRUE(PolyGroupListContainsPoint(list.get(), {x, 16014073})) << first << ' ' << x;
        }
    }
}

// Groups whose boxes meet, directly or through others, are handed on as
// one united cluster; clusters come in the order of their first group.
TEST(InteractingClusters, GroupsWhoseBoxesMeetAreUnitedClusterByCluster) {
    constexpr std::int32_t k = 1000;
    GroupListPtr list = BoxGroupList({{0, 0, 10 * k, 10 * k},
                                      {100 * k, 0, 110 * k, 10 * k},
                                      {5 * k, 5 * k, 15 * k, 15 * k},
                                      {14 * k, 14 * k, 30 * k, 20 * k},
                                      {200 * k, 200 * k, 210 * k, 212 * k}});
    std::vector<std::pair<int, double>> clusters;
    ForEachInteractingCluster(std::move(list), [&clusters](const lPOLYGROUP* cluster) {
        int groups = 0;
        for (const lPOLYGROUP* g = cluster; g != nullptr; g = g->next) {
            ++groups;
        }
        clusters.emplace_back(groups, std::abs(SignedAreaOfList(cluster)) / (k * k));
    });
    EXPECT_EQ(clusters, (std::vector<std::pair<int, double>>{{1, 270}, {1, 100}, {1, 120}}));
}

} // namespace
} // namespace kv
