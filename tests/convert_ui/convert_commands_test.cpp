// The arc-draw commands and the polygons' chord dialog, chosen in the real
// main window with the engines the program installs.
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/ui/dcode_list_view.hpp"
#include "convert/ui/convert_commands.hpp"
#include "convert/ui/round_chamfers_dialog.hpp"
#include "convert/ui/skeleton_dialog.hpp"
#include "convert/ui/to_chords_dialog.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/run_options.hpp"
#include "job/settings/settings_fields.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/overlays/view_frame.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Drives the commands through the started main window, with scripted steps answering the dialogs
// they open. Engines, chord records, view frame, settings and skeleton options are reached through
// free functions and outlive a test, so the fixture copies them on construction and puts them back
// at the end.
class ArcDrawCommandsTest : public ShellTest {
protected:
    // The initialisers of the saved members run before this body, so the copies hold the state
    // from before the two installs.
    ArcDrawCommandsTest() {
        InstallConvertCommands();
        InstallSelectionConversion();
        // Checked with EXPECT, since a constructor cannot use the ASSERT macros, which return from
        // the function.
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        Frame().activateWindow();
        // Activation arrives as an event some time after the request, so the events have to run
        // until it is there.
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        SetLayerFlagBits(1, true, kLayerVisible);
        CurrentJob().board.dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        // An index into the table, not the number 10, so it is looked up once the D-code has its
        // shape.
        d10 = CurrentJob().board.dcodes->GetDCodeIndex(10);
    }
    // Runs after TearDown, which has by then put back the settings and the skeleton options.
    ~ArcDrawCommandsTest() override {
        ModuleEngines() = savedEngines_;
        SetArcChordParams(kElementArcChordsBlock, savedDraws_);
        SetArcChordParams(kPolygonArcChordsBlock, savedPolygons_);
        view::TheFrame() = savedFrame_;
    }

    // A half circle of radius 100,000 over the top of the origin.
    void HalfCircle(std::uint32_t bank) const {
        // AddArcElement is given neither bank nor D-code, so the region has to be opened first.
        // The arc spans 180 degrees, from which the counts in the tests follow: 6 chords at 30
        // degrees each, or 2 quadrant arcs.
        OpenRegion({bank, 1, 1}, kArc, d10);
        lARC arc{{-100000, 0}, {100000, 0}, {0, 0}, 100000, 0};
        arc.ComputeQuadrantMask();
        AddArcElement(arc);
    }

    // The chord dialog: the angle method at 30 degrees, then OK.
    static void AnswerAngle30(UserSteps& steps, bool noteShown) {
        // The first function is the condition the step waits for, the second its action. The
        // action can therefore dereference the cast without a check. `noteShown` is false for the
        // command on selected arcs and true for the frame and polygon commands.
        steps.Then(
            "the chord dialog",
            [] { return dynamic_cast<CToChordsDlg*>(QApplication::activeModalWidget()); },
            [noteShown] {
                auto& dialog = *dynamic_cast<CToChordsDlg*>(QApplication::activeModalWidget());
                EXPECT_EQ(dialog.findChild<QLabel*>("note")->isVisible(), noteShown);
                PressKey(Qt::Key_A, Qt::AltModifier);
                // A mnemonic clicks its radio button a moment later.
                auto* angle = dialog.findChild<QRadioButton*>("byAngle");
                // Waits up to five seconds for the choice to arrive, so that Return does not
                // accept the dialog with the former method.
                EXPECT_TRUE(QTest::qWaitFor([angle] { return angle->isChecked(); }, 5000));
                dialog.findChild<QLineEdit*>("chordAngle")->setText("30");
                PressKey(Qt::Key_Return);
            });
    }

    static void SelectedSquare() {
        OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
        auto* square = new lPOLY;
        // Pairs of x and y for the four corners; the first corner is not repeated at the end.
        const std::vector<std::int32_t> words{0, 0, 1000000, 0, 1000000, 1000000, 0, 1000000};
        square->SetVertexWords(words, 0);
        // Follows the vertices, as the box has to match them before the polygon is added.
        square->RecomputeBBox();
        AddRegionElement(NewPolyGroup(square));
    }

    // The modal dialog of the type once it is active: the offscreen platform
    // gives a dialog back its activation after a box only when asked.
    template <typename T>
    static T* Active() {
        // Meant as the condition of a step. It gives null while no modal dialog is open, while one
        // of another type is on top, and while the right one is not yet active. In the last case
        // it also asks for activation, so that a later call can succeed.
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !dialog->isActiveWindow()) {
            dialog->activateWindow();
            return nullptr;
        }
        return dialog;
    }
    template <typename T>
    static T& Modal() {
        // Only for the action of a step whose condition has found a dialog of this type: without
        // one, the cast gives null and is dereferenced.
        return *dynamic_cast<T*>(QApplication::activeModalWidget());
    }
    static void SetField(QWidget& dialog, const char* name, const char* text) {
        // Finds the field by its object name and replaces its whole text, without key presses. The
        // name has to exist in the dialog, as the result of the search is not checked.
        dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    }
    // The radio button of the mnemonic, whose click comes a moment later.
    static void ChooseRadio(QWidget& dialog, Qt::Key mnemonic, const char* name) {
        PressKey(mnemonic, Qt::AltModifier);
        auto* radio = dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(QTest::qWaitFor([radio] { return radio->isChecked(); }, 5000)) << name;
    }

    std::uint32_t d10 = 0;

private:
    // These copies rely on default initialisers, so they are taken for each test before the
    // constructor body changes anything.
    MODULE_ENGINES savedEngines_ = ModuleEngines();
    ARC_CHORD_PARAMS savedDraws_ = GetArcChordParams(kElementArcChordsBlock);
    ARC_CHORD_PARAMS savedPolygons_ = GetArcChordParams(kPolygonArcChordsBlock);
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
    CAM_SETTINGS savedSettings_ = CamSettings();
    SKELETON_OPTIONS savedSkeleton_ = SkeletonOptions();

protected:
    void TearDown() override {
        CamSettings() = savedSettings_;
        SkeletonOptions() = savedSkeleton_;
    }
};

TEST_F(ArcDrawCommandsTest, SelectedArcsToChordsAsksTheMethodAndTellsTheCount) {
    HalfCircle(kSelectedBank);
    // The command works on the selected bank, where the arc was placed, and the dialog is expected
    // without its note.
    ASSERT_EQ(ChooseCommand(kCmdSelectedArcsToChords,
                            [](UserSteps& steps) { AnswerAngle30(steps, false); }),
              "");
    // 180 degrees in steps of 30 give 6 chords.
    EXPECT_EQ(boxes, std::vector<std::string>{"One arc converted to 6 chords"});
    // OK also writes the answers to the record for elements, which is separate from the one for
    // polygons.
    const ARC_CHORD_PARAMS stored = GetArcChordParams(kElementArcChordsBlock);
    EXPECT_EQ(stored.method, kChordByAngle);
    EXPECT_DOUBLE_EQ(stored.chordAngle, 30);
}

TEST_F(ArcDrawCommandsTest, ASelectionWithoutArcsAsksNothing) {
    // A flash makes the selection non-empty, so the refusal is about the missing arcs and not
    // about an empty selection.
    OpenRegion({kSelectedBank, 1, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    for (const int id : {kCmdSelectedArcsToChords, kCmdSelectedArcsToQuadrants}) {
        // Cleared for each command, so each has to show exactly one box of its own. No steps are
        // given, as no dialog is expected.
        boxes.clear();
        Choose(id);
        EXPECT_EQ(boxes, std::vector<std::string>{"Selection does not contain any arcs"}) << id;
    }
}

TEST_F(ArcDrawCommandsTest, FrameCommandsWorkOnTheArcsInsideTheFrame) {
    HalfCircle(kUnselectedBank);
    // Reaches 200,000 to each side of the origin and so encloses the whole arc of radius 100,000.
    view::TheFrame().rect = {-200000, -200000, 200000, 200000};
    // The order of the two commands matters: this one leaves two arcs of 90 degrees, and the next
    // then turns each into 3 chords, which gives the 2 arcs and 6 chords of its message.
    Choose(kCmdActiveArcsToQuadrants);
    // These commands report in the status pane and not in a box, so the test lets events run until
    // the text appears.
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1) == "One arc broken into 2 quadrant arcs"; }))
        << Pane(1);
    ASSERT_EQ(
        ChooseCommand(kCmdActiveArcsToChords, [](UserSteps& steps) { AnswerAngle30(steps, true); }),
        "");
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1) == "2 arcs converted to 6 chords"; }))
        << Pane(1);
}

// The polygon conversion's Arcs To Chords asks through the installed dialog,
// on the polygons' own record.
TEST_F(ArcDrawCommandsTest, PolygonArcsToChordsUsesThePolygonRecord) {
    OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
    AddRegionElement(new lPOLYGROUP(CirclePolygon({0, 0}, 100000)));
    // Read before the command, to show later that a polygon conversion leaves the method of the
    // element record alone.
    const ARC_CHORD_PARAMS draws = GetArcChordParams(kElementArcChordsBlock);
    ASSERT_EQ(ChooseCommand(kCmdArcsToChords, [](UserSteps& steps) { AnswerAngle30(steps, true); }),
              "");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the text open.
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon changed", 0) == 0; }))
        << Pane(1);
    EXPECT_DOUBLE_EQ(GetArcChordParams(kPolygonArcChordsBlock).chordAngle, 30);
    EXPECT_EQ(GetArcChordParams(kElementArcChordsBlock).method, draws.method);
}

// The other two dialogs of the polygon conversions, accepted as they open:
// the conversion runs with what they hold.
TEST_F(ArcDrawCommandsTest, RoundChamfersAndSkeletonsAskTheirDialogs) {
    SelectedSquare();
    // Builds the function that adds one step: wait for a modal window with this title, then press
    // Return. The title also serves as the step's name, and only the pointer is captured, which is
    // enough for the string literals passed here.
    const auto accept = [](const char* title) {
        return [title](UserSteps& steps) {
            steps.Then(
                title,
                [title] {
                    QWidget* modal = QApplication::activeModalWidget();
                    return modal != nullptr && modal->windowTitle().toStdString() == title;
                },
                [] { PressKey(Qt::Key_Return); });
        };
    };
    ASSERT_EQ(ChooseCommand(kCmdRoundChamfers, accept("Round Chamfer for Polygons")), "");
    // Waits for the first conversion to finish before the second square is added and the next
    // command chosen.
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon changed", 0) == 0; }))
        << Pane(1);
    // The chamfered polygon went to the unselected bank.
    SelectedSquare();
    ASSERT_EQ(ChooseCommand(kCmdPolygonsToSkeletons, accept("Replace With Skeleton")), "");
    EXPECT_TRUE(RunEventsUntil([&] {
        return Pane(1).rfind("One polygon replaced with skeleton", 0) == 0;
    })) << Pane(1);
}

// Each angle must be larger than 0 and at most 90: the dialog stays open
// with the refusal, and Cancel then leaves the record as it was.
TEST_F(ArcDrawCommandsTest, ChordAnglesOutsideTheRangeKeepTheDialogOpen) {
    HalfCircle(kSelectedBank);
    const ARC_CHORD_PARAMS before = GetArcChordParams(kElementArcChordsBlock);
    // The steps below count boxes from zero, so earlier ones must be gone.
    boxes.clear();
    // Makes the action that fills both angle fields and presses Return, so that each attempt can
    // pair a valid value with an invalid one: first 0 with 3, then 30 with 90.5.
    const auto angles = [](const char* chord, const char* desired) {
        return [chord, desired] {
            auto& dialog = Modal<CToChordsDlg>();
            SetField(dialog, "chordAngle", chord);
            SetField(dialog, "desiredAngle", desired);
            PressKey(Qt::Key_Return);
        };
    };
    // The count alone is not enough, as the box may still be in front. Waiting for the dialog to
    // be active again makes sure the next key presses reach it.
    const auto refused = [this](std::size_t n) {
        return [this, n] { return boxes.size() == n && Active<CToChordsDlg>() != nullptr; };
    };
    ASSERT_EQ(ChooseCommand(kCmdSelectedArcsToChords,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the chord dialog",
                                        [] { return Active<CToChordsDlg>() != nullptr; },
                                        angles("0", "3"))
                                    .Then("the refusal of 0", refused(1), angles("30", "90.5"))
                                    .Then("the refusal of 90.5", refused(2),
                                          [] { PressKey(Qt::Key_Escape); });
                            }),
              "");
    // Has to hold before the two boxes are indexed.
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes[0], "0 is not a valid chord angle value.\nEnter a value larger than 0 and "
                        "smaller or equal to 90");
    // The first 38 characters are the sentence with the refused value. It speaks of the chord
    // angle although 90.5 was entered as the desired angle.
    EXPECT_EQ(boxes[1].substr(0, 38), "90.5 is not a valid chord angle value.");
    // The second attempt held a valid 30 next to the refused 90.5, so an unchanged chord angle
    // shows that no field is stored on its own.
    const ARC_CHORD_PARAMS after = GetArcChordParams(kElementArcChordsBlock);
    EXPECT_EQ(after.method, before.method);
    EXPECT_DOUBLE_EQ(after.chordAngle, before.chordAngle);
    EXPECT_DOUBLE_EQ(after.desiredAngle, before.desiredAngle);
}

// A chamfer length of 0 is refused; the method and both lengths are written
// back together once both are valid.
TEST_F(ArcDrawCommandsTest, RoundChamfersRefuseALengthOf0) {
    SelectedSquare();
    // Starts from the method that is not chosen below, so that the change to 1 can be seen.
    CamSettings().Set(kRoundChamferMethod, 0);
    boxes.clear();
    // Two ways to the same dialog: this one may give null and serves the conditions, the next one
    // assumes the dialog is there and serves the actions.
    const auto dialog = [] { return Active<CRoundChamfersDlg>(); };
    const auto shown = [] { return &Modal<CRoundChamfersDlg>(); };
    ASSERT_EQ(ChooseCommand(kCmdRoundChamfers,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the chamfer dialog", [&] { return dialog() != nullptr; },
                                        [&] {
                                            ChooseRadio(*shown(), Qt::Key_O, "byOffset");
                                            SetField(*shown(), "offset", "0");
                                            PressKey(Qt::Key_Return);
                                        })
                                    .Then(
                                        "the refusal",
                                        [&] { return boxes.size() == 1 && dialog() != nullptr; },
                                        [&] {
                                            // The radio button for the offset is already checked
                                            // at this point, but the stored method must still be
                                            // the old one.
                                            EXPECT_EQ(CamSettings().Get(kRoundChamferMethod), 0)
                                                << "nothing written while refused";
                                            // Only the length is corrected. The radio button keeps
                                            // its choice through the refusal, which is why the
                                            // method ends as 1.
                                            SetField(*shown(), "offset", "0.01");
                                            PressKey(Qt::Key_Return);
                                        });
                            }),
              "");
    EXPECT_EQ(CamSettings().Get(kRoundChamferMethod), 1);
    EXPECT_DOUBLE_EQ(CamSettings().Get(kRoundChamferOffset).value, 0.01);
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon changed", 0) == 0; }))
        << Pane(1);
}

// The skeletons' D-code is checked as a D-code number; OK writes the D-code,
// the width and the type.
TEST_F(ArcDrawCommandsTest, SkeletonDialogChecksItsDCode) {
    SelectedSquare();
    DCODE_TABLE& table = *CurrentJob().board.dcodes;
    // Gives 600 a shape, so that the second attempt names a D-code that exists in the table.
    table.SetDCodeShape(600, MakeShape(kShapeRound, 200, 0));
    // The starting D-code and method differ from the ones entered below, so the final checks
    // cannot pass on old values.
    CamSettings().Set(settings::kToolsNewDCode, 10);
    SkeletonOptions().method = 0;
    boxes.clear();
    const auto dialog = [] { return Active<CSkeletonDlg>(); };
    const auto shown = [] { return &Modal<CSkeletonDlg>(); };
    ASSERT_EQ(ChooseCommand(
                  kCmdPolygonsToSkeletons,
                  [&](UserSteps& steps) {
                      steps
                          .Then(
                              "the skeleton dialog", [&] { return dialog() != nullptr; },
                              [&] {
                                  SetField(*shown(), "dcode", "2");
                                  // Entered along with the bad D-code and not again afterwards, so
                                  // the final check on the width also shows that the field
                                  // survives the refusal.
                                  SetField(*shown(), "brushWidth", "5");
                                  PressKey(Qt::Key_Return);
                              })
                          .Then(
                              "the refusal",
                              [&] { return boxes.size() == 1 && dialog() != nullptr; },
                              [&] {
                                  SetField(*shown(), "dcode", "600");
                                  // Clicked: after a box the
                                  // mnemonic may reach no field.
                                  auto* backbone = shown()->findChild<QRadioButton*>("backbone");
                                  ClickOn(*backbone);
                                  // The choice has to be in place before Return accepts the
                                  // dialog.
                                  EXPECT_TRUE(QTest::qWaitFor(
                                      [backbone] { return backbone->isChecked(); }, 5000));
                                  PressKey(Qt::Key_Return);
                              });
                  }),
              "");
    // Looks only at the first box, so a later one from the conversion itself would not fail the
    // test.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].rfind("2 is not a valid D Code", 0), 0U) << boxes[0];
    EXPECT_EQ(CamSettings().Get(settings::kToolsNewDCode), 600);
    EXPECT_EQ(SkeletonOptions().method, 1);
    EXPECT_DOUBLE_EQ(SkeletonOptions().brushWidth.value, 5);
}

// Browse opens the D-code list on the field's number; the row chosen there
// fills the field, and the dialog's OK takes it.
TEST_F(ArcDrawCommandsTest, SkeletonDialogBrowsesForItsDCode) {
    SelectedSquare();
    DCODE_TABLE& table = *CurrentJob().board.dcodes;
    table.SetDCodeShape(600, MakeShape(kShapeRound, 200, 0));
    // The second D-code gives the list a row after 600, which a single Down key can reach.
    table.SetDCodeShape(601, MakeShape(kShapeRound, 300, 0));
    CamSettings().Set(settings::kToolsNewDCode, 600);
    const auto number = [] {
        return Modal<CSkeletonDlg>().findChild<QLineEdit*>("dcode")->text().toStdString();
    };
    // Filled inside the steps and compared after the command, when the dialogs they were read from
    // are gone.
    std::string browsedFrom;
    std::string chosen;
    ASSERT_EQ(ChooseCommand(kCmdPolygonsToSkeletons,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the skeleton dialog",
                                        [] { return Active<CSkeletonDlg>() != nullptr; },
                                        [] { PressKey(Qt::Key_B, Qt::AltModifier); })
                                    .Then(
                                        "the D-code list",
                                        [] { return Active<CBrowseDCode>() != nullptr; },
                                        [&] {
                                            const DC_LIST& list = Modal<CBrowseDCode>().List();
                                            // The caret's row carries its D-code number as item
                                            // data. It is read before the Down key moves the
                                            // caret, so it shows where the list opened.
                                            browsedFrom =
                                                std::to_string(list.GetItemData(list.GetCaret()));
                                            PressKey(Qt::Key_Down);
                                            PressKey(Qt::Key_Return);
                                        })
                                    .Then(
                                        "the skeleton dialog again",
                                        [] { return Active<CSkeletonDlg>() != nullptr; },
                                        [&] {
                                            // Read before Return closes the dialog, to check that
                                            // the chosen row reached the field and not only the
                                            // stored setting.
                                            chosen = number();
                                            PressKey(Qt::Key_Return);
                                        });
                            }),
              "");
    EXPECT_EQ(browsedFrom, "600");
    EXPECT_EQ(chosen, "601");
    EXPECT_EQ(CamSettings().Get(settings::kToolsNewDCode), 601);
}

} // namespace

} // namespace kv
