/*
 * Checks cursor movement, the frame rectangle, favourite positions and polygon settings on a
 * sample board measured in millimetres. Most tests call Load, set the crosshair or frame directly,
 * then choose a command from the menus and compare the result in database units. For a dialog,
 * each step pairs a wait condition with an action, and Run plays them while the dialog has its own
 * event loop. Frame, settings, units and recorder are shared by the whole process, so the fixture
 * saves or resets them around each test.
 */
#include "app/document/open_document.hpp"
#include "app/frame/favourites.hpp"
#include "app/frame/frame_data.hpp"
#include "app/frame/frame_options.hpp"
#include "app/frame/frame_settings.hpp"
#include "app/frame/well_formed_method.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/frame_dialogs.hpp"
#include "app/ui/dialogs/go_to_dialogs.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job/settings/unit_system.hpp"
#include "macro/macro_recorder.hpp"
#include "platform/clipboard.hpp"
#include "platform/platform.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/selection/current_state.hpp"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The Go To and frame dialogs and commands on a real board in mm, chosen
// from the menus with the mouse and typed into from the keyboard.
class GoToFrameTest : public ShellTest {
protected:
    // Runs after skipped and failed tests as well, so nothing set here reaches the next test. It
    // has to cope with a test that stopped before the shell was started.
    ~GoToFrameTest() override {
        TheMacroRecorder().Reset();
        FrameCommandSettings() = FRAME_COMMAND_SETTINGS{};
        FrameOptions() = FRAME_OPTIONS{};
        // Removing entry 0 moves the rest up, so the loop ends when the list is empty.
        while (!FavouritePositions().Entries().empty()) {
            FavouritePositions().Remove(0);
        }
        TheEditOverlay().SetRelativeInUse(false);
        view::TheFrame().rect = savedFrame_;
        view::SetViewOption(view::kFrameVisible, savedFrameShown_);
        CamSettings().Set(settings::kFrameCornersBox, savedDefaultFrame_);
        SetWellFormedMethod(savedMethod_);
        // Switching units converts the database, so it is done only when the test left other units
        // behind.
        if (DisplayUnits() != savedUnits_) {
            SetDatabaseUnitSystem(savedUnits_, false);
        }
    }

    // Called after the sample check, so a machine without samples skips the test before the shell
    // starts. Units are set once the board is open, because they apply to its database, and the
    // window must be active before any typing.
    void Load() {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older"), false));
        ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMm, false));
        ASSERT_EQ(CurrentUnitsName(), "mm");
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        PutCrosshair({0, 0});
    }

    // Rounds to whole database units, so that expected points can be compared exactly with the
    // crosshair and the frame.
    static std::int32_t Mm(double millimetres) {
        return RoundToInt(millimetres * UnitsToDatabaseFactor(kUnitsMm));
    }
    static void PutCrosshair(lPOINT point) {
        ASSERT_TRUE(view::ShowPointInView(view::TheView(), point.x, point.y, false));
    }
    static lPOINT Crosshair() { return view::TheView().crosshair; }
    template <typename T>
    static T* Shown() {
        // Gives null when no window is open or the top one is of another type, for instance a
        // message box over the dialog. The steps use this as their wait condition.
        return dynamic_cast<T*>(TopWindow());
    }
    // Clicks into the field, selects its text and types over it.
    static void TypeInto(QWidget& dialog, const char* field, const std::string& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        ClickOn(*edit);
        PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
        TypeText(dialog, text);
    }
    // The field must exist in the dialog; the found pointer is used without a check.
    static std::string Field(QWidget& dialog, const char* field) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(field))->text().toStdString();
    }

    // Go ▸ Coordinates..., the text typed over the focused X field, Enter.
    void MoveToTyping(const std::string& text) {
        // Only X is typed, so Y keeps the value the dialog opened with. The dialog is looked up
        // again inside the action because it does not exist yet when the steps are built.
        UserSteps steps;
        ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdGoToCoordinates));
        steps.Then(
            "the Move To dialog", [] { return Shown<CMoveToDlg>() != nullptr; },
            [text] {
                QWidget& dialog = *Shown<CMoveToDlg>();
                TypeText(dialog, text);
                PressKey(dialog, Qt::Key_Return);
            });
        // Run returns an empty string on success, so anything else is shown as the reason the
        // steps stopped.
        ASSERT_EQ(steps.Run(), "") << text;
    }

    // The elements of the insertion layers whose box is the box.
    static int ElementsWithBox(const lRECT& box) {
        int count = 0;
        ForEachElementInLayers(view::LayersForInsert(CurrentJob()), [&] {
            // The walk passes no argument; it makes each element the board's current one before
            // calling, and the box is read from there.
            count += ElementBBox(Board().currentDbp, false) == box ? 1 : 0;
            return true;
        });
        return count;
    }

    // These values are read when the fixture is constructed, before the test body can change them.
    lRECT savedFrame_ = view::TheFrame().rect;
    lRECT savedDefaultFrame_ = CamSettings().Get(settings::kFrameCornersBox);
    WellFormedMethod savedMethod_ = GetWellFormedMethod();
    int savedUnits_ = DisplayUnits();
    bool savedFrameShown_ = view::ViewOption(view::kFrameVisible);
};

TEST_F(GoToFrameTest, MoveToReadsExpressions) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    Choose(kCmdMacroRecord);
    const struct {
        // A division by zero leaves the left operand, so "10/0" gives 10. A minus in front is a
        // sign and one between numbers subtracts, so "3-5" gives -2.
        const char* text;
        double x;
    } cases[] = {{"10+2.5", 12.5}, {"10/0", 10}, {"-5", -5}, {"3-5", -2}};
    for (const auto& c : cases) {
        // Back to the origin each time, so a move that did nothing can't pass on the result of the
        // case before.
        PutCrosshair({0, 0});
        MoveToTyping(c.text);
        EXPECT_EQ(Crosshair(), (lPOINT{Mm(c.x), 0})) << c.text;
    }
    const std::string recorded = TheMacroRecorder().text;
    // The macro holds the evaluated number in the current units, 12.5, and not the typed
    // expression.
    EXPECT_NE(recorded.find("\tCAM.MoveCursor( 12.5, 0 )\r\n"), std::string::npos) << recorded;
}

TEST_F(GoToFrameTest, MoveToRefusesAPointPastTheCoordinateRange) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    // Boxes are counted from here, so that one which came up during loading is not taken for the
    // refusal.
    const std::size_t before = boxes.size();
    bool stayedOpen = false;
    bool xFocused = false;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdGoToCoordinates));
    steps
        .Then(
            "the Move To dialog", [] { return Shown<CMoveToDlg>() != nullptr; },
            [] {
                QWidget& dialog = *Shown<CMoveToDlg>();
                TypeText(dialog, "20000");
                PressKey(dialog, Qt::Key_Return);
            })
        .Then(
            "the refusal answered",
            [&] { return boxes.size() > before && Shown<CMoveToDlg>() != nullptr; },
            [&] {
                // Reached only when the box has been answered and the dialog is on top again,
                // which shows that Enter did not close it.
                QWidget& dialog = *Shown<CMoveToDlg>();
                stayedOpen = true;
                // Focus has to return to the refused field so the user can correct it at once.
                xFocused = dialog.focusWidget() == dialog.findChild<QLineEdit*>("x");
                PressKey(dialog, Qt::Key_Escape);
            });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(xFocused);
    ASSERT_EQ(boxes.size(), before + 1);
    // The expected text comes from the shared message helpers, so it follows the allowed range if
    // that changes.
    EXPECT_EQ(boxes.back(), ValueRefusal(20000, CoordinateRangeText()));
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));
}

// The cursor is at (5, 7) and the fields open at 0. Typing 1.5 for X and leaving Y gives (6.5, 7):
// the entry is added to the cursor, not taken as a position.
TEST_F(GoToFrameTest, RelativeIncrementalEntryStartsAtZeroAndAddsTheCursor) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    TheEditOverlay().SetRelativeInUse(true);
    // The expected sum depends on the cursor being the origin in relative mode, so this default is
    // checked first.
    ASSERT_EQ(FrameCommandSettings().OriginKindFor(true), OriginKind::Cursor);
    PutCrosshair({Mm(5), Mm(7)});
    std::string shownX;
    std::string shownY;
    bool selected = false;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdGoToCoordinates));
    steps.Then(
        "the Move To dialog", [] { return Shown<CMoveToDlg>() != nullptr; },
        [&] {
            QWidget& dialog = *Shown<CMoveToDlg>();
            shownX = Field(dialog, "x");
            shownY = Field(dialog, "y");
            auto* x = dialog.findChild<QLineEdit*>(QStringLiteral("x"));
            // The whole text must be selected, or the typed 1.5 would be added to the 0 already
            // there.
            selected = x->hasFocus() && x->selectedText() == x->text();
            TypeText(dialog, "1.5");
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(shownX, "0");
    EXPECT_EQ(shownY, "0");
    EXPECT_TRUE(selected);
    EXPECT_EQ(Crosshair(), (lPOINT{Mm(6.5), Mm(7)}));
}

TEST_F(GoToFrameTest, TheOriginButtonsCloseTheDialogAndMoveTheCursor) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    TheEditOverlay().SetRelativeOrigin({Mm(2), Mm(3)});
    for (const auto& [button, expected] :
         {std::pair{"relOrigin", lPOINT{Mm(2), Mm(3)}}, std::pair{"absOrigin", lPOINT{0, 0}}}) {
        // Starts from a point that is neither origin, so arriving at either one proves that the
        // button moved the cursor.
        PutCrosshair({Mm(5), Mm(5)});
        UserSteps steps;
        ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdGoToCoordinates));
        steps.Then(
            "the Move To dialog", [] { return Shown<CMoveToDlg>() != nullptr; },
            [name = button] {
                QWidget& dialog = *Shown<CMoveToDlg>();
                ClickOn(*dialog.findChild<QPushButton*>(QString::fromLatin1(name)));
            });
        ASSERT_EQ(steps.Run(), "") << button;
        // The button alone has to close the dialog; no Enter is sent.
        EXPECT_EQ(TopWindow(), nullptr) << button;
        EXPECT_EQ(Crosshair(), expected) << button;
    }
    // The fixture's destructor does not reset the relative origin, so the test does it here.
    TheEditOverlay().SetRelativeOrigin({0, 0});
}

// 400 is refused first, then each limit is entered and accepted, so both -360 and 360 are inside
// the range. A full turn in either direction at distance 2 ends at (2, 0).
TEST_F(GoToFrameTest, PolarAnglesOutsideAFullTurnAreRefused) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    for (const char* angle : {"-360", "360"}) {
        PutCrosshair({0, 0});
        const std::size_t before = boxes.size();
        UserSteps steps;
        ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdGoToPolar));
        steps
            .Then(
                "the polar dialog", [] { return Shown<CMoveToPolarDlg>() != nullptr; },
                [] {
                    QWidget& dialog = *Shown<CMoveToPolarDlg>();
                    TypeText(dialog, "2");
                    // Moves from the distance to the angle field.
                    PressKey(dialog, Qt::Key_Tab);
                    TypeText(dialog, "400");
                    PressKey(dialog, Qt::Key_Return);
                })
            .Then(
                "the refusal answered",
                [&] { return boxes.size() > before && Shown<CMoveToPolarDlg>() != nullptr; },
                [angle] {
                    QWidget& dialog = *Shown<CMoveToPolarDlg>();
                    // Typed without selecting first: the refusal has to leave the focus on the
                    // angle with its old text selected, or 400 would remain in front of the new
                    // value.
                    TypeText(dialog, angle);
                    PressKey(dialog, Qt::Key_Return);
                });
        ASSERT_EQ(steps.Run(), "") << angle;
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back(), "400 is not a valid value.\nEnter a value between -360 and 360");
        EXPECT_EQ(Crosshair(), (lPOINT{Mm(2), 0})) << angle;
    }
}

TEST_F(GoToFrameTest, PasteFillsTheFieldsOrSaysWhy) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    // All cases run in the same open dialog. A refused paste changes neither field, so the last
    // three rows still expect the -1.5 and 2 left by the second.
    const struct {
        const char* clipboard;
        const char* x;
        const char* y;
        const char* box;
    } cases[] = {
        {"1.5;2", "1.5", "2", nullptr},
        {"-1.5 2", "-1.5", "2", nullptr},
        {"", "-1.5", "2", "There is no text in the clipboard"},
        {"a", "-1.5", "2", "Text is not a valid number:\n a"},
        {"1 2 3", "-1.5", "2", "There are more than two items in the clipboard:\n 1 2 3"},
    };
    // Each paste waits until the one before it has ended: a refusal's box
    // runs its own event loop.
    std::size_t done = 0;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdGoToCoordinates));
    steps.Then(
        "Copy", [] { return Shown<CMoveToDlg>() != nullptr; },
        [this, &done] {
            QWidget& dialog = *Shown<CMoveToDlg>();
            ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("copy")));
            // Copy puts X and Y into one text separated by a space, a form that Paste reads as
            // well.
            EXPECT_EQ(platform::Clipboard().Text(), "0 0");
            EXPECT_EQ(Pane(1), "Copied \"0 0\" to clipboard");
            // One number goes to the focused field.
            TypeInto(dialog, "y", "4");
            platform::Clipboard().SetText("-7");
            ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("paste")));
            // X keeps its 0, which shows that a single number is not spread over both fields.
            EXPECT_EQ(Field(dialog, "x"), "0");
            EXPECT_EQ(Field(dialog, "y"), "-7");
            ++done;
        });
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The steps run after this loop has ended, so the action takes its own copy of the case
        // and the condition its own copy of the index.
        const auto& c = cases[i];
        steps.Then(
            std::string("paste of ") + c.clipboard,
            [&done, i] { return done == i + 1 && Shown<CMoveToDlg>() != nullptr; },
            [this, c, &done] {
                QWidget& dialog = *Shown<CMoveToDlg>();
                platform::Clipboard().SetText(c.clipboard);
                // Counted just before the click, so only a box caused by this paste satisfies the
                // wait below.
                const std::size_t before = boxes.size();
                ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("paste")));
                if (c.box != nullptr) {
                    // The box appears through the event loop, so the loop is run until it has been
                    // recorded; only then are its text and the fields read.
                    EXPECT_TRUE(RunEventsUntil([&] { return boxes.size() > before; }));
                    EXPECT_EQ(boxes.back(), c.box);
                }
                EXPECT_EQ(Field(dialog, "x"), c.x) << c.clipboard;
                EXPECT_EQ(Field(dialog, "y"), c.y) << c.clipboard;
                ++done;
            });
    }
    // The copy step and the five cases each add one to the counter, so the dialog is closed once
    // it reaches 6.
    steps.Then(
        "Cancel",
        [&done, count = std::size(cases)] {
            return done == count + 1 && Shown<CMoveToDlg>() != nullptr;
        },
        [] { PressKey(*Shown<CMoveToDlg>(), Qt::Key_Escape); });
    ASSERT_EQ(steps.Run(), "");
    // Pasting fills the fields only; with Escape the cursor stays where it was.
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));
}

// The frame is 10 wide. Entering 2 for both X values keeps that width, so the right edge lands on
// 12. The Y values differ and are used as typed, which gives 1 to 5.
TEST_F(GoToFrameTest, EqualCornerXKeepsTheFrameWidth) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(10), Mm(8)}));
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdFrameCorners));
    steps.Then(
        "the corners dialog", [] { return Shown<CSetupFrameCorners>() != nullptr; },
        [] {
            QWidget& dialog = *Shown<CSetupFrameCorners>();
            TypeInto(dialog, "firstX", "2");
            TypeInto(dialog, "firstY", "1");
            TypeInto(dialog, "secondX", "2");
            TypeInto(dialog, "secondY", "5");
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(view::TheFrame().rect, (lRECT{Mm(2), Mm(1), Mm(12), Mm(5)}));
}

TEST_F(GoToFrameTest, CornersComeFromTheDataOrTheDefaultFrame) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(10), Mm(8)}));
    Choose(kCmdFrameMakeDefault);
    // The frame is made small after the default was stored, so the larger rectangle expected later
    // can come only from the default.
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(1), Mm(1)}));
    FrameCommandSettings().marginX = Mm(1);
    std::string aroundX;
    std::string defaultX;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdFrameCorners));
    steps.Then(
        "the corners dialog", [] { return Shown<CSetupFrameCorners>() != nullptr; },
        [&] {
            QWidget& dialog = *Shown<CSetupFrameCorners>();
            // Both buttons just fill the fields, and the second overwrites the first. Each result
            // is read before the next click, and Enter applies the last one.
            ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("aroundData")));
            aroundX = Field(dialog, "firstX");
            ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("toDefault")));
            defaultX = Field(dialog, "secondX");
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    const lRECT data = GetAllLayersExtent();
    // The left edge is the data's smallest X less the 1 mm margin, formatted by the same function
    // as the field.
    EXPECT_EQ(aroundX, FormatLengthDouble(data.minx - Mm(1)));
    EXPECT_EQ(defaultX, "10");
    EXPECT_EQ(view::TheFrame().rect, (lRECT{0, 0, Mm(10), Mm(8)}));

    // Shrunk again, so that the command, and not the dialog before it, is seen to bring the
    // default back.
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(1), Mm(1)}));
    Choose(kCmdFrameFromDefault);
    EXPECT_EQ(view::TheFrame().rect, (lRECT{0, 0, Mm(10), Mm(8)}));

    // The command is a switch: the first choice starts moving the frame and the second ends it.
    // The check mark follows only after UpdateEnablers.
    Choose(kCmdGrabFrameLowerLeft);
    EXPECT_EQ(view::TheFrame().mode, view::FrameCornerMode::Move);
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdGrabFrameLowerLeft)->isChecked());
    Choose(kCmdGrabFrameLowerLeft);
    EXPECT_EQ(view::TheFrame().mode, view::FrameCornerMode::None);
}

// In the default mode the command alternates between two opposite corners, lower left and upper
// right.
TEST_F(GoToFrameTest, FrameCornerStepsThroughTheCorners) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(10), Mm(8)}));
    PutCrosshair({0, 0});
    Choose(kCmdGoToFrameCorner);
    EXPECT_EQ(Crosshair(), (lPOINT{Mm(10), Mm(8)}));
    Choose(kCmdGoToFrameCorner);
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));
    // With four corners the walk goes clockwise from the current corner: up to (0, 8), across to
    // (10, 8), down to (10, 0) and back to the start.
    Choose(kCmdFourCornersMode);
    std::vector<lPOINT> visited;
    for (int i = 0; i < 4; ++i) {
        Choose(kCmdGoToFrameCorner);
        visited.push_back(Crosshair());
    }
    EXPECT_EQ(visited, (std::vector<lPOINT>{{0, Mm(8)}, {Mm(10), Mm(8)}, {Mm(10), 0}, {0, 0}}));
}

TEST_F(GoToFrameTest, FavouritePositionsKeepTheirPlaceAcrossUnits) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    PutCrosshair({Mm(12.345), Mm(-2.5)});
    Choose(kCmdAddFavouritePosition);
    ASSERT_EQ(FavouritePositions().Entries().size(), 1U);
    EXPECT_EQ(Pane(1), "Added: " + FavouritePositions().Entries()[0]);
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsInch, false));
    // Moved away first, so that coming back to the stored place is visible.
    PutCrosshair({0, 0});
    // The favourite commands follow the list only after an update, so one is needed between
    // changing the list and choosing from it.
    Frame().Commands().UpdateEnablers();
    Choose(kCmdFavouritePositionFirst);
    // The same place in the inch database the data was converted into.
    EXPECT_EQ(Crosshair(), (lPOINT{Mm(12.345), Mm(-2.5)}));

    // An older entry has no unit: it is read in the current units.
    FavouritePositions().Add("1, 2, " + std::to_string(view::TheView().zoom));
    Frame().Commands().UpdateEnablers();
    // The newest entry takes the first place: the same command that led to the millimetre position
    // now leads to (1, 2) in inches.
    Choose(kCmdFavouritePositionFirst);
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    EXPECT_EQ(Crosshair(), (lPOINT{RoundToInt(inch), RoundToInt(2 * inch)}));

    Choose(kCmdRemoveFavouritePositions);
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(FavouritePositions().Entries().empty());
    QAction* first = Frame().Commands().Find(kCmdFavouritePositionFirst);
    // With an empty list the first command stays visible but disabled as a placeholder, and the
    // following one is hidden.
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->text().toStdString(), "(empty)");
    EXPECT_FALSE(Frame().Commands().Find(kCmdFavouritePositionFirst + 1)->isVisible());
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMm, false));
}

// Needs no board, so the shell is started directly instead of through Load and the test runs
// without samples.
TEST_F(GoToFrameTest, FavouritePositionsAreKeptForTheNextStart) {
    ASSERT_TRUE(Start());
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    Choose(kCmdAddFavouritePosition);
    // Held as a copy, so the comparison does not depend on what the exit and second start do to
    // the list.
    const std::vector<std::string> added = FavouritePositions().Entries();
    ASSERT_EQ(added.size(), 1U);
    Exit();
    ASSERT_TRUE(Start());
    EXPECT_EQ(FavouritePositions().Entries(), added);
}

TEST_F(GoToFrameTest, SurroundFramesTheActiveDataWithTheTypedMargins) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdSurroundAllData));
    steps.Then(
        "the margins dialog", [] { return Shown<CFrameDataDlg>() != nullptr; },
        [] {
            QWidget& dialog = *Shown<CFrameDataDlg>();
            TypeInto(dialog, "marginX", "1");
            // A unit typed with the number overrides the current one: 0.1 inch is 2.54 mm, while
            // the plain 1 above is read in millimetres.
            TypeInto(dialog, "marginY", "0.1in");
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    // Drawn with their widths: the filled display is on.
    lRECT expected = GetPickedLayersExtent(view::GetActiveLayers(CurrentJob()), true, false, true);
    expected.InflateXY(Mm(1), Mm(2.54));
    EXPECT_EQ(view::TheFrame().rect, expected);
    // The typed margin is also stored in the settings, already converted to database units.
    EXPECT_EQ(FrameCommandSettings().marginY, Mm(2.54));

    // No data in the layers: error 144, the frame kept.
    FRAME_DATA_REQUEST empty;
    // Layer 200 holds no data here, which leaves the request nothing to surround.
    empty.layers.Set(200, true);
    EXPECT_FALSE(FrameAllData(view::TheView(), empty));
    EXPECT_EQ(LastErrorText(), "Error 144:\nThere is no data in active layers");
    EXPECT_EQ(view::TheFrame().rect, expected);
}

// A frame of zero size is refused and the cursor stays put. With a real frame the cursor goes to
// the centre of the data, and centring then moves the data itself to the middle of the frame.
TEST_F(GoToFrameTest, CentreOfDataNeedsAFrameAndCentringMovesTheData) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_TRUE(
        view::SetFrameRect(view::TheView(), view::TheFrame(), {Mm(3), Mm(3), Mm(3), Mm(3)}));
    Choose(kCmdGoToCentreOfData);
    EXPECT_EQ(LastErrorText(), "Frame is null. Please create a non-null frame around elements");
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));

    const SET_OF_SMALL_INTS layers = view::GetActiveLayers(CurrentJob());
    const lRECT data = GetPickedLayersExtent(layers, false, false, false);
    // The margins are uneven on purpose: 10 and 30 in X, 20 and 40 in Y. The frame's centre
    // therefore lies 10 mm from the data's on both axes, and centring has a distance to cover.
    const lRECT frame{data.minx - Mm(10), data.miny - Mm(20), data.maxx + Mm(30),
                      data.maxy + Mm(40)};
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), frame));
    const lPOINT centre = FramedDataCentre(layers, frame, false);
    Choose(kCmdGoToCentreOfData);
    EXPECT_EQ(Crosshair(), centre);

    ASSERT_TRUE(CenterDataInFrame(view::TheView(), layers));
    // The sum is taken in 64 bits, because adding two large 32-bit coordinates could overflow
    // before the halving.
    const lPOINT frameCentre{
        static_cast<std::int32_t>((std::int64_t{frame.minx} + frame.maxx) / 2),
        static_cast<std::int32_t>((std::int64_t{frame.miny} + frame.maxy) / 2)};
    EXPECT_EQ(FramedDataCentre(layers, frame, false), frameCentre);
    EXPECT_EQ(Crosshair(), frameCentre);
}

TEST_F(GoToFrameTest, AFrameSizedPolygonIsRecordedAndInserted) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    const lRECT frame{Mm(1), Mm(2), Mm(13), Mm(9)};
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), frame));
    // No element has this exact box yet, so those counted after the command are the inserted ones.
    ASSERT_EQ(ElementsWithBox(frame), 0);
    // The frame-sized commands are offered only while the frame is shown.
    view::SetViewOption(view::kFrameVisible, false);
    // Changing the view option does not touch the action by itself; its enabled state is worked
    // out again here.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdFrameSizedPolygon)->isEnabled());
    view::SetViewOption(view::kFrameVisible, true);
    Choose(kCmdMacroRecord);
    Choose(kCmdFrameSizedPolygon);
    // One region in each insertion layer.
    EXPECT_EQ(ElementsWithBox(frame), view::LayersForInsert(CurrentJob()).Count());
    const std::string recorded = TheMacroRecorder().text;
    EXPECT_NE(recorded.find("\tCAM.InsertFrameSizedPolygon\r\n"), std::string::npos) << recorded;
    // The insertion must be recorded as one command, without further lines for the individual
    // elements it creates.
    EXPECT_EQ(recorded.find("InsertElement"), std::string::npos) << recorded;
}

TEST_F(GoToFrameTest, ThePolygonMethodDialogStoresAndRecordsTheChoice) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    // Sets a known starting choice, so that one press of the Down key in the dialog reaches the
    // non-zero method.
    SetWellFormedMethod(WellFormedMethod::EvenOdd);
    Choose(kCmdMacroRecord);
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdWellFormedMethod));
    steps.Then(
        "the method dialog", [] { return Shown<CPolyWFMethodDlg>() != nullptr; },
        [] {
            QWidget& dialog = *Shown<CPolyWFMethodDlg>();
            PressKey(dialog, Qt::Key_Down);
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(GetWellFormedMethod(), WellFormedMethod::NonZeroFill);
    const std::string recorded = TheMacroRecorder().text;
    EXPECT_NE(recorded.find("\tCAM.WellFormedMethod=\"Non-zero fill\"\r\n"), std::string::npos)
        << recorded;
    // An unknown name is refused with false. A short lower-case name is accepted, and the method
    // then really changes back from the one chosen in the dialog.
    EXPECT_FALSE(SetWellFormedMethodByName("Zigzag"));
    EXPECT_TRUE(SetWellFormedMethodByName("even"));
    EXPECT_EQ(GetWellFormedMethod(), WellFormedMethod::EvenOdd);
}

} // namespace

} // namespace kv
