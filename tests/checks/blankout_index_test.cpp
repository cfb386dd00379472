/*
 * Checks that a blankout index is built only for a list that is shown and not empty, and that
 * boxes and points touching a rectangle, edges included, count as masked.
 */
#include "board/layers/blankouts.hpp"
#include "checks/run/blankout_index.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace kv {

namespace {

TEST(BlankoutIndex, ProbesThatShareAPointWithARectangleAreMasked) {
    BLANKOUT_LIST blankouts;
    // The second rectangle is given with its corners swapped.
    blankouts.rects = {{0, 0, 100, 100}, {500, 500, 300, 300}, {-50, 900, -10, 950}};
    // The same rectangles give no index until the shown flag is set.
    EXPECT_EQ(BuildBlankoutIndex(blankouts), nullptr);
    blankouts.flags = kBlankoutsShown;
    const std::unique_ptr<BLANKOUT_INDEX> index = BuildBlankoutIndex(blankouts);
    ASSERT_NE(index, nullptr);

    // The swapped rectangle covers 300 to 500 on both axes. The probe {600, 100, 250, 450} is
    // itself swapped in x and still meets it, from 300 to 450 in y.
    const struct {
        lRECT box;
        bool masked;
    } boxes[] = {
        {{10, 10, 20, 20}, true},   {{100, 100, 200, 200}, true}, // corner touch
        {{101, 0, 200, 99}, false}, {{400, 400, 400, 400}, true},   {{600, 100, 250, 450}, true},
        {{-9, 0, -1, 800}, false},  {{-60, 950, -60, 1000}, false}, {{-60, 950, -50, 1000}, true},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(IsBoxMasked(index.get(), b.box), b.masked)
            << b.box.minx << " " << b.box.miny << " " << b.box.maxx << " " << b.box.maxy;
    }
    EXPECT_TRUE(IsPointMasked(index.get(), {100, 50}));
    EXPECT_FALSE(IsPointMasked(index.get(), {200, 200}));
    // A null index, as built from a hidden or empty list, masks nothing.
    EXPECT_FALSE(IsPointMasked(nullptr, {50, 50}));

    blankouts.rects.clear();
    EXPECT_EQ(BuildBlankoutIndex(blankouts), nullptr);
}

} // namespace

} // namespace kv
