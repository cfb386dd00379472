/*
 * Runs the layer commands from the menus with simulated mouse and keys, and related operations
 * through the script dispatch table, then checks the layers, status pane, message boxes and
 * recorded macro text. A test builds layers with AddLayer, arms an answer with AnswerWith or
 * ChooseLayers, and then calls Choose. The order matters: the command's modal dialog holds up
 * Choose, and the armed timer fires inside the dialog's event loop to fill and accept it.
 */
#include "../board/board_dump.hpp"
#include "../board/board_fixture.hpp"
#include "app/document/job_document.hpp"
#include "app/document/layer_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/controls/layers_combo.hpp"
#include "app/ui/dialogs/swap_layers_dialog.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "macro/macro_recorder.hpp"
#include "recorded_statement_texts.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class DocumentLayerCommandsTest : public ShellTest {
protected:
    DocumentLayerCommandsTest() { EXPECT_TRUE(Start()); }
    // The recorder is shared by the process, and a test here leaves it recording, so it is reset
    // for the next one.
    ~DocumentLayerCommandsTest() override { TheMacroRecorder().Reset(); }

    // A square on the layer, shown or hidden, on the board layer.
    static void AddLayer(int layer, bool shown, int boardLayer, lPOINT corner = {0, 0}) {
        OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, 0);
        AddRegionElement(NewSquareGroup(corner, 1000));
        // The board-layer number is stored in one byte, so the argument has to fit 0..255.
        WritableLayerDesc(layer).cfg.bnum = static_cast<std::uint8_t>(boardLayer);
        SetShown(layer, shown);
    }
    static void SetShown(int layer, bool shown) {
        // Changes the visibility bit alone and keeps the other state bits. It writes the
        // descriptor directly, without running a layer command.
        std::uint8_t& state = WritableLayerDesc(layer).cfg.state;
        state = shown ? static_cast<std::uint8_t>(state | kLayerVisible)
                      : static_cast<std::uint8_t>(state & ~kLayerVisible);
    }
    static bool Shown(int layer) { return (LayerDesc(layer).cfg.state & kLayerVisible) != 0; }
    // A layer counts as selected when its entry in the selected bank has a first element. AddLayer
    // fills the unselected bank, so a new layer starts out unselected.
    static bool Selected(int layer) {
        return Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)].first !=
               nullptr;
    }

    // Chooses the command's menu item with the mouse.
    void Choose(int id) {
        // Refreshing the enablers first makes isEnabled reflect the board as the test has just set
        // it up. The ASSERTs below leave Choose but not the calling test.
        Frame().Commands().UpdateEnablers();
        QAction* action = Frame().Commands().Find(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        const std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), action);
        ASSERT_FALSE(path.empty()) << id;
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        EXPECT_EQ(steps.Run(), "") << id;
        // Work the command has queued is carried out before the caller looks at the results.
        RunQueuedEvents();
    }

    // Answers the next dialog of the type once it shows: the step fills it,
    // then Enter on its window accepts it.
    template <typename T>
    void AnswerWith(std::function<void(T&)> step) {
        // The frame owns the timer, so one whose dialog never appears goes away with the window.
        // The step runs later, during Choose, so variables it captures by reference must still
        // exist then.
        auto* watch = new QTimer(&Frame());
        QObject::connect(watch, &QTimer::timeout, [watch, step] {
            auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
            // A dialog can be the active modal widget before its window is on screen; the key
            // press below goes to that window, so polling continues until it is exposed.
            if (dialog == nullptr || !dialog->windowHandle()->isExposed()) {
                return;
            }
            // Stopping first keeps the step from running twice while the key press is handled. The
            // timer is deleted later because this very call comes from its signal, and the
            // captured step lives in that connection.
            watch->stop();
            watch->deleteLater();
            step(*dialog);
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        });
        watch->start(0);
    }
    void ChooseLayers(const QString& text, bool boardLayers = false) {
        // The text and mode are captured by value because this function returns before the dialog
        // opens. The title is kept for the test to check after Choose.
        AnswerWith<CLayersChooseDialog>([this, text, boardLayers](CLayersChooseDialog& dialog) {
            chooserTitle = dialog.windowTitle().toStdString();
            // The chooser may come without this box, in which case boardLayers has no effect.
            if (dialog.BoardLayerCheck() != nullptr) {
                dialog.BoardLayerCheck()->setChecked(boardLayers);
            }
            dialog.Edit().setText(text);
        });
    }

    static ScriptVariant Call(const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields object;
        // The name must be one the table knows, since the id found for it is dereferenced at once.
        DispatchTable& table = ScriptServerTable();
        return table.Invoke(object, *table.IdOfName(name), 1, arguments);
    }

    std::string chooserTitle;
};

// Layer 1 goes from shown to hidden and layer 2 the other way; layer 3 lies outside the range 1-2
// and stays shown.
TEST_F(DocumentLayerCommandsTest, ToggleInvertsEachChosenLayer) {
    AddLayer(1, true, 1);
    AddLayer(2, false, 1);
    AddLayer(3, true, 1);
    ChooseLayers("1-2");
    Choose(kCmdToggleLayersVisibility);
    EXPECT_EQ(chooserTitle, "Toggle Visibility Of");
    EXPECT_FALSE(Shown(1));
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(Shown(3));
}

// A group already on changes nothing and says nothing; one hidden layer of
// it turned on is counted and marks the job modified.
TEST_F(DocumentLayerCommandsTest, GroupOnCountsOnlyTheLayersItChanged) {
    AddLayer(1, true, 1);
    AddLayer(2, true, 2);
    // Cleared after the layers are set up, so that the check below sees the effect of the command
    // alone.
    ActiveDocument()->modified = false;
    ChooseLayers("1-2");
    Choose(kCmdLayerGroupOn);
    EXPECT_EQ(chooserTitle, "Make Visible Group Of Layers");
    EXPECT_EQ(Pane(1).find("turned"), std::string::npos) << Pane(1);
    EXPECT_FALSE(ActiveDocument()->modified);

    // Layer 1 is still shown, so the same range now has one layer to change, and the pane reports
    // one rather than two.
    SetShown(2, false);
    ChooseLayers("1-2");
    Choose(kCmdLayerGroupOn);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(Pane(1), "One layer turned ON");
    EXPECT_TRUE(ActiveDocument()->modified);
}

// Board-layer numbers select every layer that carries one of them, and the
// chooser offers the same text and mode next time.
TEST_F(DocumentLayerCommandsTest, BoardLayerModeSelectsEveryLayerOfTheNumbers) {
    AddLayer(1, true, 1);
    AddLayer(2, true, 1);
    AddLayer(3, true, 2);
    // With board layers ticked, 1 means the board-layer number, which layers 1 and 2 both carry.
    // Read as a layer number it would leave layer 2 out.
    ChooseLayers("1", true);
    Choose(kCmdSelectLayers);
    EXPECT_EQ(chooserTitle, "Select Layers");
    EXPECT_TRUE(Selected(1));
    EXPECT_TRUE(Selected(2));
    EXPECT_FALSE(Selected(3));

    std::string offered;
    bool boardLayers = false;
    // This answer reads what the dialog offers and changes nothing; Enter then accepts it as it
    // stands.
    AnswerWith<CLayersChooseDialog>([&](CLayersChooseDialog& dialog) {
        offered = dialog.Edit().text().toStdString();
        boardLayers = dialog.BoardLayerCheck()->isChecked();
    });
    Choose(kCmdSelectLayers);
    EXPECT_EQ(offered, "1");
    EXPECT_TRUE(boardLayers);
}

// Replicate and swap use the same dialog class, and a destination chosen for the first is proposed
// by the second.
TEST_F(DocumentLayerCommandsTest, SwapDialogRemembersItsDestination) {
    AddLayer(1, true, 1);
    SetCurrentLayer(1);
    std::string title;
    AnswerWith<CDialogSwapLayers>([&title](CDialogSwapLayers& dialog) {
        title = dialog.windowTitle().toStdString();
        // The entry is found by the layer number in its item data, not by its position in the
        // list.
        dialog.ToCombo().setCurrentIndex(dialog.ToCombo().findData(5));
    });
    Choose(kCmdReplicateLayer);
    EXPECT_EQ(title, "Replicate Layer");
    EXPECT_TRUE(LayerHasData(5));
    EXPECT_TRUE(LayerHasData(1));

    // Starts at 0 so that a step that never ran cannot pass for a proposal of 5.
    int proposed = 0;
    AnswerWith<CDialogSwapLayers>([&](CDialogSwapLayers& dialog) {
        title = dialog.windowTitle().toStdString();
        proposed = dialog.ToCombo().currentData().toInt();
    });
    Choose(kCmdSwapLayers);
    EXPECT_EQ(title, "Swap Layers");
    EXPECT_EQ(proposed, 5);
}

// LayerSwap of a layer with itself does nothing; a layer number outside
// 1..255 is error 158 for the transfers and the Booleans alike.
TEST_F(DocumentLayerCommandsTest, AutomationRefusesBadLayersAndSelfSwaps) {
    AddLayer(3, true, 1);
    // The second square is shifted by 500 against a size of 1000, so the two overlap and LayersAnd
    // at the end has a common area.
    AddLayer(4, true, 1, {500, 0});
    const std::vector<std::string> before = DumpBoard();
    Call("LayerSwap", {std::int32_t{4}, std::int32_t{4}});
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_TRUE(boxes.empty());

    Call("LayerMove", {std::int32_t{0}, std::int32_t{3}});
    EXPECT_EQ(DumpBoard(), before);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_NE(boxes[0].find("Invalid layer number: 0"), std::string::npos) << boxes[0];

    // The Boolean reports the bad number through its return value, 0, as well as by a second box.
    EXPECT_EQ(Call("LayersOr", {std::int32_t{0}, std::int32_t{3}}).ToLong(), 0);
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_EQ(boxes.size(), 2U);

    // Two valid layers give 1, the counterpart of the 0 returned for the bad number.
    EXPECT_EQ(Call("LayersAnd", {std::int32_t{3}, std::int32_t{4}}).ToLong(), 1);
}

// The recorded text is rebuilt from the set of layers, not copied from the argument: "1,2" comes
// back as the range "1-2". The call itself returns 2 for its two layers.
TEST_F(DocumentLayerCommandsTest, SelectLayersMemberRecordsTheParsedSet) {
    AddLayer(1, true, 1);
    AddLayer(2, true, 1, {2000, 0});
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    EXPECT_EQ(Call("SelectLayers", {"1,2"}).ToLong(), 2);
    EXPECT_TRUE(Selected(1));
    EXPECT_TRUE(Selected(2));
    EXPECT_EQ(RecordedStatementTexts(), std::vector<std::string>{"SelectLayers( \"1-2\" )"});
}

// The clip command waits for its engine; with one the picker's two layers
// reach it.
TEST_F(DocumentLayerCommandsTest, ClipOffersItselfOnlyWithItsEngine) {
    AddLayer(1, true, 1);
    AddLayer(2, true, 1);
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdClipLayerByLayer)->isEnabled());
    std::vector<int> calls;
    // The engine table outlives this test and the function refers to a local variable, so the
    // entry is cleared again after the command has run.
    LayerCommandEngines().clipLayerByLayer = [&calls](int a, int b) { calls = {a, b}; };
    // The empty step accepts the picker unchanged, so the expected pair 1, 2 is what it proposes
    // by itself. QDialog as the type matches whichever modal dialog comes up.
    AnswerWith<QDialog>([](QDialog&) {});
    Choose(kCmdClipLayerByLayer);
    LayerCommandEngines().clipLayerByLayer = nullptr;
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

} // namespace

} // namespace kv
