/*
 * Runs CheckAcidTraps on small made-up copper areas and counts the markers it leaves in the job.
 * Outlines are flat lists of x and y words that become polygon records; Check chains them into one
 * outline set, runs the rule on the first area alone and reduces the job's markers to a count and
 * a category test. One test goes through holes and bays that should or should not count as traps,
 * the other through the smallest open trap size that a run accepts.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "checks/rules/acid_traps.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using VERTICES = std::vector<std::int32_t>;

lPOLY* TrapPoly(const VERTICES& words) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return poly;
}

VERTICES Square(std::int32_t x, std::int32_t y, std::int32_t side) {
    return {x, y, x + side, y, x + side, y + side, x, y + side};
}

// A 20000 square with a bay `width` wide and `depth` deep cut down from the
// middle of its top edge.
VERTICES WithBay(std::int32_t width, std::int32_t depth) {
    // The bay is centred on x 10000: WithBay(1500, 10000) gives left 9250, right 10750 and bottom
    // 10000. Adding the full width to left keeps the width exact when half of it is rounded.
    const std::int32_t left = 10000 - width / 2;
    const std::int32_t right = left + width;
    const std::int32_t bottom = 20000 - depth;
    return {0,     0,      20000, 0,      20000, 20000, right, 20000,
            right, bottom, left,  bottom, left,  20000, 0,     20000};
}

class AcidTrapsTest : public ReportingTest {
protected:
    AcidTrapsTest() { layers.Set(1, true); }

    struct TRAPS {
        std::size_t count = 0;
        bool allAcidTraps = true;
    };

    // The first area is checked; the others are the rest of the layer.
    TRAPS Check(const DFM_RULES& rules, const VERTICES& outline,
                const std::vector<VERTICES>& holes = {}, const std::vector<VERTICES>& others = {}) {
        ClearMarkerList(job.markers);
        lPOLYGROUP* area = NewPolyGroup(TrapPoly(outline));
        for (const VERTICES& hole : holes) {
            area->AddHole(TrapPoly(hole));
        }
        // Each further area goes in front of the chain, so the checked one ends up last and is
        // still reached through its own pointer.
        lPOLYGROUP* head = area;
        for (const VERTICES& other : others) {
            lPOLYGROUP* group = NewPolyGroup(TrapPoly(other));
            group->next = head;
            head = group;
        }
        DFM_RUN run(job, rules, layers);
        run.currentLayer = 1;
        run.layerOutlines = std::make_unique<GRP_QT>(head, true);
        ACID_TRAPS_PROGRESS progress;
        CheckAcidTraps(run, *area, progress);
        TRAPS traps;
        traps.count = job.markers.items.size();
        const auto& categories = DfmViolationsByCategory(job).categories;
        for (const auto& [category, found] : categories) {
            // The flag starts true and can only fall, so a run without markers passes the category
            // test as well.
            traps.allAcidTraps = traps.allAcidTraps && category == kDfmSpacing;
        }
        return traps;
    }

    // The cases are sized against these limits: a hole 1000 wide is below the closed size of 1500
    // and one of 3000 above it, while bays 1500 wide stay below the open size of 2000.
    static DFM_RULES Rules(bool open, bool closed, double aspect = 0.35) {
        DFM_RULES rules;
        rules.spacingOn = true;
        rules.withinArea = true;
        rules.openTraps = open;
        rules.closedTraps = closed;
        rules.openTrap = 2000;
        rules.closedTrap = 1500;
        rules.aspectRatio = aspect;
        return rules;
    }

    DisplayUnitsScope units_{kUnitsMil, 1000};
    Job job;
    // Refers to job, so it has to be declared after it and is destroyed before it.
    CurrentJobScope scope{job};
    SET_OF_SMALL_INTS layers;
};

TEST_F(AcidTrapsTest, TrapsFoundAndNot) {
    struct CASE {
        const char* name;
        DFM_RULES rules;
        VERTICES outline;
        std::vector<VERTICES> holes;
        std::vector<VERTICES> others;
        std::size_t traps;
    };
    const VERTICES plain = Square(0, 0, 20000);
    // The last case puts a strip 200 wide into a bay that is a trap by itself: the bay spans x
    // 9250 to 10750 and the strip 9900 to 10100, which leaves 650 free on each side.
    const CASE cases[] = {
        {"a hole within the closed trap size",
         Rules(false, true),
         plain,
         {Square(5000, 5000, 1000)},
         {},
         1},
        {"a long hole narrower than the closed trap size",
         Rules(false, true),
         plain,
         {{5000, 5000, 11000, 5000, 11000, 6000, 5000, 6000}},
         {},
         1},
        {"a hole larger than the closed trap size",
         Rules(false, true),
         plain,
         {Square(5000, 5000, 3000)},
         {},
         0},
        {"closed traps off: small holes dropped silently",
         Rules(true, false),
         plain,
         {Square(5000, 5000, 1000)},
         {},
         0},
        {"a narrow deep bay", Rules(true, false), WithBay(1500, 10000), {}, {}, 1},
        {"a narrow shallow bay is not elongated",
         Rules(true, false),
         WithBay(1500, 1200),
         {},
         {},
         0},
        {"a bay whose mouth is long against its sides",
         Rules(true, false, 1.0),
         WithBay(1500, 1500),
         {},
         {},
         0},
        {"the same bay, deeper", Rules(true, false, 1.0), WithBay(1500, 4000), {}, {}, 1},
        {"a bay another area reaches into",
         Rules(true, false),
         WithBay(1500, 10000),
         {},
         {{9900, 15000, 10100, 15000, 10100, 25000, 9900, 25000}},
         0},
    };
    for (const CASE& c : cases) {
        const TRAPS traps = Check(c.rules, c.outline, c.holes, c.others);
        EXPECT_EQ(traps.count, c.traps) << c.name;
        EXPECT_TRUE(traps.allAcidTraps) << c.name;
    }
}

TEST_F(AcidTrapsTest, AnOpenTrapSizeBelow50FailsTheRun) {
    DFM_RULES rules = Rules(true, false);
    rules.openTrap = 49;
    try {
        Check(rules, WithBay(1500, 10000));
        // Reached only when nothing was thrown; FAIL returns from the test, so the checks after
        // the catch are then skipped.
        FAIL() << "no failure";
    } catch (const QXT_EXC_BASE& failure) {
        EXPECT_TRUE(failure.GetText().starts_with(
            "Error: Open acid trap value is too small. Must be larger than "))
            << failure.GetText();
    }
    // Check empties the list first, so this shows that the run failed before it recorded a marker.
    EXPECT_TRUE(job.markers.items.empty());
    rules.openTrap = 50;
    EXPECT_NO_THROW(Check(rules, WithBay(1500, 10000)));
}

} // namespace

} // namespace kv
