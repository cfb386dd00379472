// The D-code table editor in the real main window: F5, then keys and clicks
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "foundation/numbers/units.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/ui/dcode_editor_ids.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/dcode_table_commands.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"
#include "sample_skip.hpp"
#include "view/selection/current_state.hpp"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

const QString kBoardFolder = QDir::cleanPath(QString::fromStdString(SampleBoardPath("upverter")));

std::set<std::int32_t> DCodes(bool usedOnly) {
    std::set<std::int32_t> numbers;
    BoardDCodes().ForEachDCode([&](DIX_DESC& record) {
        if (!usedOnly || record.IsUsed()) {
            numbers.insert(static_cast<std::int32_t>(record.number));
        }
    });
    return numbers;
}

CSetupDCodes* Editor() {
    return dynamic_cast<CSetupDCodes*>(QApplication::activeModalWidget());
}

// The editor on top with the keyboard.
bool EditorReady() {
    return Editor() != nullptr && TopWindow() == Editor() && Editor()->isActiveWindow();
}

std::set<std::int32_t> SelectedInEditor() {
    std::set<std::int32_t> numbers;
    DC_GRID& grid = Editor()->Grid();
    for (const int row : grid.GetSelectedRows()) {
        numbers.insert(grid.GetItemData(row));
    }
    return numbers;
}

// The boxes are recorded and answered by the shell fixture.
class DCodeEditorTest : public ShellTest {
protected:
    DCodeEditorTest() {
        static const bool installed = (InstallDCodeTableCommands(), true);
        (void)installed;
        InstallLayersUiServices();
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        ActivateFrame();
    }
    ~DCodeEditorTest() override {
        SetShapeDialogs(nullptr);
        SetDCodeEditorServices(nullptr);
    }

    // F5 is a shortcut of the active main window.
    void ActivateFrame() {
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    // F5 once the main window is active again.
    void AddF5Steps(UserSteps& steps) {
        steps
            .Then(
                "the main window", [] { return TopWindow() == nullptr; },
                [this] { Frame().activateWindow(); })
            .Then(
                "F5", [this] { return Frame().isActiveWindow(); },
                [this] { PressKey(Frame(), Qt::Key_F5); })
            .Then(
                "the editor shown", [] { return Editor() != nullptr && TopWindow() == Editor(); },
                [] { Editor()->activateWindow(); });
    }

    QMenu* FileMenu() {
        for (QAction* action : Frame().menuBar()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("File")) {
                return action->menu();
            }
        }
        return nullptr;
    }

    // File ▸ Open of two copper layers of the sample board.
    void OpenBoard() {
        const QString current = QDir::currentPath();
        UserSteps open;
        AddFileOpenSteps(open, FileMenu(), kBoardFolder,
                         R"("design_export.gtl" "design_export.gbl")");
        open.Then("the layers read",
                  [] { return TopWindow() == nullptr && BoardDCodes().Count() > 0; }, {});
        ASSERT_EQ(open.Run(), "");
        QDir::setCurrent(current);
        ActivateFrame();
    }

    // F5 in the main window, then the test's steps in the editor, then the
    // key that closes it.
    void InEditor(UserSteps& steps, const std::function<void()>& act, Qt::Key close) {
        AddF5Steps(steps);
        steps.Then(
            "the editor", [] { return EditorReady(); }, act);
        // A message box answered on the way hands the keyboard back as a
        // window manager would.
        steps.Then(
            "the editor again",
            [] {
                if (Editor() != nullptr && TopWindow() == Editor()) {
                    Editor()->activateWindow();
                }
                return EditorReady();
            },
            [close] { PressKey(close); });
        steps.Then("the editor closed", [] { return TopWindow() == nullptr; }, {});
    }

    // The editor's menu item chosen with the mouse: the menu bar's item,
    // then each menu's item as its menu shows; the path is found once the
    // editor is up.
    static void AddEditorMenuSteps(UserSteps& steps, int id, int depth) {
        auto path = std::make_shared<std::vector<QAction*>>();
        steps.Then(
            "the editor's menu bar", [] { return EditorReady(); },
            [path, id] {
                QMenuBar& bar = *Editor()->findChild<QMenuBar*>();
                *path = MenuPathTo(bar, Editor()->Commands().Find(id));
                Click(bar, bar.actionGeometry(path->front()).center());
            });
        for (int i = 1; i < depth; ++i) {
            steps.Then(
                "the item " + std::to_string(i),
                [path, i] {
                    return path->size() > static_cast<std::size_t>(i) &&
                           TopWindow() == (*path)[static_cast<std::size_t>(i) - 1]->menu();
                },
                [path, i] {
                    QMenu* menu = (*path)[static_cast<std::size_t>(i) - 1]->menu();
                    Click(*menu,
                          menu->actionGeometry((*path)[static_cast<std::size_t>(i)]).center());
                });
        }
    }
};

TEST_F(DCodeEditorTest, F5OpensTheTableAndEscapeLeavesTheCurrentDCode) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    const std::uint32_t before = view::CurrentState().dcode.number;
    std::string title;
    int rows = 0;
    UserSteps steps;
    InEditor(
        steps,
        [&] {
            title = Editor()->windowTitle().toStdString();
            rows = Editor()->Grid().GetLastIndex() + 1;
            PressKey(Qt::Key_End, Qt::ControlModifier);
        },
        Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(title, "D Code Table");
    EXPECT_EQ(rows, static_cast<int>(DCodes(false).size()));
    EXPECT_EQ(view::CurrentState().dcode.number, before);
    EXPECT_FALSE(TheDCodeEditorWindows().EditorOpen());
}

TEST_F(DCodeEditorTest, OkMakesTheCaretRowsDCodeCurrent) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    std::int32_t caret = 0;
    UserSteps steps;
    InEditor(
        steps,
        [&] {
            DC_GRID& grid = Editor()->Grid();
            PressKey(Qt::Key_End, Qt::ControlModifier);
            caret = grid.GetItemData(grid.GetCaret());
        },
        Qt::Key_Return);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(caret, *DCodes(false).rbegin());
    EXPECT_EQ(view::CurrentState().dcode.number, static_cast<std::uint32_t>(caret));
}

TEST_F(DCodeEditorTest, SelectUsedSelectsExactlyTheUsedDCodes) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    BoardDCodes().GetOrAddDCode(9000);
    std::set<std::int32_t> selected;
    UserSteps steps;
    AddF5Steps(steps);
    AddEditorMenuSteps(steps, kCmdDCodeSelectUsed, 2);
    steps.Then(
        "the selection", [] { return EditorReady(); },
        [&] {
            selected = SelectedInEditor();
            PressKey(Qt::Key_Escape);
        });
    ASSERT_EQ(steps.Run(), "");
    const std::set<std::int32_t> used = DCodes(true);
    EXPECT_FALSE(used.empty());
    EXPECT_FALSE(used.contains(9000));
    EXPECT_EQ(selected, used);
}

TEST_F(DCodeEditorTest, DeleteRefusesAUsedDCodeAndCtrlDDeletesTheUnused) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    BoardDCodes().GetOrAddDCode(9000);
    BoardDCodes().GetOrAddDCode(9001);
    const std::int32_t used = *DCodes(true).begin();
    boxes.clear();
    UserSteps steps;
    InEditor(
        steps,
        [used] {
            Editor()->Grid().GoToDCode(used);
            PressKey(Qt::Key_Delete);
        },
        Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "D" + std::to_string(used) + " is being used. Can't delete!");
    EXPECT_TRUE(DCodes(false).contains(9000));

    UserSteps unused;
    InEditor(
        unused, [] { PressKey(Qt::Key_D, Qt::ControlModifier); }, Qt::Key_Escape);
    ASSERT_EQ(unused.Run(), "");
    EXPECT_EQ(DCodes(false), DCodes(true));
}

TEST_F(DCodeEditorTest, BKeyTogglesTheBlankStateOfEachSelectedDCode) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenBoard();
    const std::set<std::int32_t> all = DCodes(false);
    ASSERT_GE(all.size(), 2U);
    const std::int32_t first = *all.begin();
    const std::int32_t second = *std::next(all.begin());
    ToggleShapeBlank(BoardDCodes().FindDCode(first)->shape);
    const int secondKind = BoardDCodes().FindDCode(second)->shape.kind;
    ASSERT_NE(secondKind, kShapeBlank);
    UserSteps steps;
    InEditor(
        steps,
        [] {
            CSetupDCodes& editor = *Editor();
            editor.Grid().SelectOnly(0);
            editor.Grid().SetSel(1, true);
            PressKey(editor, Qt::Key_B);
        },
        Qt::Key_Escape);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_NE(BoardDCodes().FindDCode(first)->shape.kind, kShapeBlank);
    EXPECT_EQ(BoardDCodes().FindDCode(second)->shape.kind, kShapeBlank);
}

} // namespace

} // namespace kv
