/*
 * Checks the answers given when no user interface is present, and how installed sets of services
 * stack. A set takes over for as long as its object lives and gives way to the one before it when
 * destroyed, so scopes decide which service the accessors return.
 */
#include "platform/platform.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

using namespace kv::platform;

TEST(Platform, HeadlessQuestionsTakeTheirDefaultButton) {
    BoxRequest request;
    request.buttons = BoxButtons::YesNoCancel;
    request.defaultAnswer = BoxAnswer::No;
    request.text = "Overwrite?";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Headless().boxes->Show(request), BoxAnswer::No);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Overwrite?\n");
    EXPECT_EQ(Headless().boxes->Choose("Pick", {"a", "b"}, 0), "a");
    EXPECT_EQ(Headless().boxes->Choose("Pick", {"a", "b"}, 1), "b");
    // An index past the end falls back to the first choice.
    EXPECT_EQ(Headless().boxes->Choose("Pick", {"a", "b"}, 2), "a");
    EXPECT_FALSE(Headless().pump->TakeAbortKey());
    EXPECT_FALSE(Headless().busyUi->MainPlacement().has_value());
    EXPECT_FALSE(Headless().progressWindows->Create(0, true)->Cancelled());
}

TEST(Platform, TheHeadlessClockIsMonotonic) {
    const auto first = Headless().clock->NowMs();
    EXPECT_LE(first, Headless().clock->NowMs());
}

TEST(Platform, InstalledSetsNestAndRestore) {
    // Addresses are compared, since they show which object is in use.
    IMessageBoxes* headlessBoxes = &Boxes();
    {
        RecordingPlatform outer;
        EXPECT_EQ(&Boxes(), &outer.boxes);
        {
            RecordingBoxes boxes;
            // Only the boxes are supplied, so the clock still comes from the outer set.
            ScopedPlatform inner({&boxes});
            EXPECT_EQ(&Boxes(), &boxes);
            EXPECT_EQ(&Clock(), &outer.clock);
        }
        EXPECT_EQ(&Boxes(), &outer.boxes);
    }
    EXPECT_EQ(&Boxes(), headlessBoxes);
}

} // namespace

} // namespace kv
