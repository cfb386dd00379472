/*
 * Switches the database between its two resolutions and two unit systems and checks the texts,
 * factor, digits and value limits that follow. Both settings are shared state, changed through
 * free functions, so the fixture puts them back after each test.
 */
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

class Resolution : public testing::Test {
protected:
    // Leaves the 10 nm, non-metric setting for whatever test runs next.
    void TearDown() override {
        SetResolution10nm();
        SetMetricDatabase(false);
    }
};

TEST_F(Resolution, TextsFollowTheFactorAndTheUnitSystem) {
    // The extent is 1000000000 steps of the unit: at 1 nanometer that makes 1 meter, and at 0.1
    // microinch 100 inches.
    const struct {
        bool fine, metric;
        const char* extent;
        const char* unit;
        int digits;
    } cases[] = {{true, true, "1 meter", "nanometer", 7},
                 {true, false, "100 inches", "0.1 microinch", 7},
                 {false, true, "10 meters", "10 nanometer", 6},
                 {false, false, "1000 inches", "1 microinch", 6}};
    for (const auto& c : cases) {
        c.fine ? SetResolution1nm() : SetResolution10nm();
        SetMetricDatabase(c.metric);
        EXPECT_EQ(IsResolution1nm(), c.fine);
        EXPECT_EQ(ResolutionFactor(), c.fine ? 1000 : 100);
        EXPECT_EQ(CoordinateExtentText(), c.extent);
        EXPECT_EQ(ResolutionText(), c.unit);
        EXPECT_EQ(DatabaseResolutionDigits(), c.digits);
    }
}

// Limits are inclusive at 1000000000. A length must be above zero while a dimension may be zero,
// and -1 cast to unsigned becomes 4294967295, far over the limit.
TEST_F(Resolution, ValueRanges) {
    EXPECT_TRUE(IsValidCoordinateValue(1000000000));
    EXPECT_TRUE(IsValidCoordinateValue(-1000000000));
    EXPECT_FALSE(IsValidCoordinateValue(1000000001));
    EXPECT_FALSE(IsValidCoordinateValue(-1000000001));
    EXPECT_FALSE(IsValidLength(0));
    EXPECT_TRUE(IsValidLength(1000000000));
    EXPECT_FALSE(IsValidLength(1000000001));
    EXPECT_TRUE(IsValidDimension(0));
    EXPECT_TRUE(IsValidDimension(1000000000));
    EXPECT_FALSE(IsValidDimension(static_cast<std::uint32_t>(-1)));
}

} // namespace

} // namespace kv
