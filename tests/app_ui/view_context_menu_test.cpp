#include "app/menus/command_ids.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/recent_commands.hpp"
#include "view/ui/view_window.hpp"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

using ViewContextMenuTest = ShellTest;

// A command chosen from the main menu stands first in the view's menu, as
// the main menu's own item; with no tool and no data there is no Cancel,
// no selection or visibility popup and no job properties.
TEST_F(ViewContextMenuTest, CtrlSpaceShowsTheRecentCommandAndTheFixedItems) {
    ASSERT_TRUE(Start());
    view::ForgetRecentCommands();
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    QAction* reference = Frame().Commands().Find(kCmdSetReferenceZoom);
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), MenuPathTo(*Frame().menuBar(), reference));
    std::vector<QAction*> shown;
    QStringList texts;
    AddViewContextMenuSteps(steps, [&](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            shown.push_back(action);
            texts << action->text();
        }
        PressKey(menu, Qt::Key_Escape);
    });
    ASSERT_EQ(steps.Run(), "");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), reference);
    EXPECT_EQ(texts.count(reference->text()), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Zoom &Up")));
    EXPECT_EQ(texts.back(), QStringLiteral("Close This Menu"));
    EXPECT_FALSE(texts.contains(QStringLiteral("Cancel")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Job Properties")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Visibility")));
    view::ForgetRecentCommands();
}

} // namespace
} // namespace kv
