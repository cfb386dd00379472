// Pads To Holes in the real main window, driven by keys and mouse clicks
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/messages.hpp"
#include "rout/ui/pad_hole_commands.hpp"
#include "sample_skip.hpp"

#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// The groups of layer 1 flashed with an NC tool shape.
int ToolFlashGroups() {
    int groups = 0;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, 1).first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            groups += r->kind == kFlash && BoardDCodes().Record(r->dcode).shape.kind == kShapeTool
                          ? 1
                          : 0;
        }
    }
    return groups;
}

class PadHoleMenuTest : public ShellTest {
protected:
    PadHoleMenuTest() {
        static const bool installed = (InstallPadHoleCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // The view fitted to the data, in the active main window.
    QImage ViewImage() {
        Frame().activateWindow();
        RunEventsUntil([this] { return Frame().isActiveWindow(); });
        Frame().Commands().Run(kCmdShowAllData);
        RunEventsUntil([] { return false; }, 50);
        return Frame().View().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(PadHoleMenuTest, PadsToHolesRunsFromTheMenuAndUndoesWithCtrlZ) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                           R"("chibi_2024-F.Cu.gbr")", 1),
              "");
    const QImage before = ViewImage();

    QAction* item = Frame().Commands().Find(kCmdPadsToHoles);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Pads To &Holes..."));
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(item->isEnabled());
    boxes.clear();
    bool ticked = false;
    UserSteps convert;
    AddMenuChoiceSteps(convert, *Frame().menuBar(), MenuPathTo(*Frame().menuBar(), item));
    convert
        .Then(
            "the layer list",
            [] { return dynamic_cast<CLayersListDialog*>(TopWindow()) != nullptr; },
            [&ticked] {
                auto& list = dynamic_cast<CLayersListDialog&>(*TopWindow());
                ticked = list.List().count() == 1 && list.List().item(0)->isSelected();
                PressKey(Qt::Key_Return);
            })
        .Then("the count box", [this] { return !boxes.empty() && TopWindow() == nullptr; }, {});
    ASSERT_EQ(convert.Run(), "");
    EXPECT_TRUE(ticked);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find(" transcoded from \"C\" to \"N\" in layer 1"), std::string::npos)
        << boxes[0];
    EXPECT_GT(ToolFlashGroups(), 0);

    // Undo gives the pads back selected, as it gives back what a command
    // took away; Clear Selection shows the layer as it was.
    PressUndo();
    EXPECT_EQ(ToolFlashGroups(), 0);
    UserSteps clear;
    AddMenuChoiceSteps(clear, *Frame().menuBar(),
                       MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdClearSelection)));
    clear.Then("the selection cleared", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(clear.Run(), "");
    const QImage after = ViewImage();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after == before);
}

// 34117 is checked while component labels stand upright, the default.
TEST_F(PadHoleMenuTest, ShowTextHorizontallyIsCheckedAtAFreshStart) {
    Frame().Commands().UpdateEnablers();
    QAction* item = Frame().Commands().Find(kCmdShowTextHorizontally);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isChecked());
}

} // namespace

} // namespace kv
