// The layer alignment commands in the real main window (Edit > Layers and
// Edit > Edit Selection), driven by keys and mouse sent through the window
// system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_dump.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/edit_overlay.hpp"
#include "edit/layer_moves.hpp"
#include "edit/remembered_options.hpp"
#include "edit/ui/layer_alignment_commands.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "view/overlays/screen_grid.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Runs the layer alignment and selection move commands as a user would, mostly on tiny boards of
// round flashes and once on a sample board. It checks where the flashes end up, what is stored and
// what Undo restores. Helpers put a flash straight into the unselected or the selected bank, a
// UserSteps script answers the dialog a command opens, and the position is read back from the same
// bank. The settings, the last displacement and the edit overlay are global, so the fixture clears
// the displacement before each test and resets the settings and overlay afterwards.
class LayerAlignmentMenuTest : public ShellTest {
protected:
    LayerAlignmentMenuTest() {
        static const bool installed = (InstallLayerAlignmentCommands(), true);
        (void)installed;
        // The last displacement outlives a test. Left over, it would enable the "by last" command
        // and fill the Move Selection By dialog where a test expects neither.
        RememberedOptions().moveSelectionDisplacement.reset();
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~LayerAlignmentMenuTest() override {
        CamSettings() = saved_;
        // Drops a held measurement, which would otherwise be the start value of a later test's
        // dialogs.
        TheEditOverlay().End();
        // The results window stays open after its command ends. A failed ASSERT leaves the test
        // before its own close(), so leftovers are closed here and the next test cannot find them.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (dynamic_cast<CShowTextDialog*>(window) != nullptr) {
                window->close();
            }
        }
    }

    // Looks through the top-level widgets by type, visibility and title, so neither a hidden text
    // window nor one with other contents is taken for the results. Gives null while there is none,
    // which lets a step poll it.
    static CShowTextDialog* ShownResults() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* shown = dynamic_cast<CShowTextDialog*>(window);
            if (shown != nullptr && shown->isVisible() &&
                shown->windowTitle() == QStringLiteral("Alignment Results")) {
                return shown;
            }
        }
        return nullptr;
    }

    // Adds a flash to the unselected bank. D10 gets the same round shape of 100 database units on
    // each call, so a second pad does not change the aperture of the first. The recount comes last
    // because the flash was added to the bank directly.
    static void Pad(int layer, lPOINT at) {
        Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, Board().dcodes->GetOrAddDCodeIndex(10));
        AddFlashElement(at);
        RecountBankTopLayers(BankBit(kUnselectedBank));
    }
    // Like Pad, but in the selected bank and always on layer 1, which is where FirstSelectedPad
    // looks.
    static void SelectedPad(lPOINT at) {
        Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 100, 0));
        OpenRegion({kSelectedBank, 1, 1}, kFlash, Board().dcodes->GetOrAddDCodeIndex(10));
        AddFlashElement(at);
        RecountBankTopLayers(BankBit(kSelectedBank));
    }
    // Needs a selected pad on layer 1: the first region and its chain are followed without a null
    // check, and the first record is taken to be a flash.
    static lPOINT FirstSelectedPad() {
        return static_cast<FLASH_RECORD*>(BankLayerEntry(kSelectedBank, 1).first->chain->records)
            ->point;
    }
    // The measuring tool's two clicks, the second holding the distance.
    static void HoldMeasurement(lPOINT from, lPOINT to) {
        // The held distance is the second point minus the first: from (100, 100) to (3100, -1900)
        // it is (3000, -2000).
        TheEditOverlay().SetMeasureReference(true, from);
        TheEditOverlay().MeasuringClick(to);
    }
    // Reads just the first record of the first region, which is enough because these tests put a
    // single pad on a layer. The layer must not be empty.
    static lPOINT FirstPad(int layer) {
        return static_cast<FLASH_RECORD*>(
                   BankLayerEntry(kUnselectedBank, layer).first->chain->records)
            ->point;
    }

private:
    CAM_SETTINGS saved_ = CamSettings();
};

// The copper opened by File > Open and its round holes, shifted by
// (1 mm, -2 mm): the alignment at a typed tolerance of 0.01 mm puts them back
// and lists the move; Undo shifts them again.
TEST_F(LayerAlignmentMenuTest, TheDrillLayerReturnsOntoItsCopperFromTheMenu) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = SampleBoardPath("altium-composite-drill");
    // The raw string keeps the double quotes as part of the file name handed to the dialog.
    ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(folder + "/Gerber")),
                           R"("LimeSDR-QPCIe_1v2.GTL")", 1),
              "");
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    // File > Open would replace the job, and this program's NC import has no
    // reader here: the holes are read into layer 2 as the import reads them.
    SetCurrentLayer(2);
    ASSERT_TRUE(
        OpenAnyFile(CurrentJob(), {.path = folder + "/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT"}));
    // Confirms that the holes went into the current layer 2 and not into a further layer, as the
    // move and the dumps below depend on it.
    ASSERT_EQ(HighestUsedLayer(), 2);
    // The layer types are set before the first dump, so the dumps compared later differ by the
    // moves alone.
    SetLayerType(1, 5);
    SetLayerType(2, 2);
    const std::vector<std::string> unmoved = DumpBoard();
    const std::int32_t mm = DIM_UNITS(1, kUnitsMm).ToDatabase();
    // Layer 2 alone is shifted, by 1 mm in x and -2 mm in y; the copper on layer 1 stays as the
    // reference to align to.
    ASSERT_TRUE(MoveLayersBy({mm, -2 * mm}, SingleLayerSet(2)));
    const std::vector<std::string> shifted = DumpBoard();

    ExpectMenuPlace(kCmdAlignDrillLayers, "Layers");
    const std::string failed = ChooseCommand(kCmdAlignDrillLayers, [](UserSteps& steps) {
        steps.Then(
            "the tolerance",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Tolerance"; },
            [] {
                // No field is clicked first: the keys rely on the tolerance field having the focus
                // when the dialog opens.
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("0.01mm"));
                PressKey(Qt::Key_Return);
            });
        // The results are only waited for and left open, because their text is read after the
        // script has ended.
        steps.Then("the results", [] { return ShownResults() != nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::string results = ShownResults()->TextEdit().toPlainText().toStdString();
    // rfind with position 0 tests for a prefix. The amounts after the bracket are left open, since
    // the dump comparison checks the move exactly.
    EXPECT_EQ(results.rfind("Layer 2 (DRI) moved by (", 0), 0u) << results;
    // The whole dump is compared, so the alignment must bring each hole back to its exact database
    // position, not merely within the tolerance.
    EXPECT_EQ(DumpBoard(), unmoved);
    EXPECT_EQ(CamSettings().Get(settings::kAlignDrillTolerance).ToDatabase(),
              DIM_UNITS(0.01, kUnitsMm).ToDatabase());
    ShownResults()->close();
    PressUndo();
    EXPECT_EQ(Pane(1), "One layer moved back");
    // One Undo takes back the alignment but not the earlier MoveLayersBy, so the board equals the
    // shifted dump and not the unmoved one.
    EXPECT_EQ(DumpBoard(), shifted);
}

// Two layers centred one by one in the frame, chosen in the dialog by a
// click; the current layer then centred over the other.
TEST_F(LayerAlignmentMenuTest, LayersCentreInTheFrameAndOverEachOther) {
    Pad(1, {0, 0});
    Pad(2, {30000, 10000});
    SetCurrentLayer(2);
    // Read before the command runs, so both pads are compared with the frame as it was when they
    // were placed.
    const lPOINT centre = BoardViewService().FrameRect().Centre();

    ExpectMenuPlace(kCmdCenterLayers, "Layers");
    ASSERT_EQ(ChooseCommand(kCmdCenterLayers,
                            [](UserSteps& steps) {
                                steps.Then(
                                    "the choice",
                                    [] {
                                        return TopWindow() != nullptr &&
                                               TopWindow()->windowTitle() ==
                                                   "Center Layers In Frame";
                                    },
                                    [] {
                                        // Centring one by one puts both pads on the same point.
                                        // Moved as a group they would keep their distance of
                                        // (30000, 10000).
                                        ClickOn(*TopWindow()->findChild<QRadioButton*>(
                                            QStringLiteral("individually")));
                                        PressKey(Qt::Key_Return);
                                    });
                                steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                            }),
              "");
    EXPECT_EQ(FirstPad(1), centre);
    EXPECT_EQ(FirstPad(2), centre);

    ExpectMenuPlace(kCmdCenterCurrentLayer, "Layers");
    Choose(kCmdCenterCurrentLayer);
    // Layer 2 is current and its pad already lies on that of layer 1, so the command has nothing
    // to move and says so in the status pane.
    EXPECT_EQ(Pane(1), "Current layer is already centered");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

// Move Layers with a zero displacement is "Move by 0" and moves nothing;
// layer 2 alone by dx typed in mils moves; Undo puts it back.
TEST_F(LayerAlignmentMenuTest, MoveLayersRefusesAZeroDisplacementAndMovesTheTypedLayers) {
    Pad(1, {0, 0});
    Pad(2, {0, 0});
    // Fills in the dialog with the given layers and dx and a dy of 0. It returns an empty string
    // both when the layers move and when the move is refused, so callers have to look at the boxes
    // and pads to tell which happened.
    const auto move = [this](const char* layers, const char* dx) {
        return ChooseCommand(kCmdMoveLayers, [layers, dx](UserSteps& steps) {
            steps.Then(
                "the dialog",
                [] {
                    return TopWindow() != nullptr && TopWindow()->windowTitle() == "Move Layers";
                },
                [layers, dx] {
                    QWidget& dialog = *TopWindow();
                    ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("layers")));
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QString::fromLatin1(layers));
                    ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("x")));
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QString::fromLatin1(dx));
                    ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("y")));
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QStringLiteral("0"));
                    PressKey(Qt::Key_Return);
                });
            // After Return either the dialog has closed or another window, the refusal, lies in
            // front of it. The step accepts both, so the helper works for each outcome.
            steps.Then(
                "closed or refused",
                [] {
                    return TopWindow() == nullptr ||
                           TopWindow()->windowTitle() != QStringLiteral("Move Layers");
                },
                [] {
                    // Return dismisses the refusal; after a successful move there is no window
                    // left to send it to.
                    if (TopWindow() != nullptr) {
                        PressKey(Qt::Key_Return);
                    }
                });
        });
    };
    ExpectMenuPlace(kCmdMoveLayers, "Layers");
    // The list "1-2" names both layers, so the refusal comes from the zero displacement and not
    // from an empty choice.
    ASSERT_EQ(move("1-2", "0"), "");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Move by 0"), std::string::npos) << boxes.back();
    EXPECT_EQ(FirstPad(1), (lPOINT{0, 0}));

    ASSERT_EQ(move("2", "10mil"), "");
    // Layer 1 was not in the list "2" and has to stay where it is.
    EXPECT_EQ(FirstPad(1), (lPOINT{0, 0}));
    EXPECT_EQ(FirstPad(2), (lPOINT{DIM_UNITS(10, kUnitsMil).ToDatabase(), 0}));
    PressUndo();
    EXPECT_EQ(FirstPad(2), (lPOINT{0, 0}));
}

// The layer list picked by "<" from the checklist (layer 2 alone) and the
// displacement set from the held measurement: only layer 2 moves by it.
// Without a measurement the button is disabled.
TEST_F(LayerAlignmentMenuTest, MoveLayersTakesItsLayersFromTheChooserAndTheMeasuredDistance) {
    Pad(1, {0, 0});
    Pad(2, {0, 0});
    const lPOINT measured{3000, -2000};
    // Measured before the dialog opens, because its button is enabled only while a distance is
    // held.
    HoldMeasurement({100, 100}, {3100, -1900});
    const auto moveLayersShown = [] {
        return TopWindow() != nullptr && TopWindow()->windowTitle() == "Move Layers";
    };
    ASSERT_EQ(ChooseCommand(
                  kCmdMoveLayers,
                  [&](UserSteps& steps) {
                      steps.Then("the dialog", moveLayersShown, [] {
                          ClickOn(*TopWindow()->findChild<QPushButton*>(QStringLiteral("choose")));
                      });
                      steps.Then(
                          "the checklist",
                          [] { return dynamic_cast<CLayersListDialog*>(TopWindow()) != nullptr; },
                          [] {
                              auto& list = dynamic_cast<CLayersListDialog*>(TopWindow())->List();
                              // Rows count from 0, so item 1 is the second layer. The layer number
                              // kept in its user data is checked before the click, as the expected
                              // text "2" depends on it.
                              QListWidgetItem* second = list.item(1);
                              ASSERT_EQ(second->data(Qt::UserRole).toInt(), 2);
                              // The click goes to the window's native handle and needs window
                              // coordinates, so the row's centre is mapped there from the list's
                              // viewport.
                              QTest::mouseClick(
                                  TopWindow()->windowHandle(), Qt::LeftButton, {},
                                  list.viewport()->mapTo(TopWindow(),
                                                         list.visualItemRect(second).center()));
                              PressKey(Qt::Key_Return);
                          });
                      // The same test as in the first step, but it holds again only once the
                      // checklist has closed and the dialog is back on top.
                      steps.Then("the dialog again", moveLayersShown, [] {
                          QWidget& dialog = *TopWindow();
                          EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("layers"))->text(),
                                    QStringLiteral("2"));
                          // Takes the displacement from the measurement (3000, -2000); neither x
                          // nor y is typed.
                          ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("fromDistance")));
                          PressKey(Qt::Key_Return);
                      });
                      steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                  }),
              "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(FirstPad(1), (lPOINT{0, 0}));
    EXPECT_EQ(FirstPad(2), measured);

    TheEditOverlay().End();
    // Starts as true, so the EXPECT_FALSE below cannot pass unless the step really read the
    // button.
    bool enabled = true;
    ASSERT_EQ(ChooseCommand(kCmdMoveLayers,
                            [&](UserSteps& steps) {
                                steps.Then("the dialog", moveLayersShown, [&enabled] {
                                    enabled = TopWindow()
                                                  ->findChild<QPushButton*>(
                                                      QStringLiteral("fromDistance"))
                                                  ->isEnabled();
                                    PressKey(Qt::Key_Escape);
                                });
                            }),
              "");
    EXPECT_FALSE(enabled);
    // Still at the measured place from the first move: the dialog left with Escape moved nothing.
    EXPECT_EQ(FirstPad(2), measured);
}

// Move Selection By starts at (0, 0) before any selection move, moves the
// selection by the typed vector, and from then on the last displacement
// moves it again under the menu text "Move by %s"; Undo takes one step back.
// A held measurement is the dialog's next start.
TEST_F(LayerAlignmentMenuTest, TheSelectionMovesByATypedAndThenByTheLastDisplacement) {
    SelectedPad({0, 0});
    QAction& last = *Frame().Commands().Find(kCmdMoveSelectionByLast);
    // The enabled state is brought up to date by hand before it is read, since no menu has been
    // opened yet.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(last.isEnabled());

    // Opens the dialog and hands back through shownX the x it starts with. With a null dx it only
    // looks and leaves with Escape; otherwise it types both values and accepts.
    const auto moveBy = [this](const char* dx, const char* dy, QString* shownX) {
        // Captures by value, which copies the pointer shownX and not the string; the caller's
        // QString receives the text.
        return ChooseCommand(kCmdMoveSelectionBy, [=](UserSteps& steps) {
            steps.Then(
                "the dialog",
                [] {
                    return TopWindow() != nullptr &&
                           TopWindow()->windowTitle() == "Move Selection By";
                },
                [=] {
                    QWidget& dialog = *TopWindow();
                    *shownX = dialog.findChild<QLineEdit*>(QStringLiteral("x"))->text();
                    if (dx == nullptr) {
                        PressKey(Qt::Key_Escape);
                        return;
                    }
                    ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("x")));
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QString::fromLatin1(dx));
                    ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("y")));
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QString::fromLatin1(dy));
                    PressKey(Qt::Key_Return);
                });
            steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
        });
    };
    ExpectMenuPlace(kCmdMoveSelectionBy, "Edit Selection");
    QString shownX;
    ASSERT_EQ(moveBy("10mil", "-5mil", &shownX), "");
    // The constructor cleared the last displacement and nothing is measured, so the dialog starts
    // at zero.
    EXPECT_EQ(shownX, QStringLiteral("0"));
    const std::int32_t mil = DIM_UNITS(1, kUnitsMil).ToDatabase();
    const lPOINT step{10 * mil, -5 * mil};
    EXPECT_EQ(FirstSelectedPad(), step);

    ExpectMenuPlace(kCmdMoveSelectionByLast, "Edit Selection");
    // The action's text is rebuilt from the stored displacement, so it is compared with the same
    // formatting of the step (10 mil, -5 mil).
    EXPECT_EQ(last.text().toStdString(),
              "Move by " + FormatPointInUnits(step.x, step.y, ", ", false));
    Choose(kCmdMoveSelectionByLast);
    // The second move adds to the first: (10, -5) mil twice gives (20, -10) mil.
    EXPECT_EQ(FirstSelectedPad(), (lPOINT{2 * step.x, 2 * step.y}));
    PressUndo();
    // Each move is an undo step of its own, so one Undo goes back to (10, -5) mil and not to the
    // origin.
    EXPECT_EQ(FirstSelectedPad(), step);

    // Now that a move has been made, the dialog opens with the last displacement, 10 mil in x,
    // where it showed 0 before.
    ASSERT_EQ(moveBy(nullptr, nullptr, &shownX), "");
    EXPECT_EQ(shownX.toStdString(), FormatLengthDouble(step.x));
    HoldMeasurement({0, 0}, {7 * mil, 0});
    ASSERT_EQ(moveBy(nullptr, nullptr, &shownX), "");
    // The held 7 mil takes precedence over the last displacement of 10 mil.
    EXPECT_EQ(shownX.toStdString(), FormatLengthDouble(7 * mil));
    // The two dialogs left with Escape, and the measurement itself, have not moved the selection.
    EXPECT_EQ(FirstSelectedPad(), step);
}

// "Align Visible Layers": Esc changes neither the layers nor the settings;
// then the pads at the upper-right corners, the lowest layer fixed (named L1
// on its page), picked by clicks: layer 2's pad comes onto layer 1's, the
// choices are stored, and Undo moves it back.
TEST_F(LayerAlignmentMenuTest, TheAlignSheetMovesTheOtherLayersOntoTheLowest) {
    Pad(1, {0, 0});
    Pad(2, {5000, 3000});
    SetCurrentLayer(2);
    // The stored method 2 and fixed choice 0 differ from the 0 and 1 picked later, so the checks
    // at the end can tell a stored choice from an untouched setting.
    CamSettings().Set(settings::kAlignLayersMethod, std::uint8_t{2});
    CamSettings().Set(settings::kAlignLayersFixed, 0);
    const auto sheetShown = [] {
        return TopWindow() != nullptr && TopWindow()->windowTitle() == "Align Visible Layers";
    };
    ExpectMenuPlace(kCmdAlignVisibleLayers, "Layers");
    ASSERT_EQ(ChooseCommand(kCmdAlignVisibleLayers,
                            [&](UserSteps& steps) {
                                steps.Then("the sheet", sheetShown,
                                           [] { PressKey(Qt::Key_Escape); });
                            }),
              "");
    EXPECT_EQ(FirstPad(2), (lPOINT{5000, 3000}));
    EXPECT_EQ(CamSettings().Get(settings::kAlignLayersMethod), 2);

    QString lowestLabel;
    ASSERT_EQ(ChooseCommand(
                  kCmdAlignVisibleLayers,
                  [&](UserSteps& steps) {
                      steps.Then("the sheet", sheetShown, [] {
                          QWidget& sheet = *TopWindow();
                          ClickOn(*sheet.findChild<QRadioButton*>(QStringLiteral("method0")));
                          ClickOn(*sheet.findChild<QRadioButton*>(QStringLiteral("corner0")));
                          QTabBar& tabs = *sheet.findChild<QTabBar*>();
                          // Tabs are not widgets of their own, so the second one is clicked at the
                          // centre of its rectangle in the tab bar.
                          Click(tabs, tabs.tabRect(1).center());
                      });
                      steps.Then(
                          "the fixed layers",
                          [] {
                              // The button may not exist yet or may lie on a hidden page, so the
                              // step waits for both existence and visibility.
                              auto* lowest =
                                  TopWindow()->findChild<QRadioButton*>(QStringLiteral("fixed1"));
                              return lowest != nullptr && lowest->isVisible();
                          },
                          [&lowestLabel] {
                              auto& lowest =
                                  *TopWindow()->findChild<QRadioButton*>(QStringLiteral("fixed1"));
                              // The label is read while the sheet is open, since Return below
                              // closes the sheet.
                              lowestLabel = lowest.text();
                              ClickOn(lowest);
                              PressKey(Qt::Key_Return);
                          });
                      steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                  }),
              "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The ampersand marks the keyboard mnemonic and belongs to the button's text. L1 is the lowest
    // layer although layer 2 is current.
    EXPECT_EQ(lowestLabel, QStringLiteral("&Lowest layer number (L1)"));
    EXPECT_EQ(FirstPad(1), (lPOINT{0, 0}));
    // Both pads have the same round aperture, so matching corners also makes the centres match:
    // layer 2 moves by (-5000, -3000) to the origin.
    EXPECT_EQ(FirstPad(2), (lPOINT{0, 0}));
    EXPECT_EQ(CamSettings().Get(settings::kAlignLayersMethod), 0);
    EXPECT_EQ(CamSettings().Get(settings::kAlignLayersCorner), 0);
    EXPECT_EQ(CamSettings().Get(settings::kAlignLayersFixed), 1);
    PressUndo();
    EXPECT_EQ(FirstPad(2), (lPOINT{5000, 3000}));
}

// A selected flash off the grid snapped with a typed tolerance of 0 (no
// limit): it sits on the grid point the view gives; Undo puts it back.
TEST_F(LayerAlignmentMenuTest, SnapToGridMovesTheSelectionOntoTheGrid) {
    const lPOINT off{12345, 6789};
    SelectedPad(off);
    // The view is asked for the expected grid point, so the test holds whatever grid pitch is in
    // force.
    const lPOINT grid = view::SnapToGrid(off);
    // If the point already lay on the grid, the snap would move nothing and the checks below would
    // prove nothing.
    ASSERT_NE(grid, off);

    ExpectMenuPlace(kCmdSnapSelectionToGrid, "Edit Selection");
    ASSERT_EQ(ChooseCommand(kCmdSnapSelectionToGrid,
                            [](UserSteps& steps) {
                                steps.Then(
                                    "the tolerance",
                                    [] {
                                        return TopWindow() != nullptr &&
                                               TopWindow()->windowTitle() == "Tolerance";
                                    },
                                    [] {
                                        PressKey(Qt::Key_A, Qt::ControlModifier);
                                        Type(QStringLiteral("0"));
                                        PressKey(Qt::Key_Return);
                                    });
                                steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                            }),
              "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // A prefix test, as the grid size that follows depends on the view's settings.
    EXPECT_EQ(Pane(1).rfind("One element snapped to grid=", 0), 0U) << Pane(1);
    EXPECT_EQ(FirstSelectedPad(), grid);
    PressUndo();
    EXPECT_EQ(FirstSelectedPad(), off);
}

} // namespace

} // namespace kv
