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
#include "convert/ui/convert_commands.hpp"
#include "convert/ui/to_chords_dialog.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "job/settings/cam_settings.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/overlays/view_frame.hpp"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class ArcDrawCommandsTest : public ShellTest {
protected:
    ArcDrawCommandsTest() {
        InstallConvertCommands();
        InstallSelectionConversion();
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        SetLayerFlagBits(1, true, kLayerVisible);
        CurrentJob().board.dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        d10 = CurrentJob().board.dcodes->GetDCodeIndex(10);
    }
    ~ArcDrawCommandsTest() override {
        ModuleEngines() = savedEngines_;
        SetArcChordParams(kElementArcChordsBlock, savedDraws_);
        SetArcChordParams(kPolygonArcChordsBlock, savedPolygons_);
        view::TheFrame() = savedFrame_;
    }

    // A half circle of radius 100,000 over the top of the origin.
    void HalfCircle(std::uint32_t bank) const {
        OpenRegion({bank, 1, 1}, kArc, d10);
        lARC arc{{-100000, 0}, {100000, 0}, {0, 0}, 100000, 0};
        arc.ComputeQuadrantMask();
        AddArcElement(arc);
    }

    // The chord dialog: the angle method at 30 degrees, then OK.
    static void AnswerAngle30(UserSteps& steps, bool noteShown) {
        steps.Then(
            "the chord dialog",
            [] { return dynamic_cast<CToChordsDlg*>(QApplication::activeModalWidget()); },
            [noteShown] {
                auto& dialog = *dynamic_cast<CToChordsDlg*>(QApplication::activeModalWidget());
                EXPECT_EQ(dialog.findChild<QLabel*>("note")->isVisible(), noteShown);
                PressKey(Qt::Key_A, Qt::AltModifier);
                // A mnemonic clicks its radio button a moment later.
                auto* angle = dialog.findChild<QRadioButton*>("byAngle");
                EXPECT_TRUE(QTest::qWaitFor([angle] { return angle->isChecked(); }, 5000));
                dialog.findChild<QLineEdit*>("chordAngle")->setText("30");
                PressKey(Qt::Key_Return);
            });
    }

    static void SelectedSquare() {
        OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
        auto* square = new lPOLY;
        const std::vector<std::int32_t> words{0, 0, 1000000, 0, 1000000, 1000000, 0, 1000000};
        square->SetVertexWords(words, 0);
        square->RecomputeBBox();
        AddRegionElement(NewPolyGroup(square));
    }

    std::uint32_t d10 = 0;

private:
    MODULE_ENGINES savedEngines_ = ModuleEngines();
    ARC_CHORD_PARAMS savedDraws_ = GetArcChordParams(kElementArcChordsBlock);
    ARC_CHORD_PARAMS savedPolygons_ = GetArcChordParams(kPolygonArcChordsBlock);
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
};

TEST_F(ArcDrawCommandsTest, SelectedArcsToChordsAsksTheMethodAndTellsTheCount) {
    HalfCircle(kSelectedBank);
    ASSERT_EQ(ChooseCommand(kCmdSelectedArcsToChords,
                            [](UserSteps& steps) { AnswerAngle30(steps, false); }),
              "");
    EXPECT_EQ(boxes, std::vector<std::string>{"One arc converted to 6 chords"});
    const ARC_CHORD_PARAMS stored = GetArcChordParams(kElementArcChordsBlock);
    EXPECT_EQ(stored.method, kChordByAngle);
    EXPECT_DOUBLE_EQ(stored.chordAngle, 30);
}

TEST_F(ArcDrawCommandsTest, ASelectionWithoutArcsAsksNothing) {
    OpenRegion({kSelectedBank, 1, 1}, kFlash, d10);
    AddFlashElement({0, 0});
    for (const int id : {kCmdSelectedArcsToChords, kCmdSelectedArcsToQuadrants}) {
        boxes.clear();
        Choose(id);
        EXPECT_EQ(boxes, std::vector<std::string>{"Selection does not contain any arcs"}) << id;
    }
}

TEST_F(ArcDrawCommandsTest, FrameCommandsWorkOnTheArcsInsideTheFrame) {
    HalfCircle(kUnselectedBank);
    view::TheFrame().rect = {-200000, -200000, 200000, 200000};
    Choose(kCmdActiveArcsToQuadrants);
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
    const ARC_CHORD_PARAMS draws = GetArcChordParams(kElementArcChordsBlock);
    ASSERT_EQ(ChooseCommand(kCmdArcsToChords, [](UserSteps& steps) { AnswerAngle30(steps, true); }),
              "");
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon changed", 0) == 0; }))
        << Pane(1);
    EXPECT_DOUBLE_EQ(GetArcChordParams(kPolygonArcChordsBlock).chordAngle, 30);
    EXPECT_EQ(GetArcChordParams(kElementArcChordsBlock).method, draws.method);
}

// The other two dialogs of the polygon conversions, accepted as they open:
// the conversion runs with what they hold.
TEST_F(ArcDrawCommandsTest, RoundChamfersAndSkeletonsAskTheirDialogs) {
    SelectedSquare();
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
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1).rfind("One polygon changed", 0) == 0; }))
        << Pane(1);
    // The chamfered polygon went to the unselected bank.
    SelectedSquare();
    ASSERT_EQ(ChooseCommand(kCmdPolygonsToSkeletons, accept("Replace With Skeleton")), "");
    EXPECT_TRUE(RunEventsUntil([&] {
        return Pane(1).rfind("One polygon replaced with skeleton", 0) == 0;
    })) << Pane(1);
}

} // namespace

} // namespace kv
