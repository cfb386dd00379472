/*
 * Follows the shared list of modeless windows through adding, closing, disabling and removing.
 */
#include "platform/ui/modeless_windows.hpp"
#include "platform/ui/qt_busy_ui.hpp"

#include <gtest/gtest.h>
#include <memory>

namespace kv::platform {

namespace {

TEST(ModelessWindowsTest, TheBusyUiWalksTheListAndSkipsClosedWindows) {
    auto closed = std::make_unique<QWidget>();
    QWidget open;
    QWidget other;
    ModelessWindows().Add(closed.get());
    ModelessWindows().Add(&open);
    ModelessWindows().Add(&other);
    // A destroyed window leaves the count without a call to Remove.
    closed.reset();
    EXPECT_EQ(ModelessWindows().Count(), 2);

    QtBusyUi busy;
    busy.EnableModelessWindows(false);
    EXPECT_FALSE(open.isEnabled());
    EXPECT_FALSE(other.isEnabled());
    busy.EnableModelessWindows(true);
    EXPECT_TRUE(open.isEnabled());

    ModelessWindows().Remove(&other);
    // The list no longer reaches this window, so it is enabled by hand; it must stay so when
    // EnableAll disables the rest.
    other.setEnabled(true);
    ModelessWindows().EnableAll(false);
    EXPECT_TRUE(other.isEnabled());
    EXPECT_FALSE(open.isEnabled());
    // The list outlives the test, so windows on the stack are taken out before they die.
    ModelessWindows().Remove(&open);
    EXPECT_EQ(ModelessWindows().Count(), 0);
    EXPECT_FALSE(ModelessWindows().FocusLast());
}

} // namespace

} // namespace kv::platform
