/*
 * Checks the short list of recent commands: two at most, newest first, no repeats, and none that
 * the menu shows anyway. The list outlives a test, so the fixture empties it before and after each
 * one.
 */
#include "view/input/recent_commands.hpp"

#include <cstdint>
#include <gtest/gtest.h>

namespace kv::view {

namespace {

class RecentCommandsTest : public ::testing::Test {
protected:
    RecentCommandsTest() { ForgetRecentCommands(); }
    ~RecentCommandsTest() override { ForgetRecentCommands(); }
};

TEST_F(RecentCommandsTest, TheLastTwoCommandsStandMostRecentFirstAndOnce) {
    RememberRecentCommand(32840);
    RememberRecentCommand(32840);
    RememberRecentCommand(32842);
    EXPECT_EQ(RecentCommandList(), (RecentCommands{32842, 32840}));
    // A listed one keeps its place; a third pushes the older out.
    RememberRecentCommand(32840);
    EXPECT_EQ(RecentCommandList(), (RecentCommands{32842, 32840}));
    // Bits above the low 16 are dropped, so this is kept as 32862.
    RememberRecentCommand(0x10000 | 32862);
    EXPECT_EQ(RecentCommandList(), (RecentCommands{32862, 32842}));
    EXPECT_TRUE(IsRecentCommand(32842));
    EXPECT_FALSE(IsRecentCommand(32840));
    EXPECT_FALSE(IsRecentCommand(0));
}

TEST_F(RecentCommandsTest, CommandsTheMenuShowsAnywayAreNotRemembered) {
    // Id 99 is refused and 100 is kept, so the lower limit lies between them.
    for (const std::uint32_t id : {99u, 36864u, 33194u, 33203u, 33631u, 32814u, 33030u, 57643u}) {
        RememberRecentCommand(id);
        EXPECT_EQ(RecentCommandList(), RecentCommands{}) << id;
    }
    RememberRecentCommand(100);
    EXPECT_TRUE(IsRecentCommand(100));
}

} // namespace

} // namespace kv::view
