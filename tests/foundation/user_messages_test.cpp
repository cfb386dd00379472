/*
 * Checks how messages raised during an operation reach the user as boxes, a progress window or
 * status bar text. Tests queue box answers with Answer, send messages through a CAMUserMessages or
 * a scope's reporter, then compare the recorded boxes and status text. A declined warning or an
 * error from CAMUserMessages ends the surrounding RunGuarded call with false, while the reporter
 * hands its answer back as a bool.
 */
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

using kv::platform::BoxAnswer;
using UserMessages = ReportingTest;

TEST_F(UserMessages, EachWarningTextIsAskedOnce) {
    CAMUserMessages messages("Importing IPC-2581", true);
    const auto details = PackFormatArgs(3);
    // The title alone, compared with case, marks a warning as asked: the second call differs in
    // number and details yet opens no box, while "odd pad" does.
    messages.Warning(0, "Odd pad", "%d pads", details);
    messages.Warning(1, "Odd pad", "other %d", details);
    messages.Warning(0, "odd pad", nullptr, {});
    messages.Warning(0, "Empty", "%s", PackFormatArgs(""));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Warning: Odd pad.\n3 pads.\nContinue?",
                                                 "Warning: odd pad.\nContinue?",
                                                 "Warning: Empty.\nContinue?"}));
}

TEST_F(UserMessages, ANoEndsTheOperationWithAborted) {
    EXPECT_FALSE(RunGuarded([this] {
        CAMUserMessages messages("Same Shapes", false);
        // Queued before the call, because Warning takes its answer while it runs.
        Answer({BoxAnswer::No});
        messages.Warning(0, "Risky", nullptr, {});
    }));
    EXPECT_EQ(platform.StatusText(), "Aborted");
    EXPECT_EQ(Boxes().size(), 1U);
    EXPECT_TRUE(platform.busyUi.mainEnabled);
}

TEST_F(UserMessages, ErrorsShowABoxAndAbort) {
    EXPECT_FALSE(RunGuarded([] {
        CAMUserMessages messages("Exporting GDS-TXT", false);
        messages.Error("Layer %d empty", PackFormatArgs(4));
    }));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Error:\nLayer 4 empty"});
    EXPECT_EQ(platform.StatusText(), "Aborted");
}

TEST_F(UserMessages, StatusShowsTheHiddenDialogOrTheStatusBar) {
    {
        CAMUserMessages messages("Importing IPC-2581", true);
        ASSERT_EQ(platform.progressWindows.windows.size(), 1U);
        auto window = platform.progressWindows.windows[0];
        // Construction creates the window but leaves it hidden; the first Status call shows it.
        EXPECT_FALSE(window->shown);
        EXPECT_NE(messages.ProgressWindow(), nullptr);
        messages.Status("Step %d", PackFormatArgs(2));
        EXPECT_TRUE(window->shown);
        EXPECT_EQ(window->texts.back(), "Step 2...");
        EXPECT_TRUE(StatusIsWorking());
    }
    // Checked after the block, since the destructor of messages closes the window.
    EXPECT_TRUE(platform.progressWindows.windows[0]->closed);
    {
        CAMUserMessages messages("Same Shapes", false);
        EXPECT_EQ(messages.ProgressWindow(), nullptr);
        messages.Status("Step %d", PackFormatArgs(3));
        EXPECT_EQ(platform.StatusText(), "Step 3...");
    }
    // Still one window: the second object was built with false and wrote to the status bar
    // instead.
    EXPECT_EQ(platform.progressWindows.windows.size(), 1U);
    EXPECT_EQ(platform.StatusText(), "");
}

TEST_F(UserMessages, ChooseUsesTheChoiceDialog) {
    CAMUserMessages messages("Importing", false);
    platform.boxes.choice = "b";
    EXPECT_EQ(messages.Choose("Pick", {"a", "b"}), "b");
}

TEST_F(UserMessages, TheErrorReporterNeverThrows) {
    CWarningsScope scope;
    QXT::IErrorMessages* reporter = scope.Reporter();
    Answer({BoxAnswer::No});
    // Repeats are recognised by the formatted text, not the key: GND and VCC share "key" but both
    // ask, while "Key" with the same VCC text returns the earlier yes without a box.
    EXPECT_FALSE(reporter->Warning("key", 0, "Net %s open", PackFormatArgs("GND")));
    EXPECT_TRUE(reporter->Warning("key", 0, "Net %s open", PackFormatArgs("VCC")));
    EXPECT_TRUE(reporter->Warning("Key", 0, "Net %s open", PackFormatArgs("VCC")));
    reporter->Error("Bad %d", PackFormatArgs(1));
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Warning:\nNet GND open.\nContinue?",
                                        "Warning:\nNet VCC open.\nContinue?", "Error:\nBad 1"}));
}

} // namespace

} // namespace kv
