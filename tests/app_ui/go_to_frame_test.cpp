#include "app/document/open_document.hpp"
#include "app/frame/favourites.hpp"
#include "app/frame/frame_settings.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/frame_dialogs.hpp"
#include "app/ui/dialogs/go_to_dialogs.hpp"
#include "edit/edit_overlay.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/unit_system.hpp"
#include "macro/macro_recorder.hpp"
#include "platform/clipboard.hpp"
#include "platform/platform.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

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
    ~GoToFrameTest() override {
        TheMacroRecorder().Reset();
        FrameCommandSettings() = FRAME_COMMAND_SETTINGS{};
        Favourites() = FAVOURITE_LISTS{};
        TheEditOverlay().SetRelativeInUse(false);
        view::TheFrame().rect = savedFrame_;
    }

    void Load() {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older"), false));
        ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMm, false));
        ASSERT_EQ(CurrentUnitsName(), "mm");
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        PutCrosshair({0, 0});
    }

    static std::int32_t Mm(double millimetres) {
        return RoundToInt(millimetres * UnitsToDatabaseFactor(kUnitsMm));
    }
    static void PutCrosshair(lPOINT point) {
        ASSERT_TRUE(view::ShowPointInView(view::TheView(), point.x, point.y, false));
    }
    static lPOINT Crosshair() { return view::TheView().crosshair; }

    void AddChoice(UserSteps& steps, int id) {
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        ASSERT_FALSE(path.empty()) << id;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    }
    void Choose(int id) {
        UserSteps steps;
        AddChoice(steps, id);
        ASSERT_EQ(steps.Run(), "") << id;
    }

    template <typename T>
    static T* Shown() {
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
    static std::string Field(QWidget& dialog, const char* field) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(field))->text().toStdString();
    }

    // Go ▸ Coordinates..., the text typed over the focused X field, Enter.
    void MoveToTyping(const std::string& text) {
        UserSteps steps;
        AddChoice(steps, kCmdGoToCoordinates);
        steps.Then(
            "the Move To dialog", [] { return Shown<CMoveToDlg>() != nullptr; },
            [text] {
                QWidget& dialog = *Shown<CMoveToDlg>();
                TypeText(dialog, text);
                PressKey(dialog, Qt::Key_Return);
            });
        ASSERT_EQ(steps.Run(), "") << text;
    }

    lRECT savedFrame_ = view::TheFrame().rect;
};

TEST_F(GoToFrameTest, MoveToReadsExpressions) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    Choose(kCmdMacroRecord);
    const struct {
        const char* text;
        double x;
    } cases[] = {{"10+2.5", 12.5}, {"10/0", 10}, {"-5", -5}, {"3-5", -2}};
    for (const auto& c : cases) {
        PutCrosshair({0, 0});
        MoveToTyping(c.text);
        EXPECT_EQ(Crosshair(), (lPOINT{Mm(c.x), 0})) << c.text;
    }
    const std::string recorded = TheMacroRecorder().text;
    EXPECT_NE(recorded.find("\tCAM.MoveCursor( 12.5, 0 )\r\n"), std::string::npos) << recorded;
}

TEST_F(GoToFrameTest, RelativeIncrementalEntryStartsAtZeroAndAddsTheCursor) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    TheEditOverlay().SetRelativeInUse(true);
    ASSERT_EQ(FrameCommandSettings().OriginKindFor(true), OriginKind::Cursor);
    PutCrosshair({Mm(5), Mm(7)});
    std::string shownX;
    std::string shownY;
    UserSteps steps;
    AddChoice(steps, kCmdGoToCoordinates);
    steps.Then(
        "the Move To dialog", [] { return Shown<CMoveToDlg>() != nullptr; },
        [&] {
            QWidget& dialog = *Shown<CMoveToDlg>();
            shownX = Field(dialog, "x");
            shownY = Field(dialog, "y");
            TypeText(dialog, "1.5");
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(shownX, "0");
    EXPECT_EQ(shownY, "0");
    EXPECT_EQ(Crosshair(), (lPOINT{Mm(6.5), Mm(7)}));
}

TEST_F(GoToFrameTest, PolarAnglesOutsideAFullTurnAreRefused) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    for (const char* angle : {"-360", "360"}) {
        PutCrosshair({0, 0});
        const std::size_t before = boxes.size();
        UserSteps steps;
        AddChoice(steps, kCmdGoToPolar);
        steps
            .Then(
                "the polar dialog", [] { return Shown<CMoveToPolarDlg>() != nullptr; },
                [] {
                    QWidget& dialog = *Shown<CMoveToPolarDlg>();
                    TypeText(dialog, "2");
                    PressKey(dialog, Qt::Key_Tab);
                    TypeText(dialog, "400");
                    PressKey(dialog, Qt::Key_Return);
                })
            .Then(
                "the refusal answered",
                [&] { return boxes.size() > before && Shown<CMoveToPolarDlg>() != nullptr; },
                [angle] {
                    QWidget& dialog = *Shown<CMoveToPolarDlg>();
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
    UserSteps steps;
    AddChoice(steps, kCmdGoToCoordinates);
    for (const auto& c : cases) {
        steps.Then(
            std::string("paste of ") + c.clipboard, [] { return Shown<CMoveToDlg>() != nullptr; },
            [this, c] {
                QWidget& dialog = *Shown<CMoveToDlg>();
                platform::Clipboard().SetText(c.clipboard);
                const std::size_t before = boxes.size();
                ClickOn(*dialog.findChild<QPushButton*>(QStringLiteral("paste")));
                if (c.box != nullptr) {
                    EXPECT_TRUE(RunEventsUntil([&] { return boxes.size() > before; }));
                    EXPECT_EQ(boxes.back(), c.box);
                }
                EXPECT_EQ(Field(dialog, "x"), c.x) << c.clipboard;
                EXPECT_EQ(Field(dialog, "y"), c.y) << c.clipboard;
            });
    }
    steps.Then(
        "Cancel", [] { return Shown<CMoveToDlg>() != nullptr; },
        [] { PressKey(*Shown<CMoveToDlg>(), Qt::Key_Escape); });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));
}

TEST_F(GoToFrameTest, EqualCornerXKeepsTheFrameWidth) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(10), Mm(8)}));
    UserSteps steps;
    AddChoice(steps, kCmdFrameCorners);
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

TEST_F(GoToFrameTest, FrameCornerStepsThroughTheCorners) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    ASSERT_TRUE(view::SetFrameRect(view::TheView(), view::TheFrame(), {0, 0, Mm(10), Mm(8)}));
    PutCrosshair({0, 0});
    Choose(kCmdGoToFrameCorner);
    EXPECT_EQ(Crosshair(), (lPOINT{Mm(10), Mm(8)}));
    Choose(kCmdGoToFrameCorner);
    EXPECT_EQ(Crosshair(), (lPOINT{0, 0}));
    // The four-corners toggle is the options' command; its flag is set here.
    FrameCommandSettings().fourCorners = true;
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
    ASSERT_EQ(Favourites().positions.size(), 1U);
    EXPECT_EQ(Pane(1), "Added: " + Favourites().positions[0]);
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsInch, false));
    PutCrosshair({0, 0});
    Frame().Commands().UpdateEnablers();
    Choose(kCmdFavouritePositionFirst);
    // The same place in the inch database the data was converted into.
    EXPECT_EQ(Crosshair(), (lPOINT{Mm(12.345), Mm(-2.5)}));

    // An older entry has no unit: it is read in the current units.
    Favourites().positions.push_back("1, 2, " + std::to_string(view::TheView().zoom));
    Frame().Commands().UpdateEnablers();
    Choose(kCmdFavouritePositionFirst + 1);
    const double inch = UnitsToDatabaseFactor(kUnitsInch);
    EXPECT_EQ(Crosshair(), (lPOINT{RoundToInt(inch), RoundToInt(2 * inch)}));

    Choose(kCmdRemoveFavouritePositions);
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Favourites().positions.empty());
    QAction* first = Frame().Commands().Find(kCmdFavouritePositionFirst);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->text().toStdString(), "(empty)");
    EXPECT_FALSE(Frame().Commands().Find(kCmdFavouritePositionFirst + 1)->isVisible());
    ASSERT_TRUE(SetDatabaseUnitSystem(kUnitsMm, false));
}

} // namespace

} // namespace kv
