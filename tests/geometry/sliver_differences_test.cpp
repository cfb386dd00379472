/*
 * Checks the search for a point well inside a narrow shape, and the comparison of two group lists
 * that forgives differences thinner than a given width.
 */
#include "geometry/polygon/sliver_differences.hpp"
#include "poly_test_shapes.hpp"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(SliverDifferences, InscribedPointOfAStrip) {
    const GroupListPtr strip = BoxGroupList({{0, 0, 1000, 100}});
    // The strip is 100 high, so a width of 90 fits only around y = 50 and a width of 110 fits
    // nowhere.
    const lPOINT centre = InscribedPointForWidth(*strip, 90);
    ASSERT_TRUE(HasPoint(centre));
    EXPECT_NEAR(centre.y, 50, 1);
    EXPECT_FALSE(HasPoint(InscribedPointForWidth(*strip, 110)));
}

TEST(SliverDifferences, ListsThatDifferByMoreThanSlivers) {
    const GroupListPtr square = BoxGroupList({{0, 0, 1000, 1000}});
    const GroupListPtr shifted = BoxGroupList({{1, 0, 1001, 1000}});
    const GroupListPtr shortened = BoxGroupList({{0, 0, 1000, 900}});
    const GroupListPtr halves = BoxGroupList({{0, 0, 500, 1000}, {500, 0, 1000, 1000}});
    EXPECT_TRUE(DiffersOnlyBySlivers(square.get(), 10, square.get()));
    // The shift leaves a strip 1 wide at each side, below the width of 10.
    EXPECT_TRUE(DiffersOnlyBySlivers(square.get(), 10, shifted.get()));
    EXPECT_TRUE(DiffersOnlyBySlivers(halves.get(), 10, square.get()));
    EXPECT_FALSE(DiffersOnlyBySlivers(square.get(), 50, shortened.get()));
    // The missing strip must count whichever list comes first.
    EXPECT_FALSE(DiffersOnlyBySlivers(shortened.get(), 50, square.get()));
    // A strip 100 wide is a sliver against a width of 150.
    EXPECT_TRUE(DiffersOnlyBySlivers(square.get(), 150, shortened.get()));
}

} // namespace
} // namespace kv
