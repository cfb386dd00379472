/*
 * Works the selection options dialog and the list of selected D-codes against a small known job,
 * then checks what they leave behind: current D-code, criterion, options, clipboard text and
 * recorded macro statements. Set-up builds the pads, makes D10 current, starts the macro recorder
 * and empties its text, so a test sees only the statements its own steps cause. Each test queues
 * its user steps first and then runs them, and the later steps wait for the dialog state that the
 * earlier ones bring about.
 */
#include "../board/board_fixture.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/select_options_dialog.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/cursor_options.hpp"
#include "macro/macro_recorder.hpp"
#include "platform/platform.hpp"
#include "recorded_statement_texts.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/selection_codes_dialog.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The property or method a statement names.
std::string StatementMember(const std::string& statement) {
    // Cuts at the first equals sign, parenthesis or blank, so SelectionCriterion="Pads" becomes
    // SelectionCriterion. A statement with none of these is returned whole.
    return statement.substr(0, statement.find_first_of("=( "));
}

// The program started in process; on layer 1, selected, three pads of D10
// (round) and one of D11 (rectangle).
class SelectionOptionsTest : public ShellTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        // Key presses depend on the window having the focus, and activation arrives as an event,
        // so it is waited for.
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        CurrentJob().board.dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        CurrentJob().board.dcodes->SetDCodeShape(11, MakeShape(kShapeRect, 3000, 1000));
        OpenRegion({kSelectedBank, 1, 1}, kFlash, CurrentJob().board.dcodes->GetDCodeIndex(10));
        for (int i = 0; i < 3; ++i) {
            AddFlashElement({i * 5000, 0});
        }
        // The aperture is a property of the region, so the rectangle needs a region of its own.
        OpenRegion({kSelectedBank, 1, 1}, kFlash, CurrentJob().board.dcodes->GetDCodeIndex(11));
        AddFlashElement({0, 9000});
        SetLayerFlagBits(1, true, kLayerVisible);
        Board().banks[kSelectedBank].highestUsedLayer = 1;
        ASSERT_TRUE(view::SetCurrentDCode(CurrentJob(), 10));
        ASSERT_EQ(ChooseCommand(kCmdMacroRecord), "");
        // Recording starts only after the job is built, and whatever the recorder has written by
        // then is dropped.
        TheMacroRecorder().text.clear();
    }
    void TearDown() override {
        // Recording would otherwise run on into the next test.
        TheMacroRecorder().Reset();
        FrameOptions() = savedOptions_;
        SetAlignAtEndpoints(CamSettings(), savedEndpoints_);
    }

    static std::vector<std::string> RecordedMembers() {
        std::vector<std::string> members;
        for (const std::string& statement : RecordedStatementTexts()) {
            members.push_back(StatementMember(statement));
        }
        return members;
    }

private:
    // These initialisers run when the fixture is constructed, before SetUp starts the program, so
    // they hold the values from before the test.
    FRAME_OPTIONS savedOptions_ = FrameOptions();
    bool savedEndpoints_ = AlignAtEndpoints(CamSettings());
};

// OK with nothing changed records the frame, crossing, endpoints and layer
// statements but not the criterion; a changed criterion is recorded too.
TEST_F(SelectionOptionsTest, OkRecordsTheOptionsAndTheCriterionOnlyWhenItChanged) {
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdSelectionOptions));
    steps.Then(
        "the dialog", [] { return dynamic_cast<CSelectDialog*>(TopWindow()) != nullptr; },
        [] { PressKey(*TopWindow(), Qt::Key_Return); });
    ASSERT_EQ(steps.Run(), "");
    const std::vector<std::string> first = RecordedMembers();
    for (const char* member :
         {"SelectionInside", "SelectionCrossing", "AlignToEndpointsOnly", "OnlyCurrentLayer"}) {
        EXPECT_NE(std::find(first.begin(), first.end(), member), first.end()) << member;
    }
    EXPECT_EQ(std::find(first.begin(), first.end(), "SelectionCriterion"), first.end());
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 10);

    // The first pass has already recorded its statements, so the text is emptied to judge the
    // second pass alone.
    TheMacroRecorder().text.clear();
    const bool endpoints = AlignAtEndpoints(CamSettings());
    UserSteps again;
    ASSERT_TRUE(AddCommandChoiceSteps(again, kCmdSelectionOptions));
    again.Then(
        "the dialog", [] { return dynamic_cast<CSelectDialog*>(TopWindow()) != nullptr; },
        [] {
            QWidget& dialog = *TopWindow();
            // One press of the down key moves the focused list to its next entry, which the check
            // below expects to be "Pads".
            dialog.findChild<QComboBox*>("1120")->setFocus();
            PressKey(dialog, Qt::Key_Down);
            // This click flips the endpoints option, which is why the last check expects the
            // opposite of the value read before the dialog opened.
            ClickOn(*dialog.findChild<QWidget*>("1330"));
            PressKey(dialog, Qt::Key_Return);
        });
    ASSERT_EQ(again.Run(), "");
    EXPECT_EQ(std::string(view::CriterionName(view::CurrentState(CurrentJob()))), "Pads");
    const std::vector<std::string> statements = RecordedStatementTexts();
    EXPECT_NE(std::find(statements.begin(), statements.end(), "SelectionCriterion=\"Pads\""),
              statements.end());
    EXPECT_EQ(AlignAtEndpoints(CamSettings()), !endpoints);
}

// A D-code the job refuses keeps the dialog open on its field and records
// nothing.
TEST_F(SelectionOptionsTest, ARefusedDCodeKeepsTheDialogOpenOnItsField) {
    SetMessageLevel(1);
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdSelectionOptions));
    steps
        .Then(
            "the dialog", [] { return dynamic_cast<CSelectDialog*>(TopWindow()) != nullptr; },
            [] {
                QWidget& dialog = *TopWindow();
                auto* dcode = dialog.findChild<QLineEdit*>("1352");
                Click(*dcode, dcode->rect().center());
                PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                TypeText(dialog, "3");
                // Moves the focus away from the D-code field before Enter. Without this, finding
                // the focus there afterwards would not show that the refusal had put it back.
                ClickOn(*dialog.findChild<QLineEdit*>("1339"));
                PressKey(dialog, Qt::Key_Return);
            })
        .Then(
            "open on the D-code",
            [this] {
                auto* dialog = dynamic_cast<CSelectDialog*>(QApplication::activeModalWidget());
                // All three must hold: a message was shown, the options dialog is still the active
                // modal one, and the focus is on the D-code field. Only then does Escape close it.
                return !boxes.empty() && dialog != nullptr &&
                       dialog->focusWidget() == dialog->findChild<QLineEdit*>("1352");
            },
            [] { PressKey(*QApplication::activeModalWidget(), Qt::Key_Escape); });
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(boxes.front().find("Invalid D Code number: 3") != std::string::npos, true)
        << boxes.front();
    // The refused number leaves D10 current, and the cancelled dialog records no statement at all.
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 10);
    EXPECT_TRUE(TheMacroRecorder().text.empty());
}

// The D-codes of the selection: copied to the clipboard as tab-separated
// fields, then OK on the rectangle's line makes D11 current.
TEST_F(SelectionOptionsTest, TheDCodeListCopiesTabbedFieldsAndMakesTheChosenDCodeCurrent) {
    SetMessageLevel(1);
    std::vector<std::string> lines;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdSelectionDCodes));
    steps
        .Then(
            "the list", [] { return dynamic_cast<view::CSelDCodesDlg*>(TopWindow()) != nullptr; },
            [&lines] {
                QWidget& dialog = *TopWindow();
                auto* list = dialog.findChild<QListWidget*>("1514");
                // The lines are read before the button is pressed, so they can be compared with
                // the copied text afterwards.
                for (int row = 0; row < list->count(); ++row) {
                    lines.push_back(list->item(row)->text().toStdString());
                }
                ClickOn(*dialog.findChild<QPushButton*>("3"));
            })
        .Then(
            "the copy",
            [this] {
                return !boxes.empty() && dynamic_cast<view::CSelDCodesDlg*>(TopWindow()) != nullptr;
            },
            [] {
                QWidget& dialog = *TopWindow();
                auto* list = dialog.findChild<QListWidget*>("1514");
                list->setFocus();
                // End moves to the last line, which is the rectangle's D11, and Enter accepts it.
                PressKey(dialog, Qt::Key_End);
                PressKey(dialog, Qt::Key_Return);
            });
    ASSERT_EQ(steps.Run(), "");
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].substr(0, 4), "D10:");
    // The count of elements starts at character 25 and ends the line: three round pads for D10.
    EXPECT_EQ(lines[0].substr(25), "3");
    EXPECT_EQ(lines[1].substr(0, 4), "D11:");
    EXPECT_EQ(boxes, std::vector<std::string>{"Copied to clipboard"});
    const std::string copied = platform::Clipboard().Text();
    // The colon and the padding blanks belong to the list display only; the clipboard text has
    // tabs between its fields.
    EXPECT_EQ(copied.find(':'), std::string::npos);
    EXPECT_EQ(copied.find(' '), std::string::npos);
    EXPECT_EQ(copied.substr(0, 4), "D10\t");
    // The text ends with the count of the last line, one pad for D11, with no line break after it.
    EXPECT_EQ(copied.substr(copied.size() - 2), "\t1");
    // Set-up made D10 current, so 11 can only come from the line chosen in the list.
    EXPECT_EQ(view::GetCurrentDCode(CurrentJob()), 11);
}

} // namespace

} // namespace kv
