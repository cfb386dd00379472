/*
 * Checks how numbered resource strings split at their line feed into a prompt and a tooltip, how
 * the shell service hands out the unsplit string, and which text the status bar shows when idle.
 * The idle cases build a PromptState through a small helper and pass it straight to
 * IdlePromptText, so they need no frame or platform.
 */
#include "app/menus/string_table.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

TEST(StringTable, PromptBeforeTheLineFeedToolTipAfterIt) {
    EXPECT_EQ(PromptText(57600), "Close current job and create a new one");
    EXPECT_EQ(ToolTipText(57600), "New (Ctrl+N)");
    EXPECT_EQ(PromptText(57345), "Ready");
    // A string without a line feed is all prompt, so its tooltip is empty.
    EXPECT_EQ(ToolTipText(57345), "");
    EXPECT_EQ(PromptText(34083), "Bullet");
    EXPECT_EQ(ResourceText(1), "");
    EXPECT_EQ(PromptText(99999), "");
    EXPECT_EQ(CommandMenuText(33217), "AutoSave &Period...");
    EXPECT_EQ(CommandMenuText(57600), "");
}

TEST(StringTable, ServesTheFoundationsPrompts) {
    // Has to be alive before ShowPromptText runs, because the prompt is read back from this
    // platform's status bar.
    kv::platform::RecordingPlatform platform;
    EXPECT_EQ(ShellService().ResourceString(57601), "Open an existing job file\nOpen (Ctrl+O)");
    ShowPromptText(57601);
    EXPECT_EQ(platform.statusBar.panes[0], "Open an existing job file");
}

PromptState Prompt(std::string overrideText, int pendingPromptId, bool macroWaiting) {
    PromptState state;
    state.overrideText = std::move(overrideText);
    state.pendingPromptId = pendingPromptId;
    state.macroWaitingToResume = macroWaiting;
    return state;
}

TEST(StringTable, IdlePromptFollowsItsPrecedence) {
    EXPECT_EQ(IdlePromptText(Prompt({}, 0, false)), "Ready");
    EXPECT_EQ(IdlePromptText(Prompt({}, 0, true)),
              "Waiting to resume interrupted macro (Macro/Resume)...");
    EXPECT_EQ(IdlePromptText(Prompt({}, 57600, true)), "Close current job and create a new one");
    EXPECT_EQ(IdlePromptText(Prompt("Click a point", 57600, true)), "Click a point");
    EXPECT_EQ(RequestedPromptId(57600, false), 57600);
    // A running macro replaces the requested id before the state is built, so the text comes from
    // the pending-id step, not from the waiting-macro flag.
    EXPECT_EQ(IdlePromptText(Prompt({}, RequestedPromptId(57600, true), false)),
              "Running macro...");
}

} // namespace

} // namespace kv
