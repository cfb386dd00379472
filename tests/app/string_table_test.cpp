#include "app/string_table.hpp"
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
    EXPECT_EQ(ToolTipText(57345), "");
    EXPECT_EQ(PromptText(34083), "Bullet");
    EXPECT_EQ(ResourceText(1), "");
    EXPECT_EQ(PromptText(99999), "");
    EXPECT_EQ(CommandMenuText(33217), "AutoSave &Period...");
    EXPECT_EQ(CommandMenuText(57600), "");
}

TEST(StringTable, ServesTheFoundationsPrompts) {
    kv::platform::RecordingPlatform platform;
    EXPECT_EQ(ShellService().ResourceString(57601), "Open an existing job file\nOpen (Ctrl+O)");
    ShowPromptText(57601);
    EXPECT_EQ(platform.statusBar.panes[0], "Open an existing job file");
}

TEST(StringTable, IdlePromptFollowsItsPrecedence) {
    struct Case {
        PromptState state;
        std::string text;
    };
    const Case cases[] = {
        {{}, "Ready"},
        {{.macroWaitingToResume = true}, "Waiting to resume interrupted macro (Macro/Resume)..."},
        {{.pendingPromptId = 57600, .macroWaitingToResume = true},
         "Close current job and create a new one"},
        {{.overrideText = "Click a point", .pendingPromptId = 57600}, "Click a point"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdlePromptText(c.state), c.text);
    }
    EXPECT_EQ(RequestedPromptId(57600, false), 57600);
    EXPECT_EQ(IdlePromptText({.pendingPromptId = RequestedPromptId(57600, true)}),
              "Running macro...");
}

} // namespace

} // namespace kv
