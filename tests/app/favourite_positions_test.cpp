#include "app/frame/favourites.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <optional>

namespace kv {

namespace {

class FavouritePositionsTest : public UnitsTest {};

// An entry carries its unit and reads back at the same place in other
// units; one without (an older entry) is read in the current units.
TEST_F(FavouritePositionsTest, EntriesCarryTheirUnit) {
    Use(kUnitsMm, 100);
    const lPOINT point{1'234'500, -250'000};
    const std::string entry = FavouritePositionText(point, 2.5);
    EXPECT_EQ(entry, "12.345, -2.5, 2.5, mm");
    Use(kUnitsCm, 100);
    const std::optional<FAVOURITE_POSITION> read = ParseFavouritePosition(entry);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->point, point);
    EXPECT_EQ(read->zoom, 2.5);
    const std::optional<FAVOURITE_POSITION> older = ParseFavouritePosition("1.5, 2, 3");
    ASSERT_TRUE(older);
    EXPECT_EQ(older->point, (lPOINT{1'500'000, 2'000'000}));
}

TEST_F(FavouritePositionsTest, GarbledEntriesAreRefused) {
    Use(kUnitsMm, 100);
    for (const char* entry : {"1, 2", "1, 2, 3, mm, 4", "x, 2, 3", "1, 2, 0", "1, 2, 3, furlong",
                              "20000, 0, 1, mm", "1, 2, zoom"}) {
        EXPECT_FALSE(ParseFavouritePosition(entry)) << entry;
    }
    const std::optional<FAVOURITE_POSITION> afterSlash = ParseFavouritePosition("a\\b\\1, 2, 3");
    ASSERT_TRUE(afterSlash);
    EXPECT_EQ(afterSlash->point, (lPOINT{100'000, 200'000}));
}

} // namespace

} // namespace kv
