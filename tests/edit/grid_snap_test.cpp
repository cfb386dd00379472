/*
 * Tests snapping to a grid at two levels: SnapPoint and SnapSegment on bare coordinates, and
 * SnapSelectionToGrid on a board. The grid is passed in as a function from a point to its nearest
 * grid point, mostly Nearest100, together with a tolerance. Place fills layer 1 with elements that
 * meet different rules; Flashes and Arcs read the banks back sorted, so results do not depend on
 * the order of records in the chains.
 */
#include "../board/command_board.hpp"
#include "edit/snap/grid_snap.hpp"
#include "geometry/arcs/arc.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kv {

namespace {

// A grid of 100 units.
lPOINT Nearest100(lPOINT p) {
    // lround takes halves away from zero, so 50 goes to 100 and -50 to -100; 130 goes to 100 and
    // 260 to 300.
    const auto round = [](std::int32_t v) {
        return static_cast<std::int32_t>(std::lround(v / 100.0) * 100);
    };
    return {round(p.x), round(p.y)};
}

// Takes absolute ends and stores them relative to the centre, the form that MakeAbsolute later
// undoes. The quadrant mask starts at 0 and is computed last, once the ends are set.
lARC ArcThrough(lPOINT centre, lPOINT start, lPOINT end, std::int32_t radius) {
    lARC arc{start - centre, end - centre, centre, radius, 0};
    arc.ComputeQuadrantMask();
    return arc;
}

class GridSnapTest : public CommandBoardTest {
protected:
    static void Flash(lPOINT at, std::uint32_t bank, std::uint32_t dcode) {
        Pad({bank, 1, 1}, at, dcode);
    }
    void Draw(lPOINT a, lPOINT b) {
        OpenRegion({kSelectedBank, 1, 1}, kStraight, d10);
        AddStraightElement({a, b});
    }
    void Arc(const lARC& arc) {
        OpenRegion({kSelectedBank, 1, 1}, kArc, d10);
        AddArcElement(arc);
    }
    void Place() {
        Flash({130, 260}, kSelectedBank, d10);
        Flash({200, 200}, kSelectedBank, d10);
        Flash({530, 530}, kUnselectedBank, d10);
        Draw({1010, 0}, {1990, 20});
        // The ends (90, 10) and (110, 10) both go to (100, 0), so this arc collapses and is
        // deleted, yet it counts among the five snapped elements.
        Arc(ArcThrough({100, -30}, {90, 10}, {110, 10}, 41));
        Arc(ArcThrough({2053, -50}, {2003, 0}, {2103, 0}, 71));
        Arc(lARC::SetCircle({3030, 0}, 50));
        RecountBankTopLayers(BankBit(kUnselectedBank) | BankBit(kSelectedBank));
        SetLayerFlags(1, kLayerVisible, 0);
    }
    static std::vector<lPOINT> Flashes(std::uint32_t bank) {
        std::vector<lPOINT> points;
        ForEachRecord(bank, kFlash, [&points](const ELEMENT_RECORD& r) {
            points.push_back(static_cast<const FLASH_RECORD&>(r).point);
        });
        std::sort(points.begin(), points.end(),
                  [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return points;
    }
    // The selected arcs with absolute ends, by centre.
    static std::vector<lARC> Arcs() {
        std::vector<lARC> arcs;
        ForEachRecord(kSelectedBank, kArc, [&arcs](const ELEMENT_RECORD& r) {
            arcs.push_back(static_cast<const ARC_RECORD&>(r).arc);
            arcs.back().MakeAbsolute();
        });
        std::sort(arcs.begin(), arcs.end(),
                  [](const lARC& a, const lARC& b) { return a.centre.x < b.centre.x; });
        return arcs;
    }
    // Filters by the region's kind, since callers cast the records to the type of that kind; a
    // region of another kind starts the inner loop at null and is skipped.
    static void ForEachRecord(std::uint32_t bank, std::uint8_t kind,
                              const std::function<void(const ELEMENT_RECORD&)>& fn) {
        for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kind ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    fn(*r);
                }
            }
        }
    }
};

TEST_F(GridSnapTest, PointsSnapWithinTheToleranceAndSegmentsKeepTheirShape) {
    struct Case {
        const char* name;
        std::int32_t tolerance;
        lPOINT a;
        lPOINT b;
        bool changed;
        lPOINT snappedA;
        lPOINT snappedB;
    };
    // A tolerance of 0 means no limit. Otherwise it bounds each axis on its own, limit included:
    // (130, 260) moves by 30 and 40, so 40 lets it through although the distance is 50, and 39
    // holds it back.
    const Case cases[] = {
        {"no limit", 0, {130, 260}, {1000, 1000}, true, {100, 300}, {1000, 1000}},
        {"within the limit", 40, {130, 260}, {1000, 1000}, true, {100, 300}, {1000, 1000}},
        {"past the limit on one axis",
         39,
         {130, 260},
         {1000, 1000},
         false,
         {130, 260},
         {1000, 1000}},
        {"both ends onto one point: the start takes it",
         0,
         {110, 110},
         {140, 140},
         true,
         {100, 100},
         {140, 140}},
        {"the end onto the start: left alone",
         0,
         {100, 100},
         {140, 140},
         false,
         {100, 100},
         {140, 140}},
        {"on the grid already", 0, {100, 100}, {300, 300}, false, {100, 100}, {300, 300}},
    };
    for (const Case& c : cases) {
        lPOINT a = c.a;
        lPOINT b = c.b;
        EXPECT_EQ(SnapSegment({Nearest100, c.tolerance}, a, b), c.changed) << c.name;
        EXPECT_EQ(a, c.snappedA) << c.name;
        EXPECT_EQ(b, c.snappedB) << c.name;
    }
    lPOINT outside{0, 0};
    // A grid point this far out is refused, and the point keeps its value.
    EXPECT_FALSE(SnapPoint({[](lPOINT) { return lPOINT{2000000000, 0}; }, 0}, outside));
    EXPECT_EQ(outside, (lPOINT{0, 0}));
}

// The selection snapped in one undo step: a flash, a draw, an arc whose ends
// meet (gone), an arc that keeps its shape, a full circle that moves whole;
// the unselected flash and the one on the grid are not counted, and only the
// snapped elements stay selected.
TEST_F(GridSnapTest, TheSelectionSnapsInOneUndoStepAndBecomesTheSelection) {
    Place();
    const std::vector<std::string> before = DumpBoard();

    ASSERT_TRUE(SnapSelectionToGrid({Nearest100, 0}, "100"));
    EXPECT_EQ(platform.StatusText(), "5 elements snapped to grid=100");
    EXPECT_EQ(Flashes(kSelectedBank), (std::vector<lPOINT>{{100, 300}}));
    // (200, 200) was selected but already on the grid, so it ends up in the unselected bank.
    EXPECT_EQ(Flashes(kUnselectedBank), (std::vector<lPOINT>{{200, 200}, {530, 530}}));
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1), (std::vector<std::string>{"1000,0 2000,0"}));
    const std::vector<lARC> arcs = Arcs();
    ASSERT_EQ(arcs.size(), 2U);
    EXPECT_EQ(arcs[0].start, (lPOINT{2000, 0}));
    EXPECT_EQ(arcs[0].end, (lPOINT{2100, 0}));
    // The ends go from 2003 to 2000 and from 2103 to 2100, so the chord keeps its length of 100
    // and the centre follows from 2053 to about 2050; 2 units are left for rounding.
    EXPECT_LE(std::abs(arcs[0].centre.x - 2050) + std::abs(arcs[0].centre.y + 50), 2);
    // The circle moves by 20, as a rim point at 3080 goes to 3100; snapping the centre itself
    // would have given 3000.
    EXPECT_EQ(arcs[1].centre, (lPOINT{3050, 0}));
    EXPECT_EQ(arcs[1].radius, 50);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

// A walk that fails or is cancelled at any point takes its step back: no
// element is left moved or lost.
TEST_F(GridSnapTest, AFailedSnapLeavesTheBoardAsItWas) {
    ExpectFailuresLeaveBoard([this] { Place(); },
                             [] {
                                 SnapSelectionToGrid({Nearest100, 0}, "100");
                             });
}

} // namespace

} // namespace kv
