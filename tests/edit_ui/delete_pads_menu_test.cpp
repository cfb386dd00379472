// Tools > Delete Pads > Vector... in the real main window, driven by keys and
// mouse clicks sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "edit/pads/pad_removal.hpp"
#include "edit/ui/delete_pads_sheet.hpp"
#include "foundation/reporting/messages.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "unused_pad_oracle.hpp"

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// The flashes of the layer, selected or not.
int FlashCount(int layer) {
    int count = 0;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    ++count;
                }
            }
        }
    }
    return count;
}

class DeletePadsMenuTest : public ShellTest {
protected:
    DeletePadsMenuTest() {
        static const bool installed = (InstallPadEditCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
};

TEST_F(DeletePadsMenuTest, UnusedPadsOfTheChosenLayerAreDeletedInOneUndoStep) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString current = QDir::currentPath();
    UserSteps open;
    AddFileOpenSteps(open, FileMenu(),
                     QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                     R"("chibi_2024-F.Cu.gbr")");
    open.Then("the layer read", [] { return TopWindow() == nullptr && HighestUsedLayer() == 1; },
              {});
    ASSERT_EQ(open.Run(), "");
    QDir::setCurrent(current);
    const int before = FlashCount(1);
    const ORACLE_LAYER oracle = ReachedFlashes(1);
    const int unused = static_cast<int>(oracle.flashes.size() - oracle.reached.size());
    ASSERT_GT(unused, 0);

    PadRemovalSettings() = {kPadRemovalUnused, 0, 0};
    boxes.clear();
    QAction& vector = *Frame().Commands().Find(kCmdDeletePadsVector);
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(vector.isEnabled());
    const std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), &vector);
    ASSERT_GE(path.size(), 3U);
    EXPECT_EQ(path[path.size() - 2]->text().remove(QLatin1Char('&')),
              QStringLiteral("Delete Pads"));
    UserSteps run;
    AddMenuChoiceSteps(run, *Frame().menuBar(), path);
    run.Then(
           "the sheet",
           [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Delete Pads"; },
           [] {
               // The layer is chosen in the source list, then OK.
               auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
               ASSERT_NE(sources, nullptr);
               ASSERT_EQ(sources->count(), 1);
               Click(*sources->viewport(), sources->visualItemRect(sources->item(0)).center());
               PressKey(Qt::Key_Return);
           })
        .Then("the result box", [this] { return !boxes.empty() && TopWindow() == nullptr; }, {});
    ASSERT_EQ(run.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], std::to_string(unused) + " found");
    EXPECT_EQ(FlashCount(1), before - unused);
    EXPECT_EQ(ReachedFlashes(1).reached, oracle.reached);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(FlashCount(1), before);
}

} // namespace

} // namespace kv
