// Convert Drawn Pads ▸ Global... in the real main window, its dialog driven
// by keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "edit/flash/draw_to_flash_settings.hpp"
#include "edit/remembered_options.hpp"
#include "edit/ui/draw_to_flash_dialog.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"

#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Drives the Convert Drawn Pads dialog end to end: a test paints strokes straight into the
// selected bank, chooses the command, and a UserSteps script types into the window that
// TopWindow() gives until the dialog is gone. The assertions then read the D code table, the
// settings, the status pane and the collected boxes. Board, CamSettings and RememberedOptions are
// global, so the fixture copies the settings beforehand and puts them back afterwards. Lengths are
// given in mils and converted to database units.
std::int32_t Mils(double mils) {
    return DIM_UNITS(mils, kUnitsMil).ToDatabase();
}

class DrawToFlashMenuTest : public ShellTest {
protected:
    DrawToFlashMenuTest() {
        // The function-local static runs the installation once per process, however many tests
        // construct the fixture; the comma expression gives it a bool to store.
        static const bool installed = (InstallDrawToFlashCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~DrawToFlashMenuTest() override {
        CamSettings() = saved_;
        RememberedOptions() = {};
    }

    // A 40 x 30 mil rectangle of square strokes about the origin, selected.
    static void PaintedRectangle() {
        Board().dcodes->SetDCodeShape(11, MakeShape(kShapeSquare, Mils(10), 0));
        OpenRegion({kSelectedBank, 1, 1}, kStraight, Board().dcodes->GetDCodeIndex(11));
        // Five strokes at y = -10, -5, 0, 5 and 10 mil. The 10 mil square adds 5 mil on each side,
        // so x runs from -20 to 20 and y from -15 to 15. At a 5 mil pitch neighbouring strokes
        // overlap, which leaves no gap inside the rectangle.
        for (int y = -10; y <= 10; y += 5) {
            AddStraightElement({{Mils(-15), Mils(y)}, {Mils(15), Mils(y)}});
        }
        RecountBankTopLayers(BankBit(kSelectedBank));
    }

    // The dialog's field typed over.
    static void TypeInto(const char* field, const char* text) {
        ClickOn(*TopWindow()->findChild<QLineEdit*>(QString::fromLatin1(field)));
        // Selecting the old text first makes the typing replace it instead of adding to it.
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromLatin1(text));
    }

    static bool DialogOpen() {
        return TopWindow() != nullptr &&
               TopWindow()->windowTitle() == "Convert Drawn Pads In Selection";
    }

    // Copied before the constructor's body runs, so changes made by Start() or by a test are
    // undone too.
    CAM_SETTINGS saved_ = CamSettings();
};

TEST_F(DrawToFlashMenuTest, GlobalConvertsWithTheTypedValuesAndKeepsThem) {
    PaintedRectangle();
    const std::string failed = ChooseCommand(kCmdConvertDrawnPadsGlobal, [](UserSteps& steps) {
        steps.Then("the dialog", DialogOpen, [] {
            EXPECT_TRUE(
                TopWindow()->findChild<QRadioButton*>(QStringLiteral("standalone"))->isChecked());
            TypeInto("from", "0");
            TypeInto("to", "100 mil");
            TypeInto("tolerance", "2 mil");
            TypeInto("startAt", "300");
            PressKey(Qt::Key_Return);
        });
        // No action here: the step just waits for Return to close the dialog.
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1), "One drawn pad converted. 1 new D Codes");
    // startAt was 300, so the one new D code is looked up under that number.
    const DIX_DESC* made = Board().dcodes->FindDCode(300);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->shape.kind, kShapeRect);
    const DRAWN_PAD_SETTINGS kept = ReadDrawnPadSettings(CamSettings(), RememberedOptions());
    EXPECT_EQ(kept.maxSize.ToDatabase(), Mils(100));
    EXPECT_EQ(kept.dcodeStart, 300);
}

// A range given the wrong way round keeps the dialog open on From.
TEST_F(DrawToFlashMenuTest, ASmallestAboveTheLargestIsRefused) {
    PaintedRectangle();
    // Counted after painting, which itself defines D11, so an equal count at the end shows that
    // the refused dialog added no D code.
    const std::int32_t dcodes = Board().dcodes->Count();
    const std::string failed = ChooseCommand(kCmdConvertDrawnPadsGlobal, [this](UserSteps& steps) {
        steps.Then("the dialog", DialogOpen, [] {
            TypeInto("from", "200 mil");
            TypeInto("to", "100 mil");
            PressKey(Qt::Key_Return);
        });
        steps.Then(
            "the refusal", [this] { return !boxes.empty(); },
            [] {
                EXPECT_TRUE(DialogOpen());
                const QWidget* focus = TopWindow()->focusWidget();
                EXPECT_EQ(focus != nullptr ? focus->objectName() : QString(),
                          QStringLiteral("from"));
                // The refused dialog is still open, and without Escape the last step would wait
                // for a close that never comes.
                PressKey(Qt::Key_Escape);
            });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front(), "'Smallest' must to be smaller or equal to 'Largest'");
    EXPECT_EQ(Board().dcodes->Count(), dcodes);
}

} // namespace

} // namespace kv
