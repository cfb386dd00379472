/*
 * Makes the polygon operations fail on purpose, by refusing one memory allocation or by damaging
 * the crossing tables, and checks that the operands are unchanged afterwards. The allocation sweep
 * repeats an attempt with the failure one allocation later until a run no longer meets it. An
 * attempt builds fresh operands, takes snapshots of their words, and then arms the failure around
 * the operation alone. The hooks are global to the process, so they are switched off again before
 * results are compared.
 */
#include "allocation_hooks.hpp"
#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/self_overlap_repair.hpp"
#include "poly_test_shapes.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace kv {

namespace {

// Flattens the whole chain, holes included, with -1 closing each polygon, so that words moving
// from one polygon to the next show up in the comparison.
std::vector<std::int32_t> Words(const lPOLYGROUP& g) {
    std::vector<std::int32_t> out;
    for (const lPOLY* p = g.polys; p != nullptr; p = p->next) {
        out.insert(out.end(), p->words, p->words + p->used);
        out.push_back(-1);
    }
    return out;
}

// One attempt with an allocation armed to fail.
class ARMED_RUN {
public:
    explicit ARMED_RUN(long n) : n_(n) {}
    // Runs the operation with the failure armed; true when it threw
    // std::bad_alloc. A failing nothrow allocation (a sort's buffer) may let
    // it finish.
    bool Threw(const std::function<void()>& operation) {
        // Armed last, so setting up the operands and wrapping the operation do not use up the
        // count.
        FailAllocationAfter(n_);
        bool threw = false;
        try {
            operation();
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        // Must come before the caller's checks, which allocate themselves. It also tells whether
        // the failure was met, which a finished operation alone would not show.
        hit_ = StopFailingAllocations();
        return threw;
    }
    // Differs from the result of Threw: a run can meet the failure and still finish, and the sweep
    // has to go on after it.
    bool Hit() const { return hit_; }

private:
    long n_;
    bool hit_ = false;
};

// Runs `attempt` with the n-th allocation failing, for n = 0, 1, ... until an
// attempt meets no failure.
void FailEachAllocation(const std::function<void(long, ARMED_RUN&)>& attempt) {
    // An operation with k allocations is run k + 1 times: n = 0 to k - 1 fail, and n = k meets
    // nothing and ends the loop. An attempt that does not call Threw ends it at once.
    for (long n = 0;; ++n) {
        ARMED_RUN run(n);
        attempt(n, run);
        if (!run.Hit()) {
            return;
        }
    }
}

} // namespace

TEST(PolyBooleanFailure, AllocationFailureLeavesOperandsAsTheyWere) {
    // Overlapping squares, and a diamond whose corner touches the square's side.
    const lPOINT diamond[4] = {{0, 0}, {1000, 500}, {0, 1000}, {-500, 500}};
    const std::vector<std::pair<lPOLYGROUP, lPOLYGROUP>> pairs = {
        {lPOLYGROUP(SquarePoly(0, 0, 1000)), lPOLYGROUP(SquarePoly(500, 500, 1000))},
        {lPOLYGROUP(lPOLY(diamond, 4)), lPOLYGROUP(SquarePoly(1000, 0, 1000))},
    };
    for (const auto& [ga, gb] : pairs) {
        FailEachAllocation([&](long n, ARMED_RUN& run) {
            // Built anew for each n, because a run that finishes may leave its operands changed.
            auto a = EdgeTreesOf(ga, 1);
            auto b = EdgeTreesOf(gb, 1);
            const auto wordsA = Words(*a->group);
            const auto wordsB = Words(*b->group);
            // The words are compared after a throw alone; a finished union may rightly have added
            // touch points.
            if (run.Threw([&] { BooleanUnionGroups(*a, *b); })) {
                EXPECT_EQ(Words(*a->group), wordsA) << "union, failure " << n;
                EXPECT_EQ(Words(*b->group), wordsB) << "union, failure " << n;
            }
        });
        FailEachAllocation([&](long n, ARMED_RUN& run) {
            auto a = EdgeTreesOf(ga, 1);
            auto b = EdgeTreesOf(gb, 0);
            const auto wordsA = Words(*a->group);
            SUBTRACT_STACK stack;
            // Takes the owning pointer a itself, not the trees behind it, so after a failure a
            // must still be set before its words can be read.
            if (run.Threw([&] { BooleanSubtractGroups(stack, a, *b); })) {
                // Leaves just this lambda when it fails; the sweep carries on with the next n.
                ASSERT_TRUE(a) << n;
                EXPECT_EQ(Words(*a->group), wordsA) << "difference, failure " << n;
                EXPECT_TRUE(stack.empty()) << n;
            }
        });
    }
    // The two diagonals cross at (500, 500), so the repair has real work to do.
    const lPOINT bowTie[4] = {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}};
    const lPOLY input(bowTie, 4);
    const std::vector<std::int32_t> before(input.words, input.words + input.used);
    FailEachAllocation([&](long n, ARMED_RUN& run) {
        POLY_LIST out;
        if (run.Threw([&] { RepairPolygonOp2(input, out); })) {
            EXPECT_TRUE(out.empty()) << n;
        }
        // Checked whether or not the run threw, since the input is const to the repair.
        EXPECT_EQ(std::vector<std::int32_t>(input.words, input.words + input.used), before) << n;
    });
}

TEST(PolyBooleanFailure, MissingTwinIsATypedErrorAndChangesNothing) {
    // Removes one entry from the second table, so its partner in the first is left alone. The
    // squares cross at (1000, 500) and (500, 1000), so there is an entry to erase.
    CrossingTablesSeam() = [](CROSSING_TABLES& tables) {
        tables.side[1].erase(tables.side[1].begin());
    };
    lPOLYGROUP a(SquarePoly(0, 0, 1000));
    const lPOLYGROUP b(SquarePoly(500, 500, 1000));
    const auto wordsA = Words(a);
    std::string text;
    try {
        UnionTwoGroups(a, b);
    } catch (const POLYGON_ENGINE_ERROR& e) {
        text = e.Text();
    }
    // The hook outlives this test, so it is cleared before the checks; otherwise later unions
    // would lose a crossing too.
    CrossingTablesSeam() = nullptr;
    EXPECT_EQ(text, "Polygon engine internal error: crossing without twin");
    EXPECT_EQ(Words(a), wordsA);
}

} // namespace kv
