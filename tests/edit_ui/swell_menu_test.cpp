// The Swell and Scale commands in the real main window (Edit > Edit
// Selection), driven by keys and clicks sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "edit/remembered_options.hpp"
#include "edit/ui/scale_dialog.hpp"
#include "edit/ui/swell_dialog.hpp"
#include "job/settings/cam_settings.hpp"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kv {

namespace {

// Each test runs against a freshly started window and selects one flash of D-code 10; scripted
// steps then answer the dialog while the command is running. Message boxes, the status pane and
// the board are checked afterwards. Settings and remembered dialog options outlive a test, so the
// destructor puts them back.
class SwellMenuTest : public ShellTest {
protected:
    SwellMenuTest() {
        // A static runs this once per process, though a new fixture is built for each test.
        static const bool installed = (InstallSwellCommand(), InstallScaleCommand(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // Keys and clicks go through the window system, so the window has to be on screen before
        // the first one is sent.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~SwellMenuTest() override {
        CamSettings() = saved_;
        RememberedOptions() = REMEMBERED_OPTIONS{};
    }
    static void SelectedFlash(lPOINT at) {
        // Both tests measure against this size of 1000. The shape is set by D-code number, while
        // the region below takes the table index.
        Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        OpenRegion({kSelectedBank, 1, 1}, kFlash, Board().dcodes->GetOrAddDCodeIndex(10));
        AddFlashElement(at);
        RecountBankTopLayers(BankBit(kSelectedBank));
    }

private:
    // Copied before the constructor body runs, so it holds the settings as they were before
    // Start().
    CAM_SETTINGS saved_ = CamSettings();
};

// A selected flash whose aperture nothing else uses: "10%" typed into "By"
// swells the aperture itself; Undo gives the old size back.
TEST_F(SwellMenuTest, APercentageTypedIntoTheDialogSwellsTheSelectedAperture) {
    SelectedFlash({5000, 5000});

    ExpectMenuPlace(kCmdSwellSelection, "Edit Selection");
    ASSERT_EQ(ChooseCommand(kCmdSwellSelection,
                            [](UserSteps& steps) {
                                steps.Then(
                                    "the swell dialog",
                                    [] {
                                        return TopWindow() != nullptr &&
                                               TopWindow()->windowTitle() == "Swell Selection";
                                    },
                                    [] {
                                        // No field is clicked first: the test relies on "By"
                                        // having the focus when the dialog opens. Ctrl+A makes the
                                        // typed text replace the old value.
                                        PressKey(Qt::Key_A, Qt::ControlModifier);
                                        Type(QStringLiteral("10%"));
                                        PressKey(Qt::Key_Return);
                                    });
                                steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                            }),
              "");
    // The streamed front() is evaluated only when the check fails, that is, when there is a box to
    // show.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // rfind with position 0 can match only at the start, so this is a "begins with" test.
    EXPECT_EQ(Pane(1).rfind("One element swelled by 10%", 0), 0U) << Pane(1);
    EXPECT_EQ(Board().dcodes->GetDCodeShape(10)->x, 1100);
    PressUndo();
    EXPECT_EQ(Board().dcodes->GetDCodeShape(10)->x, 1000);
}

// A selected flash scaled by 2 from the origin, the factors typed and the
// place clicked: it moves to twice its place with its aperture; Undo puts it
// back. A factor of 0 is refused in the dialog, which stays open.
TEST_F(SwellMenuTest, TheScaleDialogScalesTheSelectionFromTheOrigin) {
    SelectedFlash({5000, -3000});
    // Looks the record up again on each call, so no pointer is held across the command or the
    // undo.
    const auto flash = [] {
        return static_cast<FLASH_RECORD*>(BankLayerEntry(kSelectedBank, 1).first->chain->records)
            ->point;
    };
    const auto typeInto = [](const char* name, const char* text) {
        ClickOn(*TopWindow()->findChild<QLineEdit*>(QString::fromLatin1(name)));
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromLatin1(text));
    };
    const auto scaleShown = [] {
        return TopWindow() != nullptr &&
               TopWindow()->windowTitle() == "Scale Dimensions of Selected Elements ";
    };
    ExpectMenuPlace(kCmdScaleSelection, "Edit Selection");
    ASSERT_EQ(ChooseCommand(kCmdScaleSelection,
                            [&](UserSteps& steps) {
                                steps.Then("the scale dialog", scaleShown, [&] {
                                    typeInto("x", "0");
                                    PressKey(Qt::Key_Return);
                                });
                                // The dialog stays open after the refusal, so its title would not
                                // show that 0 was handled; the recorded box does.
                                steps.Then(
                                    "the refusal answered", [this] { return !boxes.empty(); },
                                    [&] {
                                        typeInto("x", "2");
                                        typeInto("y", "2");
                                        ClickOn(*TopWindow()->findChild<QRadioButton*>(
                                            QStringLiteral("location2")));
                                        PressKey(Qt::Key_Return);
                                    });
                                steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                            }),
              "");
    // Exactly one box: the 0 was refused and the second try with 2 raised nothing.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front().rfind("0 is not a valid scale factor", 0), 0U) << boxes.front();
    EXPECT_EQ(Pane(1).rfind("One element scaled by 2", 0), 0U) << Pane(1);
    // From the origin, 5000 * 2 = 10000 and -3000 * 2 = -6000.
    EXPECT_EQ(flash(), (lPOINT{10000, -6000}));
    // Unlike the swell, scaling must leave D-code 10 itself at its old size.
    EXPECT_EQ(Board().dcodes->GetDCodeShape(10)->x, 1000);
    EXPECT_EQ(RememberedOptions().scaleLocation, 2);
    PressUndo();
    EXPECT_EQ(flash(), (lPOINT{5000, -3000}));
}

} // namespace

} // namespace kv
