/*
 * Drives the view's display commands through the real main window and checks what they leave
 * behind in the render settings, the stored settings, the blankouts, the macro recording and the
 * clipboard. A test that meets a menu or dialog queues steps in a UserSteps, each a condition to
 * wait for and an action to do then, and Run plays them; an empty result means they all went
 * through. Plain commands go through Choose, and their check marks are read with Checked. The
 * settings outlive a single window, so the fixture copies them before the shell starts and puts
 * them back at the end.
 */
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/blankouts.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_recorder.hpp"
#include "recorded_statement_texts.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/ui/display_option_dialogs.hpp"
#include "view/ui/view_window.hpp"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// The main window over a board of its own, the commands chosen from its
// menus; the render settings, view options and snap settings put back.
class ViewDisplayCommandsTest : public ShellTest {
protected:
    ViewDisplayCommandsTest() {
        // The window must be active before a test sends keys or looks for a menu, so the
        // constructor waits for that and not just for the start.
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~ViewDisplayCommandsTest() override {
        // The recorder and the blankouts have no saved copy: they go back to empty and hidden,
        // whatever they were before. This body runs before ShellTest's own destructor, so the
        // settings are restored ahead of the shell's teardown.
        TheMacroRecorder().Reset();
        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        view::RenderSettings() = savedRender_;
        CamSettings().Set(view::kViewOptions, savedOptions_);
        SetSnapTolerance(CamSettings(), savedTolerance_);
        SetAutoSnapToElement(CamSettings(), savedAutoSnap_);
        SetDisplayUnits(savedUnits_);
        CamSettings().Set(settings::kImportOptions, savedImportOptions_);
    }

    // Refreshes the command states first, since a check mark may still show the state before the
    // last change. The id must be one that Find knows, as its result is used without a null check.
    bool Checked(int id) {
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isChecked();
    }

private:
    // These initialisers run after ShellTest is built but before the constructor's body, so they
    // hold the values from before Start(). A test that changes another lasting setting needs a
    // field here and a line in the destructor.
    view::RENDER_SETTINGS savedRender_ = view::RenderSettings();
    std::uint8_t savedOptions_ = CamSettings().Get(view::kViewOptions);
    std::int32_t savedTolerance_ = SnapTolerance(CamSettings());
    bool savedAutoSnap_ = AutoSnapToElement(CamSettings());
    int savedUnits_ = DisplayUnits();
    // Holds the bit that the Show All origin option flips, which is why the import options are
    // kept too.
    std::uint8_t savedImportOptions_ = CamSettings().Get(settings::kImportOptions);
};

// Undo takes back the last step and nothing puts it back: the Edit menu, as
// Alt+E opens it, offers Undo and no Redo.
TEST_F(ViewDisplayCommandsTest, TheEditMenuOffersUndoButNoRedo) {
    QStringList items;
    UserSteps steps;
    steps
        .Then(
            "Alt+E", [] { return TopWindow() == nullptr; },
            [] { PressKey(Qt::Key_E, Qt::AltModifier); })
        .Then(
            "the Edit menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
            [&items] {
                for (const QAction* action : qobject_cast<QMenu*>(TopWindow())->actions()) {
                    if (action->isVisible() && !action->isSeparator()) {
                        // Bare words are compared: the mnemonic mark goes, and so does the
                        // shortcut after the tab, so "&Undo\tCtrl+Z" would become "Undo".
                        items << action->text().remove(QLatin1Char('&')).section(u'\t', 0, 0);
                    }
                }
                PressKey(Qt::Key_Escape);
            });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(items.contains(QStringLiteral("Undo"))) << items.join(u',').toStdString();
    EXPECT_FALSE(items.contains(QStringLiteral("Redo"))) << items.join(u',').toStdString();
}

// Starts with five kind bits set and switches four kinds off. The whole list of recorded
// statements is compared, so a statement from the XOR command would fail the test as surely as a
// missing one.
TEST_F(ViewDisplayCommandsTest, TogglesAndColourModesRecordTheirStatementsAndXorNone) {
    view::RenderSettings().elementKinds = 0x1F;
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    for (const int id : {view::kCmdPadsVisible, view::kCmdTracesVisible, view::kCmdPolygonsVisible,
                         view::kCmdSelectedVisible}) {
        Choose(id);
        EXPECT_FALSE(Checked(id)) << id;
    }
    // 0x1F less the four toggled bits leaves 0x04, the bit of the unselected elements, whose
    // command must still be checked.
    EXPECT_EQ(view::RenderSettings().elementKinds, 0x04) << "each toggle its own bit";
    EXPECT_TRUE(Checked(view::kCmdUnselectedVisible));
    // The colour modes are consecutive command ids; the third, at offset 2, is the dimming mode
    // and is recorded with the same number.
    Choose(kCmdSelectedInWhite + 2);
    EXPECT_EQ(view::RenderSettings().colourMode, view::ColourMode::kDim);
    EXPECT_TRUE(Checked(kCmdSelectedInWhite + 2));
    EXPECT_FALSE(Checked(kCmdSelectedInWhite));
    Choose(kCmdXorCombination);
    EXPECT_TRUE(view::RenderSettings().xorCombination);
    EXPECT_EQ(RecordedStatementTexts(),
              (std::vector<std::string>{"PadsVisible=False", "TracesVisible=False",
                                        "PolygonsVisible=False", "SelectedVisible=False",
                                        "SelectionDisplayMode=2"}));
}

// The copy is the surface as shown, overlays included, while the message
// that follows it is up (the message takes the focus, and the crosshair goes
// with it).
TEST_F(ViewDisplayCommandsTest, TheClipboardGetsTheSurfaceWithItsOverlays) {
    // Both overlays are switched on before the render, so that the surface to be copied has them
    // in it.
    view::SetViewOption(view::kGridShown, true);
    view::TheCrosshairCursor().shown = true;
    ASSERT_TRUE(Frame().View().RenderNow());
    // The message has to stay up for the step below, which compares the pictures and then presses
    // its button itself.
    boxWatch.stop();
    bool same = false;
    std::string message;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdCopyViewToClipboard));
    steps.Then(
        "the message",
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
            const QImage& surface = Frame().View().Surface();
            // QImage's comparison is false for differing formats even when the pixels match, so
            // the clipboard's picture is first brought to the surface's format.
            same =
                QGuiApplication::clipboard()->image().convertToFormat(surface.format()) == surface;
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            message = box->text().toStdString();
            box->defaultButton()->click();
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(same);
    EXPECT_EQ(message, "View has been copied to clipboard. You can paste into a document");
}

// A round trip through a file: two areas are written, all are deleted, and the file must bring
// back equal ones in the same order. One area has a negative coordinate, so signs are tested as
// well.
TEST_F(ViewDisplayCommandsTest, BlankoutsWrittenDeletedAndReadBackThroughTheMenus) {
    const std::vector<lRECT> rects = {{0, 0, 254000, 127000}, {-50800, 25400, 0, 50800}};
    Blankouts().rects = rects;
    SetBlankoutsShown(true);
    const QString path = QString::fromStdString(root + "/areas.msk");
    // Shared by the save and the open dialog, so both are given the same full path under the
    // test's own folder.
    const auto typePath = [path] {
        Type(path);
        PressKey(Qt::Key_Return);
    };
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdWriteBlankouts));
    steps.Then(
        "the save dialog", [] { return ShownFileDialog() != nullptr; }, typePath);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(Pane(1), "2 blankout areas written to file " + path.toStdString());
    Choose(kCmdDeleteAllBlankouts);
    EXPECT_TRUE(Blankouts().rects.empty());
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdReadBlankouts));
    steps.Then(
        "the open dialog", [] { return ShownFileDialog() != nullptr; }, typePath);
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(Blankouts().rects, rects);
    // Shown was set before the write; after the deletion and the read it must be set too.
    EXPECT_NE(Blankouts().flags & kBlankoutsShown, 0);
    EXPECT_EQ(Pane(1), "2 blankout areas read from file " + path.toStdString());
}

// The unit typed with the number has to count, whatever the display unit. The expected value comes
// from the same length parser, so the test checks that the dialog hands the text over and stores
// the result, not the conversion itself.
TEST_F(ViewDisplayCommandsTest, AutoSnapTakesAToleranceWithItsOwnUnit) {
    SetDisplayUnits(0);
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdAutoSnap));
    steps.Then(
        "the Auto-Snap dialog",
        [] { return dynamic_cast<view::CDlgAutoSnap*>(QApplication::activeModalWidget()); },
        [] {
            auto* dialog = dynamic_cast<view::CDlgAutoSnap*>(QApplication::activeModalWidget());
            QLineEdit* field = dialog->findChild<QLineEdit*>();
            field->setFocus();
            // With the old text selected, typing replaces it; otherwise the new length would be
            // mixed into the old one.
            field->selectAll();
            Type(QStringLiteral("0.5mm"));
            PressKey(*dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(SnapTolerance(CamSettings()), ParseLengthWithUnits("0.5mm"));
}

// The contrast setting is on from the start, yet its box must look disabled and unchecked while
// contrast over paint and scratch is not allowed. Ticking the other box must enable it and bring
// the stored tick back.
TEST_F(ViewDisplayCommandsTest, PadContrastIsGreyOnPaintAndScratchUntilAllowed) {
    view::RenderSettings().padTraceContrast = true;
    view::RenderSettings().contrastOverPaintScratch = false;
    board.board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    for (const std::int32_t level : {1, 2}) {
        // One flash on each of levels 1 and 2 of layer 3, at x 1000 and 2000, so the layer has
        // more than one level.
        OpenRegion({kUnselectedBank, 3, level}, kFlash, board.board().dcodes->GetDCodeIndex(10));
        AddFlashElement({1000 * level, 0});
    }
    // The pad contrast box as it looked before and after the click on the allowing box. The values
    // are kept for checking once the dialog is gone.
    struct SEEN {
        bool enabled;
        bool checked;
    };
    std::vector<SEEN> seen;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdElementViewingOptions));
    steps.Then(
        "the Element Viewing Options",
        [] { return dynamic_cast<view::CVisOptions*>(QApplication::activeModalWidget()); },
        [&seen] {
            auto* dialog = dynamic_cast<view::CVisOptions*>(QApplication::activeModalWidget());
            QCheckBox* padContrast = nullptr;
            QCheckBox* allow = nullptr;
            // Counts on the dialog having just these two check boxes: one whose text does not
            // start with "&Pad-to-Trace" is taken for the allowing box, and the last such box
            // wins.
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
                (box->text().startsWith(QStringLiteral("&Pad-to-Trace")) ? padContrast : allow) =
                    box;
            }
            seen.push_back({padContrast->isEnabled(), padContrast->isChecked()});
            Click(*allow, allow->rect().center());
            seen.push_back({padContrast->isEnabled(), padContrast->isChecked()});
            dialog->reject();
        });
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].enabled);
    EXPECT_FALSE(seen[0].checked);
    EXPECT_TRUE(seen[1].enabled);
    EXPECT_TRUE(seen[1].checked);
}

// All kind bits start set, so clearing the pads must give exactly 0xFF - 0x01 = 0xFE, and a change
// to another bit would show.
TEST_F(ViewDisplayCommandsTest, TheVisibilityDialogWritesItsChoicesOnOk) {
    view::RenderSettings().elementKinds = 0xFF;
    view::RenderSettings().blocksAsBoxes = false;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdVisibilityAndDisplay));
    steps.Then(
        "the Visibility And Display Options",
        [] { return dynamic_cast<view::CVisibilityDlg*>(QApplication::activeModalWidget()); },
        [] {
            QWidget* dialog = QApplication::activeModalWidget();
            // QAbstractButton takes in check boxes and radio buttons alike. The texts must match
            // in full, mnemonics included; a reworded button is not clicked and the expectations
            // below then fail.
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                const QString text = button->text();
                if (text == QStringLiteral("&Pads Visible (Shift+P)") ||
                    text == QStringLiteral("Display outlines only (bo&xes)") ||
                    text == QStringLiteral("By &dimming the unselected")) {
                    ClickOn(*button);
                }
            }
            PressKey(*dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(view::RenderSettings().elementKinds, 0xFE) << "only the pads bit cleared";
    EXPECT_TRUE(view::RenderSettings().blocksAsBoxes);
    EXPECT_EQ(view::RenderSettings().colourMode, view::ColourMode::kDim);
}

// The Layers bar keeps its short texts when its layer steps become enabled:
// a button taking the menu's text would widen the bar and move the view.
TEST_F(ViewDisplayCommandsTest, TheLayersBarKeepsItsStepButtonsShort) {
    board.board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    // Data on layer 2 gives the Next step somewhere to go, which enables its command at the next
    // update.
    OpenRegion({kUnselectedBank, 2, 1}, kFlash, board.board().dcodes->GetDCodeIndex(10));
    AddFlashElement({0, 0});
    Frame().Commands().UpdateEnablers();
    // The bar's button is found by its object name, which is the command's id written as a number.
    auto* next = Frame().findChild<QToolButton*>(QString::number(kCmdNextLayer));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->text(), QStringLiteral("Next"));
}

// The view needs the focus, because the key is sent to the window and goes on to the widget that
// has it.
TEST_F(ViewDisplayCommandsTest, ShiftEndInTheViewRendersItAgain) {
    Frame().View().setFocus();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
    // Rendering first settles what is still due, so a higher count afterwards comes from the key.
    // More than one further render is accepted.
    ASSERT_TRUE(Frame().View().RenderNow());
    const int renders = Frame().View().FullRenders();
    QTest::keyClick(Frame().windowHandle(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(RunEventsUntil([&] { return Frame().View().FullRenders() > renders; }));
}

// Data well away from the origin: Show All takes the origin in only while
// its option is on, and the option is kept in the settings.
TEST_F(ViewDisplayCommandsTest, ShowAllTakesTheOriginInOnlyWhileItsOptionIsOn) {
    board.board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, board.board().dcodes->GetDCodeIndex(10));
    AddFlashElement({5'000'000, 5'000'000});
    AddFlashElement({6'000'000, 5'500'000});
    SetLayerFlagBits(1, true, kLayerVisible);
    // A reference to the live window, so the checks after each Show All read the new values
    // without fetching it again.
    const lRECT& window = view::TheView().visibleWindow;
    Choose(kCmdShowAllData);
    EXPECT_TRUE(Checked(kCmdShowAllIncludesOrigin));
    EXPECT_LE(window.minx, 0);
    EXPECT_LE(window.miny, 0);
    Choose(kCmdShowAllIncludesOrigin);
    EXPECT_FALSE(Checked(kCmdShowAllIncludesOrigin));
    // The stored bit has the opposite sense to the menu item: it is set when the origin is left
    // out.
    EXPECT_NE(CamSettings().Get(settings::kImportOptions) & settings::kShowAllExcludesOriginBit, 0);
    Choose(kCmdShowAllData);
    // The data starts at 5,000,000 in both directions; the limit of 4,000,000 leaves room for a
    // margin around it and still rules out the origin.
    EXPECT_GT(window.minx, 4'000'000);
    EXPECT_GT(window.miny, 4'000'000);
    EXPECT_GE(window.maxx, 6'000'000);
}

// The automation's Show All renders the view before it returns: no nested
// event loop runs in between.
TEST_F(ViewDisplayCommandsTest, AutomationShowAllRendersBeforeItReturns) {
    ASSERT_TRUE(Frame().View().RenderNow());
    // Marks a render as due. Exactly one full render and a cleared mark right after Invoke show
    // that the call did the work itself, as the test runs no events before checking.
    view::TheView().viewChanged = true;
    const int renders = Frame().View().FullRenders();
    ScriptObjectFields object;
    DispatchTable& table = ScriptServerTable();
    table.Invoke(object, *table.IdOfName("ZoomShowAll"), 1, {});
    EXPECT_EQ(Frame().View().FullRenders(), renders + 1);
    EXPECT_FALSE(view::TheView().viewChanged);
}

} // namespace
} // namespace kv
