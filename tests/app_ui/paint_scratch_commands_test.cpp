/*
 * Builds small boards from stacked squares, runs the paint and scratch commands on them, and
 * compares sub-layer numbers, extents, titles and message boxes. Commands that open a modal dialog
 * do not return until it closes, so the answer to the dialog is armed with a timer before the
 * command is chosen. Where a command is refused or cancelled, a dump of the board taken beforehand
 * must equal one taken afterwards. Odd sub-layer numbers are paint and even ones scratch, which is
 * how the number lists in the tests are to be read.
 */
#include "../board/board_dump.hpp"
#include "../board/board_fixture.hpp"
#include "app/document/open_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "progress_window.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

namespace kv {

namespace {

// Keeps the helpers that build a board, read it back and answer dialogs, along with the title and
// labels seen in the last picker.
class PaintScratchCommandsTest : public ShellTest {
protected:
    PaintScratchCommandsTest() { EXPECT_TRUE(Start()); }

    // A square of the size at the corner in each of the sub-layers, each
    // smaller than the last.
    static void Stack(int layer, std::uint32_t bank, std::vector<std::int32_t> numbers,
                      lPOINT corner = {0, 0}) {
        // The sizes run 1000, 900, 800 and the x offset is half the difference: 0, 50, 100. All
        // squares share the lower y, so each lies within the one before. Ten numbers are the
        // limit, as an eleventh would have size 0.
        std::int32_t size = 1000;
        for (const std::int32_t n : numbers) {
            OpenRegion({bank, layer, n}, kRegionKind, 0);
            AddRegionElement(NewSquareGroup({corner.x + (1000 - size) / 2, corner.y}, size));
            size -= 100;
        }
    }
    // Sets the visible flag and the board layer together, since tests group layers by board layer.
    // The number is stored in one byte, so it must be within 0 to 255.
    static void Show(int layer, int boardLayer) {
        WritableLayerDesc(layer).cfg.state |= kLayerVisible;
        WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(boardLayer);
    }
    // Follows the linked sub-layers of the unselected bank in list order. Selected elements do not
    // count, and an empty layer gives an empty list.
    static std::vector<std::int32_t> Numbers(int layer) {
        std::vector<std::int32_t> numbers;
        for (const SUBLAYER* s =
                 Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)].first;
             s != nullptr; s = s->next) {
            numbers.push_back(s->number);
        }
        return numbers;
    }
    static lRECT Extent(int layer) {
        SET_OF_SMALL_INTS set;
        set.Set(layer, true);
        return GetLayerSetExtent(set, false, true);
    }

    // Reads the action as it stands, without refreshing it. A test that has just changed the board
    // or current layer directly calls UpdateEnablers first.
    QAction& Item(int id) { return *Frame().Commands().Find(id); }

    // Answers the next modal dialog of the type; the step accepts or rejects.
    template <typename T>
    void WhenShown(std::function<void(T&)> step) {
        // A timer of interval 0 fires on each pass of the event loop, including the loop that the
        // modal dialog runs itself. The main window owns it, so a timer whose dialog never comes
        // is destroyed with the window.
        auto* watch = new QTimer(&Frame());
        QObject::connect(watch, &QTimer::timeout, [watch, step] {
            if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
                // Stopped before the step, so that events handled during the step cannot answer
                // twice. Deletion is deferred because this code is running inside the timer's own
                // signal.
                watch->stop();
                watch->deleteLater();
                step(*dialog);
            }
        });
        watch->start(0);
    }
    // Picks the two layers and accepts, keeping the title and labels.
    void PickLayers(int first, int second) {
        WhenShown<CPickTwoLayersDlg>([this, first, second](CPickTwoLayersDlg& dialog) {
            pickTitle = dialog.windowTitle().toStdString();
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                pickLabels.push_back(label->text().toStdString());
            }
            // The entries are found by layer number and not by row. A layer that is not offered
            // gives index -1, which leaves the box without a choice.
            dialog.FirstCombo().setCurrentIndex(dialog.FirstCombo().findData(first));
            dialog.SecondCombo().setCurrentIndex(dialog.SecondCombo().findData(second));
            PressKey(dialog, Qt::Key_Return);
        });
    }

    std::string pickTitle;
    std::vector<std::string> pickLabels;
};

// Layer 1 "P S P", layer 2 a lone scratch sub-layer, layer 3 paint alone,
// the three on board layer 1; layer 4 empty; layer 5 on board layer 2 with
// a selection below its paint.
TEST_F(PaintScratchCommandsTest, MenuItemsEnableAndRetitleByTheCurrentLayer) {
    Stack(1, kUnselectedBank, {1, 2, 3});
    Stack(2, kUnselectedBank, {2});
    Stack(3, kUnselectedBank, {1});
    Stack(5, kUnselectedBank, {3});
    // Number 1 in the selected bank lies below paint number 3, which gives Raise Selection
    // something to do. The corner at 5000 keeps the two squares apart.
    Stack(5, kSelectedBank, {1}, {5000, 0});
    for (const int layer : {1, 2, 3}) {
        Show(layer, 1);
    }
    Show(5, 2);
    struct Row {
        int current;
        int id;
        bool enabled;
        const char* text;
    };
    // Layer 1 has three sub-layers, so separating names 1-3; combining names 1-3 because those
    // layers share board layer 1. Layer 2 holds only scratch and gets the Extract title. Layer 5
    // is alone on its board layer, so Combine is disabled and its title names no layers.
    const Row rows[] = {
        {1, kCmdExposeScratch, false, "E&xpose Scratch"},
        {1, kCmdSeparateLayer, true, "&Separate Layer 1 Into 1-3"},
        {1, kCmdCombineLayers, true, "&Combine Layers 1-3"},
        {2, kCmdExposeScratch, true, "E&xpose Scratch"},
        {2, kCmdSeparateLayer, true, "&Extract Inner Scratch In Layer 2"},
        {3, kCmdSeparateLayer, false, "&Separate"},
        {5, kCmdCombineLayers, false, "&Combine"},
        {5, kCmdSeparateAll, true, "Separate &All"},
        {5, kCmdCombineAll, true, "Combine A&ll"},
        {5, kCmdCompactLayers, true, "Co&mpact"},
        {5, kCmdRaiseSelection, true, "Rais&e Selection"},
        {5, kCmdReduceSwitches, false, "&Reduce Switches In Selection"},
        {5, kCmdLayersOr, true, "&Union..."},
    };
    for (const Row& row : rows) {
        SetCurrentLayer(row.current);
        // The titles and enabled states depend on the current layer and would still describe the
        // previous row without this call.
        Frame().Commands().UpdateEnablers();
        EXPECT_EQ(Item(row.id).isEnabled(), row.enabled) << row.current << " " << row.id;
        EXPECT_EQ(Item(row.id).text().toStdString(), row.text) << row.current << " " << row.id;
    }
}

// The handlers act on the current layer: P S P separates into three layers
// and the retitled Combine stacks them back.
TEST_F(PaintScratchCommandsTest, SeparateAndCombineRunOnTheCurrentLayer) {
    Stack(2, kUnselectedBank, {1, 2, 3});
    Show(2, 1);
    SetCurrentLayer(2);
    EXPECT_EQ(ChooseCommand(kCmdSeparateLayer), "");
    // Each level gets a layer of its own and becomes number 1 there, the scratch level included.
    // Combining must restore 1, 2, 3 in layer 2 and leave layer 3 empty.
    for (const int layer : {2, 3, 4}) {
        EXPECT_EQ(Numbers(layer), std::vector<std::int32_t>{1}) << layer;
    }
    EXPECT_EQ(Item(kCmdCombineLayers).text().toStdString(), "&Combine Layers 2-4");
    EXPECT_EQ(ChooseCommand(kCmdCombineLayers), "");
    EXPECT_EQ(Numbers(2), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(LayerHasData(3));
    EXPECT_EQ(Item(kCmdSeparateLayer).text().toStdString(), "&Separate Layer 2 Into 2-4");
}

// No command has been chosen yet, so the refresh is made by hand before the states are read.
TEST_F(PaintScratchCommandsTest, AnEmptyJobOffersNoneOfThem) {
    Frame().Commands().UpdateEnablers();
    for (const int id : {kCmdCompactLayers, kCmdSeparateLayer, kCmdExposeScratch, kCmdCombineLayers,
                         kCmdCombineAll, kCmdSeparateAll, kCmdReduceSwitches, kCmdRaiseSelection,
                         kCmdConvertNegativeLayers, kCmdConvertCurrentLayer,
                         kCmdCombineByBoardLayer, kCmdOptimizeLayer, kCmdLayersOr, kCmdLayersAnd,
                         kCmdLayersMinus, kCmdScratchHolesToPolygons}) {
        EXPECT_FALSE(Item(id).isEnabled()) << id;
    }
}

// Two overlapping squares: the union lands in the target as one polygon,
// the other layer unchanged.
TEST_F(PaintScratchCommandsTest, UnionOfTwoLayersLandsInTheTarget) {
    Stack(1, kUnselectedBank, {1});
    Stack(2, kUnselectedBank, {1}, {500, 0});
    Show(1, 1);
    Show(2, 2);
    // The target is layer 2, the higher number, so a command that ignored the picked order would
    // fail. The squares span 0 to 1000 and 500 to 1500 in x, hence a union from 0 to 1500.
    PickLayers(2, 1);
    EXPECT_EQ(ChooseCommand(kCmdLayersOr), "");
    EXPECT_EQ(pickTitle, "Pick Layers");
    EXPECT_EQ(pickLabels, (std::vector<std::string>{"Target layer:", "Other layer:"}));
    EXPECT_EQ(Extent(2), (lRECT{0, 0, 1500, 1000}));
    EXPECT_EQ(Extent(1), (lRECT{0, 0, 1000, 1000}));
    EXPECT_EQ(boxes, std::vector<std::string>{"One polygon resulting"});
}

// Layer 1 starts with scratch: the intersection refuses with its text and
// changes nothing.
TEST_F(PaintScratchCommandsTest, TheIntersectionsRefusalIsShown) {
    // Starting at number 2 makes the lowest sub-layer scratch, which is the condition for the
    // refusal.
    Stack(1, kUnselectedBank, {2, 3});
    Stack(2, kUnselectedBank, {1});
    Show(1, 1);
    Show(2, 2);
    const std::vector<std::string> before = DumpBoard();
    PickLayers(1, 2);
    EXPECT_EQ(ChooseCommand(kCmdLayersAnd), "");
    EXPECT_EQ(pickLabels, (std::vector<std::string>{"Layer to intersect:", "Intersecting layer:"}));
    ASSERT_EQ(boxes.size(), 1U);
    // Only part of the message is compared, so the box may hold more text around it.
    EXPECT_NE(boxes[0].find("Can't intersect. Source layer 1 starts with scratch elements"),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(PaintScratchCommandsTest, CancellingThePickerChangesNothing) {
    Stack(1, kUnselectedBank, {1});
    Stack(2, kUnselectedBank, {1}, {500, 0});
    Show(1, 1);
    Show(2, 2);
    const std::vector<std::string> before = DumpBoard();
    // PickLayers would accept the dialog, so this test arms its own step, which notes the labels
    // and presses Escape.
    WhenShown<CPickTwoLayersDlg>([this](CPickTwoLayersDlg& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            pickLabels.push_back(label->text().toStdString());
        }
        PressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(ChooseCommand(kCmdLayersMinus), "");
    EXPECT_EQ(pickLabels, (std::vector<std::string>{"Target layer:", "Subtracting layer:"}));
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_TRUE(boxes.empty());
}

// Only layer 1 has paint with scratch above; it is offered preselected and
// becomes one sub-layer of regions.
TEST_F(PaintScratchCommandsTest, ScratchHolesMoveIntoThePolygonsOfTheChosenLayers) {
    Stack(1, kUnselectedBank, {1, 2});
    Stack(2, kUnselectedBank, {1});
    Show(1, 1);
    Show(2, 2);
    SetCurrentLayer(1);
    std::vector<std::string> offered;
    WhenShown<CLayersListDialog>([&offered](CLayersListDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Scratch Hole Layers");
        for (int row = 0; row < dialog.List().count(); ++row) {
            const QListWidgetItem* item = dialog.List().item(row);
            // A star marks a row that was already selected. "*1" therefore means that layer 1
            // alone was offered and preselected; layer 2 has no scratch and must be absent.
            offered.push_back((item->isSelected() ? "*" : "") +
                              item->data(Qt::UserRole).toString().toStdString());
        }
        PressKey(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseCommand(kCmdScratchHolesToPolygons), "");
    EXPECT_EQ(offered, std::vector<std::string>{"*1"});
    // Sub-layer 2 is gone because its square is now a hole in the paint of number 1.
    EXPECT_EQ(Numbers(1), std::vector<std::int32_t>{1});
    EXPECT_EQ(Numbers(2), std::vector<std::int32_t>{1});
}

// The chooser narrows the negative layers; without a frame or outline the
// conversion refuses before changing anything.
TEST_F(PaintScratchCommandsTest, ConvertToPositiveAsksThenRefusesWithoutAFrame) {
    Stack(1, kUnselectedBank, {1});
    Show(1, 1);
    WritableLayerDesc(1).cfg.state |= kLayerNegative;
    const std::vector<std::string> before = DumpBoard();
    std::string title;
    WhenShown<CLayersChooseDialog>([&title](CLayersChooseDialog& dialog) {
        // Copied inside the step, since the dialog is closed by the time the command returns.
        title = dialog.windowTitle().toStdString();
        PressKey(dialog, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseCommand(kCmdConvertNegativeLayers), "");
    EXPECT_EQ(title, "Convert To Positive");
    EXPECT_EQ(boxes, std::vector<std::string>{"Frame is empty. You need a frame or board outline "
                                              "layer"});
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_NE(LayerDesc(1).cfg.state & kLayerNegative, 0);
}

// Combining four copper layers of a real board by board number runs for
// seconds: it shows the progress window, and Escape pressed on the main
// window meanwhile ends it soon with every layer as it was.
TEST_F(PaintScratchCommandsTest, EscapeCancelsACombinationByBoardNumber) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string lime = SampleBoardPath("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.");
    ASSERT_TRUE(OpenChosenFiles({lime + "GBL", lime + "GTL", lime + "G1", lime + "G2"}));
    for (int layer = 1; layer <= 4; ++layer) {
        // All four layers get the same board layer, so the command treats them as one group.
        Show(layer, 1);
    }
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    const std::vector<std::string> before = DumpBoard();

    // Created before the menu steps because the command runs inside steps.Run(). Made later, it
    // would miss the progress window.
    EscapeOnProgress user(Frame().windowHandle(), 0);
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdCombineByBoardLayer));
    ASSERT_FALSE(path.empty());
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    EXPECT_EQ(steps.Run(), "");
    user.Stop();

    // Without a press the elapsed time would mean nothing, so this is asserted before the limit of
    // 2000 milliseconds is checked.
    ASSERT_TRUE(user.Pressed());
    EXPECT_LT(user.MillisecondsSinceEscape(), 2000);
    EXPECT_EQ(ShownProgressWindow(), nullptr);
    EXPECT_EQ(Pane(1), "Aborted");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_EQ(HighestUsedLayer(), 4);
}

// Notes, for each message box as it shows, whether the progress window is
// still up behind it.
class ProgressBehindBoxes : public QObject {
public:
    // Installed on the application, the filter sees the events of every widget, so boxes need not
    // be known in advance. Qt drops it when this object is destroyed.
    ProgressBehindBoxes() { QApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr) {
            shown.push_back(ShownProgressWindow() != nullptr);
        }
        // False lets each event go on to its receiver; the filter only watches.
        return false;
    }

    std::vector<bool> shown;
};

// What Combine By Board Number found is told once its progress window has
// closed: that nothing could be combined, or that a group's polarities
// differ.
TEST_F(PaintScratchCommandsTest, CombineByBoardNumberClosesItsProgressWindowBeforeABox) {
    struct Case {
        int secondBoardLayer;
        bool secondNegative;
        const char* box;
    };
    // Different board layers leave no group to combine. In the second case both layers share board
    // layer 1, but one is negative, so the group is found and refused.
    const Case cases[] = {
        {2, false, "There were no layers that could be combined"},
        {1, true, "Layer 2 cannot be combined into layer 1.\nThey have different polarities."},
    };
    for (const Case& c : cases) {
        // Both cases run in one fixture, so the elements and noted boxes of the first are removed
        // before the second is built.
        ClearAllBanks();
        boxes.clear();
        Stack(1, kUnselectedBank, {1});
        Stack(2, kUnselectedBank, {1}, {500, 0});
        Show(1, 1);
        Show(2, c.secondBoardLayer);
        if (c.secondNegative) {
            WritableLayerDesc(2).cfg.state |= kLayerNegative;
        }
        const std::vector<std::string> before = DumpBoard();
        const ProgressBehindBoxes watch;
        EXPECT_EQ(ChooseCommand(kCmdCombineByBoardLayer), "");
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        // One false entry says two things: exactly one box was shown, and no progress window was
        // up at that moment. The watcher is made anew for each case, so its list starts empty.
        EXPECT_EQ(watch.shown, std::vector<bool>{false}) << c.box;
        EXPECT_EQ(DumpBoard(), before);
    }
}

} // namespace

} // namespace kv
