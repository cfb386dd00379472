/*
 * Checks the dialogs that choose a D-code or a list of them, against a small table in a job of its
 * own. A test registers with WhenShown what to do in a dialog, then calls exec or the choosing
 * function, which blocks until that action has closed the dialog. Actions go through real clicks
 * and keys, and OkOrEscape makes sure that a refused entry still ends the dialog. Results are then
 * read from the variable or record handed to the dialog, which should change on OK and stay as it
 * was after a refusal or Escape.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/ui/dcode_list_view.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "layers/ui/dcode_list_choosers.hpp"
#include "layers/ui/insert_dcode_dialog.hpp"
#include "layers/ui/transcode_target_dialog.hpp"
#include "units_fixture.hpp"
#include "user_input.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/pick_state.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// D10 to D13, D20 and D21 in a job of their own; D12 has no shape yet.
class DCodeChoosersTest : public DialogTest {
protected:
    // Each size equals its number in mils, so D20 is a 20 mil round. D12 gets the empty shape,
    // which makes it the first free target for transcoding.
    DCodeChoosersTest() {
        units.Use(kUnitsMil, 100);
        for (const std::int32_t number : {10, 11, 12, 13, 20, 21}) {
            table->GetOrAddDCode(number)->shape =
                MakeShape(number == 12 ? kShapeEmpty : kShapeRound, MilsToDbUnits(number), 0);
        }
    }

    // Replaces the field's text by keyboard. A missing field ends only this helper, as the
    // assertion returns from Fill and the calling step goes on.
    static void Fill(QWidget& dialog, const char* name, const std::string& text) {
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        ClickOn(*field);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromStdString(text));
    }

    // On its mark: a radio button wider than its text takes no click past it.
    static void ClickRadio(const QRadioButton& radio) {
        // The mark sits in the square at the left end: a button 20 pixels high is clicked at (10,
        // 10), however wide it is.
        Click(radio, QPoint(radio.height() / 2, radio.height() / 2));
    }

    static QString Text(QWidget& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }

    // Return on the dialog; when a box refused it, its text and Escape.
    void OkOrEscape(QDialog& dialog, std::string* refusal = nullptr) {
        // Counted before Return, so that boxes of earlier steps are not taken for a refusal.
        const std::size_t boxes = platform.boxes.shown.size();
        PressKey(Qt::Key_Return);
        // Both conditions are needed: a box may also appear while the dialog is accepted, and then
        // it is no longer visible and needs no Escape.
        if (platform.boxes.shown.size() > boxes && dialog.isVisible()) {
            if (refusal != nullptr) {
                *refusal = LastBox();
            }
            // Without this the refused dialog would stay open and its exec would not return.
            PressKey(Qt::Key_Escape);
        }
    }

    // The click is sent to the native window, so the centre of the cell is mapped from the
    // viewport to window coordinates. The modifiers decide whether the row replaces the selection
    // or joins it.
    static void ClickRow(const DC_LIST& list, int row, Qt::KeyboardModifiers modifiers) {
        const DC_LBOX_CTRL& control = list.GetControl();
        const QRect cell = control.visualRect(control.model()->index(row, 1));
        QTest::mouseClick(control.window()->windowHandle(), Qt::LeftButton, modifiers,
                          control.viewport()->mapTo(control.window(), cell.center()));
    }

    // D-code numbers in row order, since the row indexes themselves say nothing about which D-code
    // was picked.
    static std::vector<std::int32_t> Selected(const DC_LIST& list) {
        std::vector<std::int32_t> numbers;
        for (const int row : list.GetSelectedRows()) {
            numbers.push_back(list.GetItemData(row));
        }
        return numbers;
    }

    DisplayUnitsScope units;
    // Has to be declared before table: members are initialized in order, and table takes the
    // current job's D-codes.
    JobScope job;
    // The lists show the current job's table.
    DCODE_TABLE* table = &BoardDCodes();
};

TEST_F(DCodeChoosersTest, TranscodeTargetProposalsByMode) {
    TranscodeTargetChoice choice;
    // Mode 2 is the Last Used button and mode 1 the Current one, as the dialog stores them.
    choice.mode = 2;
    CTranscodeDCDlg dialog(job.job(), choice, 20);
    // Last Used before any transcoding: the first D-code without a shape.
    EXPECT_EQ(Text(dialog, "number"), "12");
    // Registered before exec, which does not return until this step has closed the dialog.
    WhenShown<CTranscodeDCDlg>([this](CTranscodeDCDlg& shown) {
        ClickOn(*shown.findChild<QRadioButton*>("current"));
        EXPECT_EQ(Text(shown, "number"), "20");
        EXPECT_FALSE(shown.findChild<QLabel*>("description")->text().isEmpty());
        Fill(shown, "number", "30");
        OkOrEscape(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(choice.mode, 1);
    EXPECT_EQ(choice.number, 30);
    // The number is remembered although it was typed under Current, so Last Used proposes 30 in
    // the next dialog.
    EXPECT_EQ(choice.lastUsed, 30);
    // D30 was not in the table before; OK added it, and index refers to the new record.
    ASSERT_NE(table->FindDCode(30), nullptr);
    EXPECT_EQ(&table->Record(choice.index), table->FindDCode(30));

    // The choice carries over: its mode is now 1, so the dialog opens with the current number 20.
    CTranscodeDCDlg again(job.job(), choice, 20);
    EXPECT_EQ(Text(again, "number"), "20");
    std::string refusal;
    WhenShown<CTranscodeDCDlg>([this, &refusal](CTranscodeDCDlg& shown) {
        ClickOn(*shown.findChild<QRadioButton*>("lastUsed"));
        EXPECT_EQ(Text(shown, "number"), "30");
        Fill(shown, "number", "3");
        OkOrEscape(shown, &refusal);
    });
    EXPECT_EQ(again.exec(), QDialog::Rejected);
    EXPECT_EQ(refusal.rfind("3 is not a valid D Code", 0), 0u) << refusal;
    // The refused 3 has not reached the choice.
    EXPECT_EQ(choice.number, 30);
}

TEST_F(DCodeChoosersTest, BrowseDCodesSelectsTheListedRowsAndGivesTheSameText) {
    MACRO_ARGS record;
    // The spaces and the range are deliberate: the rows 10, 11, 12 and 20 get selected, and OK
    // writes the list back in its normal form, "10-12, 20".
    record.text = " 10-12, 20 ";
    CBrowseDCodes dialog(*table, record);
    EXPECT_EQ(Selected(dialog.List()), (std::vector<std::int32_t>{10, 11, 12, 20}));
    WhenShown<CBrowseDCodes>([this](CBrowseDCodes& shown) { OkOrEscape(shown); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(record.text, "10-12, 20");
}

TEST_F(DCodeChoosersTest, ChooseDCodesAcceptsAllAndRefusesABadList) {
    DCODES_LIST list;
    // The dialog opens with this list as its text, "13".
    SetSingleDCode(list, 13);
    CDCodesChooseDlg dialog(*table, "Make Current And Setup", list);
    EXPECT_EQ(dialog.windowTitle(), "Make Current And Setup");
    EXPECT_EQ(Text(dialog, "list"), "13");
    WhenShown<CDCodesChooseDlg>([this](CDCodesChooseDlg& shown) {
        Fill(shown, "list", "All");
        OkOrEscape(shown);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // All takes the six D-codes of the table, including D12, which has no shape.
    EXPECT_EQ(DCodesListCount(list), 6);

    CDCodesChooseDlg refused(*table, "Pick", list);
    std::string refusal;
    WhenShown<CDCodesChooseDlg>([this, &refusal](CDCodesChooseDlg& shown) {
        // A range whose end is not a number makes the whole text invalid, although 12 alone would
        // do.
        Fill(shown, "list", "12-a");
        OkOrEscape(shown, &refusal);
    });
    EXPECT_EQ(refused.exec(), QDialog::Rejected);
    EXPECT_EQ(refusal, "Invalid D Code or D Codes list\nValid example: 15-17, 200, 302-400");
    // The list still holds the six from the first dialog, so a refusal does not clear it.
    EXPECT_EQ(DCodesListCount(list), 6);
}

// Three steps run in turn: the chooser opens the browse dialog, the browse dialog adds a row, and
// the chooser is then accepted with the new text.
TEST_F(DCodeChoosersTest, ChooseDCodesBrowsesIntoItsField) {
    DCODES_LIST list;
    SetSingleDCode(list, 13);
    CDCodesChooseDlg dialog(*table, "Pick", list);
    WhenShown<CDCodesChooseDlg>(
        [](CDCodesChooseDlg& shown) { ClickOn(*shown.findChild<QPushButton*>("browse")); });
    WhenShown<CBrowseDCodes>([this](CBrowseDCodes& shown) {
        EXPECT_EQ(Selected(shown.List()), (std::vector<std::int32_t>{13}));
        // Ctrl keeps D13 selected while D20 joins it.
        ClickRow(shown.List(), shown.List().IndexOf(20), Qt::ControlModifier);
        EXPECT_EQ(Selected(shown.List()), (std::vector<std::int32_t>{13, 20}));
        OkOrEscape(shown);
    });
    // The field is filled once the browse's own event loop has ended, which
    // can be after this step starts: wait for it a while.
    WhenShown<CDCodesChooseDlg>([this](CDCodesChooseDlg& shown) {
        // A child of the dialog, so it cannot outlive the window that its slot refers to.
        auto* wait = new QTimer(&shown);
        QObject::connect(wait, &QTimer::timeout, [this, wait, &shown, ticks = 0]() mutable {
            // Goes on when the text changes or at the 200th tick, about two seconds at 10 ms each.
            // A field that is never filled then fails the check below instead of hanging the test.
            if (Text(shown, "list") == "13" && ++ticks < 200) {
                return;
            }
            // Stopped first, so that no further tick acts on a dialog that is already closing.
            wait->stop();
            EXPECT_EQ(Text(shown, "list"), "13, 20");
            OkOrEscape(shown);
        });
        wait->start(10);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // A step whose dialog did not appear would leave its checks unrun; this catches that.
    EXPECT_TRUE(AllStepsRan());
    EXPECT_EQ(DCodesListCount(list), 2);
}

TEST_F(DCodeChoosersTest, ChooseDCodeNumberRefusesSmallNumbersAndBrowses) {
    std::uint32_t index = kNoDCode;
    std::string refusal;
    WhenShown<CChooseDCode>([this, &refusal](CChooseDCode& shown) {
        EXPECT_EQ(Text(shown, "number"), "11");
        // Numbers start at 10, so 5 is refused and the function returns false after Escape.
        Fill(shown, "number", "5");
        OkOrEscape(shown, &refusal);
    });
    EXPECT_FALSE(ChooseDCodeNumber(*table, 11, "D Code For Pad", "", index));
    EXPECT_EQ(refusal, "Please enter an integer between 10 and 99999.");

    WhenShown<CChooseDCode>(
        [](CChooseDCode& shown) { ClickOn(*shown.findChild<QPushButton*>("browse")); });
    // The browse list opens with its caret on the proposed D11; Down moves to D12. Accepting here
    // also finishes the number dialog, which gets no Return of its own.
    WhenShown<CBrowseDCode>([this](CBrowseDCode& shown) {
        EXPECT_EQ(shown.List().GetItemData(shown.List().GetCaret()), 11);
        PressKey(Qt::Key_Down);
        OkOrEscape(shown);
    });
    EXPECT_TRUE(ChooseDCodeNumber(*table, 11, "D Code For Pad", "", index));
    EXPECT_TRUE(AllStepsRan());
    EXPECT_EQ(&table->Record(index), table->FindDCode(12));
}

TEST_F(DCodeChoosersTest, DCodeTabGivesTheCaretRowsDCodeOnTheSheetsOk) {
    std::int32_t number = 20;
    CPropertySheet sheet("Fill");
    // The tab keeps hold of number and writes the caret row's D-code to it when the sheet is
    // accepted.
    auto* tab = new CDCodeTab(*table, number);
    sheet.AddPage(tab);
    EXPECT_EQ(tab->windowTitle(), "D Code");
    WhenShown<CPropertySheet>([this, tab](CPropertySheet& shown) {
        EXPECT_EQ(tab->List().GetItemData(tab->List().GetCaret()), 20);
        ClickRow(tab->List(), tab->List().IndexOf(11), Qt::NoModifier);
        OkOrEscape(shown);
    });
    EXPECT_EQ(sheet.exec(), QDialog::Accepted);
    EXPECT_TRUE(AllStepsRan());
    EXPECT_EQ(number, 11);

    std::int32_t kept = 13;
    CPropertySheet cancelled("Fill");
    cancelled.AddPage(new CDCodeTab(*table, kept, "Pad D Code"));
    EXPECT_EQ(cancelled.Page(0)->windowTitle(), "Pad D Code");
    // Closed by Escape, the sheet leaves the caller's number alone.
    WhenShown<CPropertySheet>([](CPropertySheet&) { PressKey(Qt::Key_Escape); });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_EQ(kept, 13);
}

TEST_F(DCodeChoosersTest, InsertDCodeIsTheCurrentOrASpecifiedOne) {
    // The current D-code is what the dialog offers as long as the pick state holds no override.
    ASSERT_TRUE(view::SetCurrentDCode(job.job(), 11));
    view::VIEW_PICK_STATE pick;
    CDCodesForInsertDialog specify(job.job(), pick);
    EXPECT_TRUE(specify.findChild<QRadioButton*>("currentDCode")->isChecked());
    EXPECT_EQ(Text(specify, "number"), "11");
    WhenShown<CDCodesForInsertDialog>([this](CDCodesForInsertDialog& shown) {
        ClickRadio(*shown.findChild<QRadioButton*>("specifiedDCode"));
        Fill(shown, "number", "20");
        OkOrEscape(shown);
    });
    EXPECT_EQ(specify.exec(), QDialog::Accepted);
    // The specified number now overrides the current D11.
    EXPECT_EQ(view::GetInsertDCodeNumber(job.job(), pick), 20);

    // A new dialog on the same pick state opens with the override selected, so the number can be
    // typed without clicking the button first.
    CDCodesForInsertDialog back(job.job(), pick);
    EXPECT_TRUE(back.findChild<QRadioButton*>("specifiedDCode")->isChecked());
    std::string refusal;
    WhenShown<CDCodesForInsertDialog>([this, &refusal](CDCodesForInsertDialog& shown) {
        Fill(shown, "number", "5");
        OkOrEscape(shown, &refusal);
    });
    EXPECT_EQ(back.exec(), QDialog::Rejected);
    EXPECT_EQ(refusal, "Please enter an integer between 10 and 99999.");

    CDCodesForInsertDialog current(job.job(), pick);
    WhenShown<CDCodesForInsertDialog>([this](CDCodesForInsertDialog& shown) {
        ClickRadio(*shown.findChild<QRadioButton*>("currentDCode"));
        OkOrEscape(shown);
    });
    EXPECT_EQ(current.exec(), QDialog::Accepted);
    // Choosing the current D-code drops the override, so the insert number follows the current D11
    // again.
    EXPECT_FALSE(pick.insertDCodeOverride);
    EXPECT_EQ(view::GetInsertDCodeNumber(job.job(), pick), 11);
}

} // namespace

} // namespace kv
