/*
 * Drives the Layers bar of the running program with mouse, key and drop events sent to the main
 * window, in most tests on a board of ten files. The fixture starts the program, shows the bar and
 * finds its list. Its helpers turn a layer number into a point on the layer's line and click, drag
 * or drop there. Menus and dialogs are worked by a queue of steps, each with a condition to wait
 * for and an action. Results are read from the layer table, the board's element counts and the
 * list's pixels.
 */
#include "app/document/job_change.hpp"
#include "app/document/open_files.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/layers_context_menu.hpp"
#include "app/ui/bars/layers_list_box.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/edit/undo.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers_with_data.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDropEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// The order gives the layer numbers the tests rely on: the first file, B.Cu.gbr, goes to layer 1
// and the sixth, F.Cu.gbr, to layer 6.
const char* const kKicadFiles[] = {
    "B.Cu.gbr", "B.Mask.gbr", "B.Paste.gbr", "B.SilkS.gbr", "Edge.Cuts.gbr",
    "F.Cu.gbr", "F.Mask.gbr", "F.Paste.gbr", "F.SilkS.gbr",
};

// The program with its Layers bar shown (its layout is placed by the bars'
// own builder elsewhere, so the test shows it), driven through the window
// system.
class LayersBarTest : public ShellTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_TRUE(Start());
        Frame().resize(1000, 900);
        Frame().Bars().Bar(BarId::kLayers)->show();
        Frame().activateWindow();
        // Key events go to the focused widget of the active window, so the tests wait for the
        // window to become active before they send any.
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        list = Frame().Bars().Dock(BarId::kLayers)->findChild<CLayersListBox*>();
        ASSERT_NE(list, nullptr);
        // A line has a usable rectangle only once the list is laid out and shown; clicking earlier
        // could miss it.
        ASSERT_TRUE(RunEventsUntil([&] { return list->isVisible(); }));
    }
    // The options and the list font live in the settings, which outlast a test. Both go back to
    // their defaults, with every option bit off, so that one test's choice does not steer the
    // next.
    void TearDown() override {
        CamSettings().Set(kLayersListOptions, std::uint8_t{0});
        SetListFont({kDefaultListFontFace, kDefaultListFontHeight});
    }

    // kicad-older's Gerber files on layers 1..9 and its drill file on 10.
    void LoadKicadOlder() {
        std::vector<std::string> paths;
        for (const char* file : kKicadFiles) {
            paths.push_back(SampleBoardPath(std::string("kicad-older/chibi_2024-") + file));
        }
        paths.push_back(SampleBoardPath("kicad-older/chibi_2024.drl"));
        ASSERT_TRUE(OpenChosenFiles(paths));
        // Checked here so that a file which failed to load shows at once and not as an odd count
        // in a later comparison.
        ASSERT_EQ(HighestUsedLayer(), 10);
        RunQueuedEvents();
    }

    QWindow* Window() { return Frame().windowHandle(); }
    // The centre of the layer's line in the main window.
    QPoint LinePoint(int layer) {
        // Layer n is row n - 1 of the list's model.
        const QRect line = list->visualRect(list->model()->index(layer - 1, 0));
        // The events go to the main window's QWindow, so the point is carried over from the
        // viewport to the window's coordinates.
        return list->viewport()->mapTo(&Frame(), line.center());
    }
    void ClickLine(int layer, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(Window(), Qt::LeftButton, modifiers, LinePoint(layer));
        // Running the queued events first lets the caller check the effect as soon as the helper
        // returns.
        RunQueuedEvents();
    }
    void DoubleClickLine(int layer, Qt::KeyboardModifiers modifiers) {
        QTest::mouseDClick(Window(), Qt::LeftButton, modifiers, LinePoint(layer));
        RunQueuedEvents();
    }
    // The drag as the mouse makes it; the drop as the window system delivers
    // it to the main window, since the offscreen platform runs no drag loop.
    void DragLine(int source, int target) {
        QTest::mousePress(Window(), Qt::LeftButton, {}, LinePoint(source));
        QTest::mouseMove(Window(), LinePoint(target));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, LinePoint(target));
        QMimeData data;
        // The source layer travels as decimal text, such as "5", under the list's own type, which
        // sets a dragged line apart from dropped files.
        data.setData(kLayerDragMimeType, QByteArray::number(source));
        Drop(data, target);
    }
    // Sends enter, move and drop in the order Qt needs: the widget under the mouse becomes the
    // target through the enter event, and without a target the drop would reach no widget.
    // sendEvent is synchronous, so the caller's data need not outlive the call.
    void Drop(QMimeData& data, int layer) {
        const QPoint at = LinePoint(layer);
        QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Window(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Window(), &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Window(), &drop);
        RunQueuedEvents();
    }
    // Gives one text per layer, its name and the sum of its first two kind counts, for example
    // "pads.dpf:2". Comparing such lists shows whether name and elements moved together.
    static std::vector<std::string> Lines(int first, int last) {
        std::vector<std::string> lines;
        for (int layer = first; layer <= last; ++layer) {
            const auto& counts = Board().layerKindCounts[static_cast<std::size_t>(layer)];
            lines.push_back(GetLayerName(layer) + ":" + std::to_string(counts[0] + counts[1]));
        }
        return lines;
    }
    // Gives one digit per layer, the first layer leftmost: layers 3 to 8 visible out of ten read
    // "0011111100".
    static std::string Shown(int first, int last) {
        std::string marks;
        for (int layer = first; layer <= last; ++layer) {
            marks += (LayerDesc(layer).cfg.state & kLayerVisible) != 0 ? '1' : '0';
        }
        return marks;
    }
    QImage Grab() { return list->viewport()->grab().toImage(); }
    QRect SwatchBox(int layer) {
        const QRect line = list->visualRect(list->model()->index(layer - 1, 0));
        const int width = static_cast<int>(std::lround(1.65 * line.height()));
        return {line.left() + list->SwatchOffset(), line.top() + 1, width, line.height() - 2};
    }

    // Right-clicks the layer's line and chooses the item along the path of
    // menu texts; the further steps act in what it opens.
    std::string ChooseInLayerMenu(int layer, const std::vector<const char*>& path,
                                  const std::function<void(UserSteps&)>& then = {}) {
        // The steps are just gathered at first; Run at the end carries them out and returns an
        // empty text when all went through.
        UserSteps steps;
        steps.Then(
            "the right click", [] { return TopWindow() == nullptr; },
            [this, layer] { QTest::mouseClick(Window(), Qt::RightButton, {}, LinePoint(layer)); });
        // Each text is looked up in the menu that is on top at that moment, so the next one is
        // sought in the submenu opened by the click before it.
        for (const char* text : path) {
            steps.Then(
                std::string("the item ") + text,
                [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
                [text] {
                    auto* menu = qobject_cast<QMenu*>(TopWindow());
                    for (QAction* action : menu->actions()) {
                        // The whole text has to match, with the & of its key and the trailing
                        // dots.
                        if (action->text() == text) {
                            Click(*menu, menu->actionGeometry(action).center());
                            return;
                        }
                    }
                    // Without a matching item the menu is closed, so that it does not stay open in
                    // front of the main window.
                    menu->close();
                });
        }
        // The caller's steps are added last and so run after the chosen item has opened its
        // dialog.
        if (then) {
            then(steps);
        }
        return steps.Run();
    }
    // The item's enabled state in the layer's menu, closed again.
    bool LayerMenuItemEnabled(int layer, const char* submenu, const char* text) {
        // Stays false when no item has the text, so a true result also proves that the item is
        // there.
        bool enabled = false;
        ChooseInLayerMenu(layer, {}, [&](UserSteps& steps) {
            steps.Then(
                "the menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
                [&enabled, submenu, text] {
                    auto* menu = qobject_cast<QMenu*>(TopWindow());
                    for (QAction* action : menu->actions()) {
                        // A null submenu looks among the items of the layer menu itself. Otherwise
                        // the items are read through the submenu's action, without opening it.
                        if (submenu == nullptr) {
                            enabled = action->text() == text ? action->isEnabled() : enabled;
                        } else if (action->text() == submenu && action->menu() != nullptr) {
                            for (QAction* inner : action->menu()->actions()) {
                                enabled = inner->text() == text ? inner->isEnabled() : enabled;
                            }
                        }
                    }
                    // Closing the menu without a choice lets the right click's menu end, so the
                    // query runs no command.
                    menu->close();
                });
        });
        return enabled;
    }

    // Set by SetUp and borrowed: the widget belongs to the bar.
    CLayersListBox* list = nullptr;
};

// Turns a layer's colour value, with red in its lowest byte, into a QColor: 0xFF8040 gives red
// 0x40, green 0x80 and blue 0xFF.
QColor LayerQColor(int layer) {
    const std::uint32_t value = view::GetLayerColor(layer);
    return {static_cast<int>(value & 0xFFU), static_cast<int>((value >> 8) & 0xFFU),
            static_cast<int>((value >> 16) & 0xFFU)};
}

// Counts exact matches. QRect's bottom and right are the last row and column inside the box, so
// the loops include them and a box all in the colour gives width times height.
int CountPixels(const QImage& image, const QRect& box, const QColor& color) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            count += image.pixelColor(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// Solid, frame, cross-hatch and white frame on their lines; the line texts;
// a refresh without a change repaints nothing.
TEST_F(LayersBarTest, TheLinesShowTheFourSwatchStatesAndTheirTexts) {
    LoadKicadOlder();
    // Layers 1 and 2 hold data, 11 and 12 hold none; showing one and hiding the other of each pair
    // gives the four looks.
    SetLayerFlagBits(1, true, kLayerVisible);
    SetLayerFlagBits(2, false, kLayerVisible);
    SetLayerFlagBits(11, true, kLayerVisible);
    SetLayerFlagBits(12, false, kLayerVisible);
    // The empty layer 11 takes the colour of layer 1, so its frame is looked for in the same
    // colour as the solid swatch.
    WritableLayerDesc(11).color = WritableLayerDesc(1).color;
    RefreshLayerBars();
    RunQueuedEvents();
    const QImage image = Grab();
    struct Case {
        int layer;
        const char* look;
    };
    for (const Case& c :
         {Case{1, "solid"}, Case{2, "cross-hatch"}, Case{11, "frame"}, Case{12, "white frame"}}) {
        const QRect box = SwatchBox(c.layer);
        const QColor color = LayerQColor(c.layer);
        // Two pixels are cut off on each side, so that the frame does not count as part of the
        // inside.
        const QRect inside = box.adjusted(2, 2, -2, -2);
        const int all = inside.width() * inside.height();
        const int coloured = CountPixels(image, inside, color);
        const std::string look = c.look;
        if (look == "solid") {
            EXPECT_EQ(coloured, all) << look;
        } else if (look == "cross-hatch") {
            EXPECT_GT(coloured, 0) << look;
            // Some but not all pixels in the colour is what tells a hatch from a solid swatch and
            // from an empty one.
            EXPECT_LT(coloured, all) << look;
        } else {
            EXPECT_EQ(coloured, 0) << look;
            const QColor edge = look == "frame" ? color : QColor(Qt::white);
            // The middle of the left edge lies on the frame, while the centre of an empty layer's
            // swatch must stay white.
            EXPECT_EQ(image.pixelColor(box.left(), box.center().y()), edge) << look;
            EXPECT_EQ(image.pixelColor(box.center()), QColor(Qt::white)) << look;
        }
    }
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "chibi_2024-B.Cu.gbr");
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString().toStdString(),
              "chibi_2024-B.Cu.gbr (" + LayerTypeAbbreviation(LayerDesc(1).cfg.type) + ")");
    // Row 11 is layer 12, which has no name, so its line is empty and does not show a number
    // instead.
    EXPECT_EQ(list->model()->index(11, 0).data().toString(), "");

    const int repaints = list->Repaints();
    RefreshLayerBars();
    RunQueuedEvents();
    EXPECT_EQ(list->Repaints(), repaints) << "no line changed";
    // A real change must move the counter, which shows that the equality above does not come from
    // a counter that stands still. The repaint arrives through the event loop, so the test waits
    // for it.
    SetLayerFlagBits(3, false, kLayerVisible);
    RefreshLayerBars();
    ASSERT_TRUE(RunEventsUntil([&] { return list->Repaints() > repaints; }));
}

// The Current bar's layer combo, opened with a click, names each layer as
// the list does.
TEST_F(LayersBarTest, TheLayerComboNamesTheLayersAsTheListDoes) {
    LoadKicadOlder();
    auto* combo =
        Frame().Bars().ToolBar(BarId::kCurrent)->findChild<QComboBox*>(QStringLiteral("1248"));
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> shown;
    UserSteps steps;
    steps
        .Then(
            "a click on the combo", [] { return TopWindow() == nullptr; },
            [combo] { ClickOn(*combo); })
        .Then(
            "its drop-down list",
            [combo] { return TopWindow() != nullptr && combo->view()->isVisible(); },
            [&] {
                const QAbstractItemModel& items = *combo->view()->model();
                for (int row = 0; row < items.rowCount(); ++row) {
                    shown.push_back(items.index(row, 0).data().toString().toStdString());
                }
                // The drop-down is closed from within the steps, so that no popup keeps the mouse
                // and keyboard from what follows.
                PressKey(Qt::Key_Escape);
            });
    ASSERT_EQ(steps.Run(), "");
    // Guards the indexing in the loop below, which needs a line for each of the ten layers.
    ASSERT_GE(shown.size(), 10U);
    for (int layer = 1; layer <= 10; ++layer) {
        const QString name = list->model()->index(layer - 1, 0).data().toString();
        ASSERT_FALSE(name.isEmpty()) << layer;
        // The row is found through the layer number in the item's data, so the test does not
        // depend on the combo's order. The number is padded to three places: layer 1 reads "  1)
        // chibi_2024-B.Cu.gbr" and layer 10 starts with " 10) ".
        EXPECT_EQ(shown[static_cast<std::size_t>(combo->findData(layer))],
                  QStringLiteral("%1) %2").arg(layer, 3).arg(name).toStdString());
    }
}

// A macro that makes layer 3 current moves the list's mark with it.
TEST_F(LayersBarTest, AMacroThatSetsTheCurrentLayerMovesTheMark) {
    LoadKicadOlder();
    // The mark is put on layer 1 first, so that its later move to 3 can come from the macro alone.
    ClickLine(1);
    ASSERT_EQ(list->SelectedLayer(), 1);
    const std::string path = root + "/layer3.bas";
    std::ofstream(path) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                           "\tCAM.CurrentLayer = 3\r\nEnd Sub\r\n";
    TheMacroRecorder().SetMacroFile(path);
    Choose(kCmdMacroRun);
    EXPECT_TRUE(RunEventsUntil([] { return CurrentLayer() == 3; }));
    // The current layer and the list's mark are waited for one after the other, since the list may
    // follow the change a few events later.
    EXPECT_TRUE(RunEventsUntil([&] { return list->SelectedLayer() == 3; }));
    // The recorder is shared, so it is reset and the next test does not find this macro still set.
    TheMacroRecorder().Reset();
}

// With the focus in the list, a dialog opened from the menu with keys and
// closed with a key; once the main window has the keyboard back, as a window
// manager gives it, the first click into the view acts.
TEST_F(LayersBarTest, TheFirstClickIntoTheViewAfterADialogActs) {
    LoadKicadOlder();
    view::VIEW_STATE& view = view::TheView();
    for (const Qt::Key close : {Qt::Key_Escape, Qt::Key_Return}) {
        // The click on a line puts the focus into the list, the state from which the dialog is
        // opened and to which the program returns.
        ClickLine(2);
        ASSERT_TRUE(list->hasFocus());
        UserSteps steps;
        steps
            .Then(
                "Alt+H", [] { return TopWindow() == nullptr; },
                [] { PressKey(Qt::Key_H, Qt::AltModifier); })
            .Then(
                "A in the Help menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
                [] { PressKey(Qt::Key_A); })
            .Then(
                "the key that closes the dialog",
                [] { return qobject_cast<QDialog*>(TopWindow()) != nullptr; },
                [close] { PressKey(close); })
            .Then(
                "the main window again", [] { return TopWindow() == nullptr; },
                [this] { Frame().activateWindow(); });
        ASSERT_EQ(steps.Run(), "") << close;
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // The zoom is read after the dialog has closed. A click with Shift and Ctrl zooms by one
        // step, so the exact factor tells three cases apart: a lost click leaves the zoom as it
        // was, and a click that acted twice would give the factor squared.
        const double zoom = view.zoom;
        const QWidget& viewport = *Frame().View().viewport();
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                          viewport.mapTo(&Frame(), viewport.rect().center()));
        EXPECT_DOUBLE_EQ(view.zoom, zoom * view::kZoomStepFactor) << close;
    }
}

// 5 onto 6 changes nothing; onto 7 it becomes 6; onto 2 it becomes 2; undo
// restores the order.
TEST_F(LayersBarTest, DraggingALineMovesItsLayerBeforeTheTarget) {
    LoadKicadOlder();
    const std::vector<std::string> before = Lines(1, 8);
    // A layer goes in front of its target, and layer 5 already stands right before layer 6.
    DragLine(5, 6);
    EXPECT_EQ(Lines(1, 8), before);
    DragLine(5, 7);
    std::vector<std::string> moved = before;
    // Before layer 7 means place 6 once layer 5 is taken out and layer 6 has moved down to 5. With
    // indexes from 0 that is a swap of entries 4 and 5.
    std::swap(moved[4], moved[5]);
    EXPECT_EQ(Lines(1, 8), moved);
    EXPECT_EQ(Pane(1), "L5 -> L6");
    // One undo step takes back the whole move, the layer names included.
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Lines(1, 8), before);
    DragLine(5, 2);
    // Moving layer 5 to place 2 pushes the old layers 2, 3 and 4 one place up, to 3, 4 and 5;
    // those from 6 on stay where they are.
    EXPECT_EQ(Lines(1, 8), (std::vector<std::string>{before[0], before[4], before[1], before[2],
                                                     before[3], before[5], before[6], before[7]}));
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Lines(1, 8), before);
}

// Yes with "Don't ask again" ticked moves the layer and asks no more.
TEST_F(LayersBarTest, TheAskOptionQuestionsTheMoveUntilToldNotTo) {
    LoadKicadOlder();
    SetMessageLevel(1);
    SetLayersListOption(kLayersListAskBeforeInsertBit, true);
    const std::vector<std::string> before = Lines(1, 8);
    std::string question;
    // The drag is itself a step, so that the steps after it can answer the question even while the
    // drop is still waiting for that answer.
    UserSteps steps;
    steps
        .Then(
            "the drop", [] { return true; }, [this] { DragLine(5, 7); })
        .Then(
            "the question", [] { return dynamic_cast<CDontAskAgainDlg*>(TopWindow()) != nullptr; },
            [&question] {
                QWidget* dialog = TopWindow();
                question = dialog->findChild<QLabel*>("message")->text().toStdString();
                // On its box: a check box takes clicks on its box and text only.
                const auto* box = dialog->findChild<QCheckBox*>("dontAskAgain");
                Click(*box, QPoint(8, box->height() / 2));
            })
        .Then(
            "Yes", [] { return TopWindow() != nullptr; },
            [] { ClickOn(*TopWindow()->findChild<QPushButton*>("yes")); });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(question, "Layer #5 will be inserted before layer #7.\nAre you sure?");
    // Index 5 is layer 6, where the old layer 5 has to land when it is put before layer 7.
    EXPECT_EQ(Lines(1, 8)[5], before[4]);
    // The tick clears the same option bit that the test switched on, so it holds for later drags
    // too.
    EXPECT_FALSE(LayersListOption(kLayersListAskBeforeInsertBit));
    // The layer now on 6 goes before 8 and lands on 7, index 6. No steps are queued here to answer
    // a question, so the move has to go through without one.
    DragLine(6, 8);
    EXPECT_EQ(Lines(1, 8)[6], before[4]) << "moved without a question";
}

// From layer 3 to layer 8: Shift switches on, Ctrl off, both leave only
// the range.
TEST_F(LayersBarTest, DoubleClicksWithShiftAndCtrlSwitchTheRange) {
    LoadKicadOlder();
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool startShown;
        std::string shown;
    };
    // The start state is the opposite of what the keys should bring about: Shift starts with all
    // layers hidden, Ctrl with all shown. With both keys the start is all shown, so layers 1, 2, 9
    // and 10 must be switched off as well.
    for (const Case& c : {Case{Qt::ShiftModifier, false, "0011111100"},
                          Case{Qt::ControlModifier, true, "1100000011"},
                          Case{Qt::ShiftModifier | Qt::ControlModifier, true, "0011111100"}}) {
        for (int layer = 1; layer <= 10; ++layer) {
            SetLayerFlagBits(layer, c.startShown, kLayerVisible);
        }
        // The range runs from the current layer to the one double-clicked, so this click sets its
        // first end.
        ClickLine(3);
        ASSERT_EQ(CurrentLayer(), 3);
        DoubleClickLine(8, c.modifiers);
        EXPECT_EQ(Shown(1, 10), c.shown) << c.modifiers.toInt();
    }
    // The last case left 3 to 8 visible. Toggling 4 takes out the fourth digit and nothing else.
    DoubleClickLine(4, {});
    EXPECT_EQ(Shown(1, 10), "0010111100") << "a plain double click toggles its layer";
}

// N, S and V act on the selected layer only while the shortcuts are on.
TEST_F(LayersBarTest, LayerKeysActOnlyWithShortcutsOn) {
    LoadKicadOlder();
    for (int layer = 1; layer <= 10; ++layer) {
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    // Besides selecting the layer, the click gives the list the focus, without which the keys
    // would go elsewhere.
    ClickLine(2);
    const std::uint8_t boardLayer = LayerDesc(2).cfg.bnum;
    // Off comes first: the keys must change nothing then, so the second pass starts from the same
    // state.
    for (const bool on : {false, true}) {
        SetLayersListOption(kLayersListShortcutsBit, on);
        const std::uint8_t before = LayerDesc(2).cfg.state;
        for (const Qt::Key key : {Qt::Key_N, Qt::Key_S, Qt::Key_V}) {
            QTest::keyClick(Window(), key);
            RunQueuedEvents();
        }
        const std::uint8_t after = LayerDesc(2).cfg.state;
        // Each key flips its own bit once, so the expected state is the old one with the three
        // bits inverted, whichever of them were set before.
        const std::uint8_t expected =
            on ? static_cast<std::uint8_t>(before ^
                                           (kLayerNegative | kLayerScratch | kLayerVisible))
               : before;
        EXPECT_EQ(after, expected) << "shortcuts " << on;
    }
    for (int layer = 1; layer <= 10; ++layer) {
        // All ten layers were made visible above, so a layer with the same board layer number that
        // is now hidden was switched off by the V pressed on layer 2.
        if (layer != 2 && LayerDesc(layer).cfg.bnum == boardLayer) {
            EXPECT_EQ(LayerDesc(layer).cfg.state & kLayerVisible, 0)
                << "V follows the board layer: " << layer;
        }
    }
    // V has just hidden layer 2, so Enter has to make it visible again.
    QTest::keyClick(Window(), Qt::Key_Return);
    RunQueuedEvents();
    EXPECT_NE(LayerDesc(2).cfg.state & kLayerVisible, 0) << "Enter toggles the layer";
}

// Three Gerber files dropped on line 10 land on 10, 11 and 12; a file of no
// known kind gives error 97 and stops the walk.
TEST_F(LayersBarTest, DroppedFilesLandOnConsecutiveLayers) {
    const std::string prefix = SampleBoardPath("kicad-older/chibi_2024-");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(prefix + "F.Cu.gbr")),
                  QUrl::fromLocalFile(QString::fromStdString(prefix + "B.Cu.gbr")),
                  QUrl::fromLocalFile(QString::fromStdString(prefix + "Edge.Cuts.gbr"))});
    // No board is loaded in this test, so the layers with data are those the drop has filled. The
    // files keep the order of their URLs, which puts B.Cu.gbr on layer 11.
    Drop(data, 10);
    EXPECT_EQ(LayersWithData(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(GetLayerName(11), "chibi_2024-B.Cu.gbr");

    const std::string unknown = root + "/notes.txt";
    std::ofstream(unknown) << "nothing a reader knows\n";
    QMimeData mixed;
    // The unknown file comes first and a readable one after it, so a walk that went on would show
    // as a new layer with data.
    mixed.setUrls({QUrl::fromLocalFile(QString::fromStdString(unknown)),
                   QUrl::fromLocalFile(QString::fromStdString(prefix + "F.Mask.gbr"))});
    // The last error is cleared first, so that the number checked below must come from this drop.
    SetLastErrorNumber(kErrNone);
    Drop(mixed, 20);
    // The target becomes the current layer even though nothing was read into it.
    EXPECT_EQ(CurrentLayer(), 20);
    EXPECT_EQ(LastErrorNumber(), kErrUnknownFileKind);
    EXPECT_EQ(LayersWithData(), (std::vector<int>{10, 11, 12}));
}

// A DPF file dropped on line 6 is read through the DPF import into layer 6.
TEST_F(LayersBarTest, ADroppedDpfFileIsImported) {
    const std::string dpf = root + "/pads.dpf";
    // Binary mode keeps the written line ends as they are on every platform.
    std::ofstream(dpf, std::ios::binary)
        << "U=INCH X0,1Y0,1\r\n;Output by a test\r\n;Fri Dec 18 00:00:00 2026\r\n"
           "A10=C,0.01\r\n F0,0 F1,1\r\n";
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dpf))});
    Drop(data, 6);
    EXPECT_EQ(LayersWithData(), (std::vector<int>{6}));
    // The file flashes its one aperture at two points, 0,0 and 1,1, which gives the count 2 behind
    // the name.
    EXPECT_EQ(Lines(6, 6), (std::vector<std::string>{"pads.dpf:2"}));
}

// An HPGL plot that opens with a comment, dropped on line 7, is guessed and
// read into layer 7.
TEST_F(LayersBarTest, ADroppedHpglPlotIsImported) {
    KV_SKIP_WITHOUT_SAMPLES();
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(SamplesFolder() + "/formats/hpgl/ci.hp"))});
    Drop(data, 7);
    EXPECT_EQ(LayersWithData(), (std::vector<int>{7}));
    EXPECT_EQ(GetLayerName(7), "ci.hp");
}

// The right button opens the layer menu with the layer's checks and texts;
// an item of a subsystem not built yet shows disabled; Negative acts.
TEST_F(LayersBarTest, TheLayerMenuShowsTheLayersStateAndActsOnIt) {
    LoadKicadOlder();
    // Both bits are set beforehand, so that the check mark on Visible and the effect of Negative
    // have a known start.
    SetLayerFlagBits(4, true, kLayerVisible | kLayerNegative);
    struct Item {
        bool enabled;
        bool checked;
    };
    std::map<std::string, Item> items;
    UserSteps steps;
    steps
        .Then(
            "the right click", [] { return true; },
            [this] { QTest::mouseClick(Window(), Qt::RightButton, {}, LinePoint(4)); })
        .Then(
            "the menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
            [&items] {
                auto* menu = qobject_cast<QMenu*>(TopWindow());
                QAction* negative = nullptr;
                for (QAction* action : menu->actions()) {
                    // The states are copied out, because they are compared after the steps have
                    // run and the menu may be gone by then.
                    items[action->text().toStdString()] = {action->isEnabled(),
                                                           action->isChecked()};
                    negative = action->text() == "&Negative" ? action : negative;
                }
                // The click comes after the loop, since choosing an item closes the menu whose
                // actions are being read.
                Click(*menu, menu->actionGeometry(negative).center());
            });
    ASSERT_EQ(steps.Run(), "");
    // The right click makes the layer current before the menu acts on it.
    EXPECT_EQ(CurrentLayer(), 4);
    // at throws when no item has the text, so a changed text fails the test just as a wrong state
    // does.
    EXPECT_TRUE(items.at("&Visible (ON)").checked);
    EXPECT_TRUE(items.count("4: " + GetLayerName(4) + "...")) << "the name item";
    EXPECT_TRUE(items.count("&Board Layer #" + std::to_string(LayerDesc(4).cfg.bnum) + "..."));
    EXPECT_TRUE(items.count(LayerTypeAbbreviation(LayerDesc(4).cfg.type) + "..."));
    EXPECT_FALSE(items.at("&Color...").enabled);
    EXPECT_TRUE(items.at("Convert To Positive").enabled);
    EXPECT_FALSE(items.at("Shortcuts Enabled").checked);
    EXPECT_EQ(LayerDesc(4).cfg.state & kLayerNegative, 0) << "Negative toggled";
}

TEST_F(LayersBarTest, StaysVisibleIsCheckedWhileTheLayerIsInTheSet) {
    LoadKicadOlder();
    // Right-clicks line 4 and chooses "Stays Visible", telling whether it
    // was checked.
    const auto chooseStaysVisible = [this](bool& wasChecked) {
        // The check mark is read before the click, so the caller learns the state the menu showed
        // and not the one the choice leads to.
        UserSteps steps;
        steps
            .Then(
                "the right click", [] { return true; },
                [this] { QTest::mouseClick(Window(), Qt::RightButton, {}, LinePoint(4)); })
            .Then(
                "the menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
                [&wasChecked] {
                    auto* menu = qobject_cast<QMenu*>(TopWindow());
                    for (QAction* action : menu->actions()) {
                        if (action->text() == "Stays Visible") {
                            wasChecked = action->isChecked();
                            Click(*menu, menu->actionGeometry(action).center());
                            return;
                        }
                    }
                });
        return steps.Run();
    };
    // Starts as true, so that false afterwards proves the menu was read.
    bool checked = true;
    ASSERT_EQ(chooseStaysVisible(checked), "");
    EXPECT_FALSE(checked);
    EXPECT_EQ(Board().staysVisibleLayers, (std::set<int>{4}));
    // The second choice finds layer 4 in the set, shows the item checked and takes the layer out
    // again.
    ASSERT_EQ(chooseStaysVisible(checked), "");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Board().staysVisibleLayers.empty());
}

// The buttons run their commands ("All" makes every layer visible); "Change Font" asks for the font
// and keeps it in the settings.
TEST_F(LayersBarTest, TheButtonsFollowTheirCommandsAndTheFontIsKept) {
    QDockWidget& dock = *Frame().Bars().Dock(BarId::kLayers);
    // The buttons are found by object names that hold command numbers as text; a change to those
    // names breaks these lookups.
    for (const char* id : {"1261", "1260", "32797", "32798", "33883", "33930"}) {
        ASSERT_NE(dock.findChild<QToolButton*>(id), nullptr) << id;
    }
    LoadKicadOlder();
    // Layer 3 is hidden first, so that the "All" button has something to bring back.
    SetLayerFlagBits(3, false, kLayerVisible);
    ClickOn(*dock.findChild<QToolButton*>("1261"));
    RunQueuedEvents();
    EXPECT_TRUE(IsLayerShown(3));
    QToolButton& font = *dock.findChild<QToolButton*>("33930");
    ASSERT_TRUE(font.isEnabled());
    UserSteps steps;
    steps
        .Then(
            "the Font button", [] { return true; }, [&font] { ClickOn(font); })
        .Then(
            "the font dialog", [] { return dynamic_cast<QFontDialog*>(TopWindow()) != nullptr; },
            [] { PressKey(Qt::Key_Return); });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(CamSettings().Text(kListFontFace), list->ListFont().family().toStdString());
    // The setting holds the height with a minus sign, while Qt's pixel size is positive: a font of
    // 13 pixels is kept as -13.
    EXPECT_EQ(CamSettings().Get(kListFontHeight), -list->ListFont().pixelSize());
    // A line is five pixels higher than the font's text height, so 15 pixels of text give a line
    // of 20.
    EXPECT_EQ(list->LineHeight(), QFontMetrics(list->ListFont()).height() + 5);
}

// Select ▸ Pads selects the layer's pads alone, the previous selection
// cleared.
TEST_F(LayersBarTest, TheLayerMenuSelectsTheLayersElementsOfAKind) {
    LoadKicadOlder();
    const int layer = 6;
    // Both kinds must be present on the layer. Without straight elements the test could not tell a
    // selection of pads from one of everything.
    ASSERT_GT(Board().layerKindCounts[layer][kFlash], 0U);
    ASSERT_GT(Board().layerKindCounts[layer][kStraight], 0U);
    for (int other = 1; other <= 10; ++other) {
        SetLayerFlagBits(other, true, kLayerVisible);
    }
    // The user's restriction to the current D-code does not narrow the pass.
    view::CurrentState(CurrentJob()).anyDCode = false;
    UserSteps steps;
    // Compares the title as well, because the layer menu is a QMenu too: waiting for just any menu
    // could look for "&Pads" in the wrong one.
    const auto menuTitled = [](const char* title) {
        return [title] {
            auto* menu = qobject_cast<QMenu*>(TopWindow());
            return menu != nullptr && menu->title() == title;
        };
    };
    const auto choose = [](const char* text) {
        return [text] {
            auto* menu = qobject_cast<QMenu*>(TopWindow());
            for (QAction* action : menu->actions()) {
                if (action->text() == text) {
                    Click(*menu, menu->actionGeometry(action).center());
                }
            }
        };
    };
    steps
        .Then(
            "the right click", [] { return true; },
            [this, layer] { QTest::mouseClick(Window(), Qt::RightButton, {}, LinePoint(layer)); })
        .Then(
            "the menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
            choose("Se&lect"))
        .Then("the Select menu", menuTitled("Se&lect"), choose("&Pads"));
    ASSERT_EQ(steps.Run(), "");
    // The selection is read once the menus are gone, so that the chosen command has had its turn.
    ASSERT_TRUE(RunEventsUntil([] { return TopWindow() == nullptr; }));
    // The highest used layer of the selected bank is the clicked one, so nothing above it was
    // selected.
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, layer);
    int pads = 0;
    // Walks the selected bank from the layer's sublayers through their chained regions to the
    // element records. Each region must hold flashes, and the records are counted one by one.
    for (const SUBLAYER* s = Board().banks[kSelectedBank].entries[layer].first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            EXPECT_EQ(r->kind, kFlash);
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                ++pads;
            }
        }
    }
    // An equal count shows that no pad was left out; the loop above has shown that nothing else
    // was taken in.
    EXPECT_EQ(pads, static_cast<int>(Board().layerKindCounts[layer][kFlash]));
    EXPECT_FALSE(view::CurrentState(CurrentJob()).anyDCode) << "the restriction comes back";
    // Put back for what follows, since the test itself switched the restriction on.
    view::CurrentState(CurrentJob()).anyDCode = true;
}

// Replicate offers the first empty layer from this one on and copies the
// layer onto the layers typed.
TEST_F(LayersBarTest, ReplicateCopiesTheLayerOntoTheTypedLayers) {
    LoadKicadOlder();
    const std::vector<std::string> source = Lines(4, 4);
    std::string offered;
    const std::string failed =
        ChooseInLayerMenu(4, {"&Edit", "&Replicate..."}, [&offered](UserSteps& steps) {
            steps.Then(
                "the layers dialog",
                [] { return dynamic_cast<CLayersChooseDialog*>(TopWindow()) != nullptr; },
                [&offered] {
                    auto* dialog = dynamic_cast<CLayersChooseDialog*>(TopWindow());
                    // Title and suggestion are joined into one text and noted before the typing
                    // below replaces the suggestion.
                    offered = dialog->windowTitle().toStdString() + " " +
                              dialog->Edit().text().toStdString();
                    // Selects the suggested "11", so that the typed range replaces it and is not
                    // added to it.
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type("12-13");
                    PressKey(Qt::Key_Return);
                });
        });
    ASSERT_EQ(failed, "");
    // Layers 1 to 10 hold data, so the first empty layer from 4 on is 11.
    EXPECT_EQ(offered, "Replicate Layer 4 To 11");
    const auto count = [](int layer) {
        const auto& counts = Board().layerKindCounts[static_cast<std::size_t>(layer)];
        return counts[0] + counts[1];
    };
    EXPECT_EQ(Lines(4, 4), source);
    EXPECT_EQ(count(12), count(4));
    EXPECT_EQ(count(13), count(4));
    // Layer 11 was merely suggested; the typed "12-13" must leave it empty.
    EXPECT_FALSE(LayerHasData(11));
}

// Transfer and Swap wait for the destination dialog of the layers library;
// once it is there they ask it, with the first empty layer suggested, and
// move the layer.
TEST_F(LayersBarTest, TransferAndSwapAskTheInstalledDestinationDialog) {
    LoadKicadOlder();
    // While no destination dialog is installed the item is disabled; setting the function below is
    // what makes it usable.
    EXPECT_FALSE(LayerMenuItemEnabled(4, "&Edit", "&Transfer..."));
    std::vector<std::string> asked;
    int answer = 0;
    // The function refers to local variables of the test and reads answer when it is called, so
    // one function serves both moves and has to be taken out before the test ends.
    TheLayerMenuDialogs().chooseDestination = [&](LayerMoveOperation operation, int layer,
                                                  int suggested, QWidget*) {
        // Notes operation, layer and suggestion in the form "0:4>11".
        asked.push_back(std::to_string(static_cast<int>(operation)) + ":" + std::to_string(layer) +
                        ">" + std::to_string(suggested));
        return std::optional<IntRange>(IntRange{answer, answer});
    };
    const std::vector<std::string> before = Lines(1, 11);
    answer = 11;
    ASSERT_EQ(ChooseInLayerMenu(4, {"&Edit", "&Transfer..."}), "");
    EXPECT_EQ(Lines(11, 11), std::vector<std::string>{before[3]});
    EXPECT_FALSE(LayerHasData(4));
    answer = 2;
    ASSERT_EQ(ChooseInLayerMenu(11, {"&Edit", "&Swap..."}), "");
    TheLayerMenuDialogs().chooseDestination = nullptr;
    // The search for an empty layer starts at the layer itself. That is why the swap of layer 11
    // is offered 12, although layer 4 has just become empty.
    EXPECT_EQ(asked, (std::vector<std::string>{"0:4>11", "2:11>12"}));
    // After the swap layer 2 holds what began on layer 4, and layer 11 holds what was on layer 2.
    EXPECT_EQ(Lines(2, 2), std::vector<std::string>{before[3]});
    EXPECT_EQ(Lines(11, 11), std::vector<std::string>{before[1]});
}

// Setup VIA Range is offered for via layers only; the picked board layers'
// first and last go in front of the name, and a single one is refused.
TEST_F(LayersBarTest, SetupViaRangeWritesThePickedSpanIntoTheName) {
    LoadKicadOlder();
    for (int layer = 1; layer <= 10; ++layer) {
        // Layers 1 to 4 carry the board layers of the same number and the rest carry 0, so there
        // are four real board layers to pick from.
        WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(layer <= 4 ? layer : 0);
    }
    EXPECT_FALSE(LayerMenuItemEnabled(10, nullptr, "Setup VIA Range..."));
    // Type 3 makes layer 10 a via layer, which the next line makes sure of. Before that the item
    // was disabled for the same layer.
    WritableLayerDesc(10).cfg.type = 3;
    ASSERT_TRUE(IsViaLayer(10));
    // A copy, since the name of the layer itself is changed further down.
    const std::string name = LayerDesc(10).name;
    const auto pick = [this](std::initializer_list<int> boardLayers) {
        return ChooseInLayerMenu(10, {"Setup VIA Range..."}, [boardLayers](UserSteps& steps) {
            steps.Then(
                "the board layers",
                [] { return dynamic_cast<CLayersListDialog*>(TopWindow()) != nullptr; },
                [boardLayers] {
                    auto* dialog = dynamic_cast<CLayersListDialog*>(TopWindow());
                    if (dialog == nullptr) {
                        return;
                    }
                    QListWidget& rows = dialog->List();
                    for (int row = 0; row < rows.count(); ++row) {
                        const int number = rows.item(row)->data(Qt::UserRole).toInt();
                        const bool wanted = std::find(boardLayers.begin(), boardLayers.end(),
                                                      number) != boardLayers.end();
                        // A click with Ctrl flips one line and leaves the others alone, so just
                        // the lines in the wrong state are clicked. This works whatever the dialog
                        // has selected beforehand.
                        if (wanted != rows.item(row)->isSelected()) {
                            const QRect line = rows.visualItemRect(rows.item(row));
                            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton,
                                              Qt::ControlModifier,
                                              rows.viewport()->mapTo(dialog, line.center()));
                        }
                    }
                    PressKey(Qt::Key_Return);
                });
        });
    };
    // One board layer makes no range: the message appears and the name stays as it was.
    ASSERT_EQ(pick({2}), "");
    EXPECT_EQ(LayerDesc(10).name, name);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "You need to pick a range of board layers");
    ASSERT_EQ(pick({1, 3}), "");
    // Just the two ends go into the name, first and last, with a space before the old name.
    EXPECT_EQ(LayerDesc(10).name, "L1L3 " + name);
}

} // namespace

} // namespace kv
