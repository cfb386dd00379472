#pragma once

#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "app/ui/dialogs/undo_memory_dialog.hpp"
#include "app/ui/frame/main_frame.hpp"
#include "app/ui/frame/shell_application.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/settings_file.hpp"
#include "scratch_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

// Processes events until the condition holds or the time is up; true when it
// held. Waits for events, never sleeps.
inline bool RunEventsUntil(const std::function<bool()>& condition, int milliseconds = 2000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Processes what is queued now, timers due now included.
inline void RunQueuedEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The program started in process over the test's QApplication, with its
// store, home and configuration folder inside the scratch folder.
class ShellTest : public ScratchTest {
protected:
    ShellTest() {
        system.UseRegistryIn(root + "/config/store", root + "/machine");
        SetMessageLevel(0);
        // A splash would take each test's first key or click; its own tests
        // switch it on.
        FrameOptions().splashScreen = false;
        // The pointer off every window: where an earlier test left it must
        // not give this test's view an enter event.
        QCursor::setPos(-10'000, -10'000);
        QObject::connect(&boxWatch, &QTimer::timeout, [this] { AnswerBox(); });
        boxWatch.start(0);
    }
    ~ShellTest() override {
        shell.reset();
        PersistSettings(PersistMode::kDelete, {});
        SetMessageLevel(savedLevel_);
    }

    bool Start(std::vector<std::string> arguments = {}) {
        shell.reset();
        shell = std::make_unique<ShellApplication>(out, err);
        return shell->Start(std::move(arguments));
    }
    // Closes the window and runs the exit steps, then ends the program.
    void Exit() {
        shell->Exit();
        shell.reset();
    }
    CMainFrame& Frame() { return *shell->Frame(); }
    std::string Pane(int pane) {
        const platform::StatusPanes& panes = Frame().Panes();
        return (pane == 0 ? panes.prompt : panes.message)->text().toStdString();
    }

    // The command is enabled and sits directly under the popup of that name.
    void ExpectMenuPlace(int id, const char* popup) {
        QAction& action = *Frame().Commands().Find(id);
        Frame().Commands().UpdateEnablers();
        EXPECT_TRUE(action.isEnabled()) << id;
        const std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), &action);
        ASSERT_GE(path.size(), 2U) << id;
        EXPECT_EQ(path[path.size() - 2]->text().remove(QLatin1Char('&')),
                  QString::fromLatin1(popup));
    }

    // The menu bar's File menu, null without one.
    QMenu* FileMenu() {
        for (QAction* action : Frame().menuBar()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == QStringLiteral("File")) {
                return action->menu();
            }
        }
        return nullptr;
    }

    // The files opened through File ▸ Open until the layers up to `layers`
    // hold data, the current folder kept; "" when every step ran, else the
    // step still waiting.
    std::string OpenFromMenu(const QString& folder, const QString& files, int layers) {
        const QString current = QDir::currentPath();
        UserSteps open;
        AddFileOpenSteps(open, FileMenu(), folder, files);
        open.Then("the files read",
                  [layers] { return TopWindow() == nullptr && HighestUsedLayer() == layers; }, {});
        const std::string failed = open.Run();
        QDir::setCurrent(current);
        return failed;
    }

    // The steps that choose the command's item from the menu bar with the
    // mouse; false when no menu holds it.
    bool AddCommandChoiceSteps(UserSteps& steps, int id) {
        Frame().Commands().UpdateEnablers();
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        if (path.empty()) {
            return false;
        }
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        return true;
    }

    // The command chosen from the menus, then `answer`'s steps in what it
    // opens; "" when every step ran, else the step still waiting. Returns
    // once no menu or dialog is left open. The steps may take `milliseconds`
    // in all.
    std::string ChooseCommand(int id, const std::function<void(UserSteps&)>& answer = {},
                              int milliseconds = 20000) {
        UserSteps steps;
        if (!AddCommandChoiceSteps(steps, id)) {
            return "no menu item";
        }
        // A click on a greyed item would leave its menu open.
        if (!Frame().Commands().Find(id)->isEnabled()) {
            return "greyed";
        }
        if (answer) {
            answer(steps);
        }
        std::string failed = steps.Run(milliseconds);
        RunEventsUntil([] { return TopWindow() == nullptr; });
        RunQueuedEvents();
        return failed;
    }

    void Choose(int id) { ASSERT_EQ(ChooseCommand(id), "") << id; }

    // The mouse moved over the view to the board point, as a hand would;
    // where that is in the frame.
    QPoint MouseToView(lPOINT at) {
        const lPOINT pixel = view::UnitsToPixel(view::TheView(), at.x, at.y);
        const QPoint inFrame = Frame().View().viewport()->mapTo(&Frame(), QPoint(pixel.x, pixel.y));
        QTest::mouseMove(Frame().windowHandle(), inFrame);
        return inFrame;
    }

    // A left click on the view at the board point.
    void ClickViewAt(lPOINT at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPoint inFrame = MouseToView(at);
        QTest::mouseClick(Frame().windowHandle(), Qt::LeftButton, keys, inFrame);
        RunQueuedEvents();
    }

    // With no tool in use a double click selects the closest element.
    void DoubleClickViewAt(lPOINT at) {
        const QPoint inFrame = MouseToView(at);
        QTest::mouseDClick(Frame().windowHandle(), Qt::LeftButton, Qt::NoModifier, inFrame);
        RunQueuedEvents();
    }

    // A bar's button of the command, shown as a user shows it: the window
    // maximised, the bar from View > Toolbars, a hidden button behind the
    // bar's extension button; null when the bar has none.
    QWidget* ToolBarButton(BarId id, int command) {
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        Frame().showMaximized();
        QToolBar& bar = *Frame().Bars().ToolBar(id);
        if (!bar.isVisible()) {
            Choose(static_cast<int>(id));
        }
        QWidget* button = bar.widgetForAction(Frame().Commands().Find(command));
        if (button != nullptr && !button->isVisible()) {
            auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            EXPECT_NE(more, nullptr);
            ClickOn(*more);
            EXPECT_TRUE(RunEventsUntil([button] { return button->isVisible(); }));
        }
        return button;
    }

    // The view's focus once no other window is on top, Ctrl+Space, then the
    // act on the context menu the view opens.
    void AddViewContextMenuSteps(UserSteps& steps, std::function<void(QMenu&)> act) {
        steps
            .Then(
                "the view's focus", [] { return TopWindow() == nullptr; },
                [this] { Frame().View().setFocus(); })
            .Then(
                "Ctrl+Space", [this] { return Frame().View().hasFocus(); },
                [this] { PressKey(Frame(), Qt::Key_Space, Qt::ControlModifier); })
            .Then(
                "the context menu",
                [] {
                    return TopWindow() != nullptr &&
                           TopWindow()->objectName() == QStringLiteral("viewContextMenu");
                },
                [act = std::move(act)] { act(*qobject_cast<QMenu*>(TopWindow())); });
    }

    // Ctrl+Z in the main window, once the frame's update pass has offered
    // Undo; the offscreen platform gives the window back its activation
    // after a dialog only when asked.
    void PressUndo() {
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([this] {
            return Frame().isActiveWindow() && Frame().Commands().Find(kCmdUndo)->isEnabled();
        }));
        QTest::keyClick(Frame().windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        RunQueuedEvents();
    }

    // Each box that opens is recorded and closed with its default button.
    // The undo memory limit's question, which a large edit of a sample board
    // asks, is answered OK with the limit kept, unless the test answers it.
    void AnswerBox() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* undo = dynamic_cast<CUndoMemoryDlg*>(modal); undo != nullptr && keepUndoLimit) {
            undo->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            return;
        }
        boxes.push_back(box->text().toStdString());
        if (box->defaultButton() != nullptr) {
            box->defaultButton()->click();
        } else {
            box->reject();
        }
    }

    // Each test's own board: what one test opens is gone in the next.
    JobScope board;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<ShellApplication> shell;
    QTimer boxWatch;
    std::vector<std::string> boxes;
    bool keepUndoLimit = true;

private:
    signed char savedLevel_ = MessageLevel();
};

} // namespace kv
