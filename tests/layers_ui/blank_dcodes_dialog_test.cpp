/*
 * Drives the dialog that blanks and unblanks D-codes with clicks and key presses, then checks what
 * it did to the job's D-code table and what its closing message box said. Define fills the table,
 * Run opens the dialog on that table, plays the given steps and confirms with Return, and the test
 * then reads the last recorded box. The dialog is built from the table inside Run, so the records
 * have to be defined before Run is called.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "dialog_driver.hpp"
#include "layers/ui/blank_dcodes_dialog.hpp"
#include "user_input.hpp"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

QStringList ListItemTexts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
        texts.push_back(list.item(row)->text());
    }
    return texts;
}

// The dialog driven by clicks and keys; boxes go to the recording platform.
class BlankDCodesDialogTest : public DialogTest {
protected:
    // A blank record starts as a round shape and is then toggled, so unblanking it has a round
    // kind to come back to. A single flash is enough to make the record count as used.
    DIX_DESC& Define(std::int32_t number, bool used, bool blank) {
        DIX_DESC& record = *Table().GetOrAddDCode(number);
        record.shape = MakeShape(kShapeRound, 1000, 0);
        record.flashCount = used ? 1 : 0;
        if (blank) {
            ToggleShapeBlank(record.shape);
        }
        return record;
    }
    DCODE_TABLE& Table() { return *job.board().dcodes; }
    bool Blank(std::int32_t number) { return Table().FindDCode(number)->shape.kind == kShapeBlank; }

    // The steps in the dialog, then OK.
    void Run(const std::function<void(BlankDCodesDialog&)>& steps) {
        // exec() blocks until the dialog closes, so the steps and the closing Return have to be
        // queued before it is called.
        WhenShown<BlankDCodesDialog>([steps](BlankDCodesDialog& dialog) {
            steps(dialog);
            PressKey(dialog, Qt::Key_Return);
        });
        BlankDCodesDialog dialog(Table());
        dialog.exec();
        EXPECT_TRUE(AllStepsRan());
    }

    static void Press(BlankDCodesDialog& dialog, const char* button) {
        ClickOn(*dialog.findChild<QPushButton*>(QString::fromLatin1(button)));
    }

    JobScope job;
};

TEST_F(BlankDCodesDialogTest, OnlyUnusedDCodesGiveTwoEmptyListsAndNoChange) {
    Define(10, false, false);
    Define(11, false, true);
    // Both records have a flash count of 0, so even the blank D11 stays out of the list of blank
    // D-codes.
    Run([](BlankDCodesDialog& dialog) {
        EXPECT_EQ(dialog.VisibleList().count(), 0);
        EXPECT_EQ(dialog.BlankList().count(), 0);
    });
    EXPECT_EQ(LastBox(), "0 D Codes changed");
}

TEST_F(BlankDCodesDialogTest, ListsGoByNumberAndAMoveWithNothingSelectedOnlyBeeps) {
    // The numbers are picked to tell numeric order from text order: sorted as text, "10000" would
    // come before "9999". Shorter numbers are padded to four places, which gives "  20".
    Define(9999, true, false);
    Define(10000, true, false);
    Define(20, true, true);
    Run([this](BlankDCodesDialog& dialog) {
        EXPECT_EQ(ListItemTexts(dialog.VisibleList()), (QStringList{"9999", "10000"}));
        EXPECT_EQ(ListItemTexts(dialog.BlankList()), (QStringList{"  20"}));
        // The count is taken just before the click, so the check holds whatever beeps came
        // earlier.
        const std::size_t beeps = platform.boxes.beeps.size();
        Press(dialog, "toBlank");
        EXPECT_EQ(platform.boxes.beeps.size(), beeps + 1);
        EXPECT_EQ(dialog.BlankList().count(), 1);
    });
    EXPECT_EQ(LastBox(), "0 D Codes changed");
}

TEST_F(BlankDCodesDialogTest, BlankingThreeAndUnblankingOneChangesFour) {
    for (const std::int32_t number : {10, 11, 12}) {
        Define(number, true, false);
    }
    Define(14, true, true);
    Run([](BlankDCodesDialog& dialog) {
        // The click puts the focus in the visible list, so that Ctrl+A selects its rows.
        ClickOn(*dialog.VisibleList().viewport());
        PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
        Press(dialog, "toBlank");
        EXPECT_EQ(ListItemTexts(dialog.BlankList()), (QStringList{"  10", "  11", "  12", "  14"}));
        QListWidget& blank = dialog.BlankList();
        // The three moved D-codes sort ahead of D14, so row 3 is the one that was blank from the
        // start.
        Click(*blank.viewport(), blank.visualItemRect(blank.item(3)).center());
        Press(dialog, "toVisible");
        EXPECT_EQ(ListItemTexts(dialog.VisibleList()), (QStringList{"  14"}));
    });
    // Three D-codes went blank and one became visible: 3 + 1 = 4.
    EXPECT_EQ(LastBox(), "4 D Codes changed");
    EXPECT_TRUE(Blank(10) && Blank(11) && Blank(12));
    EXPECT_FALSE(Blank(14));
    EXPECT_EQ(Table().FindDCode(14)->shape.kind, kShapeRound);
}

} // namespace

} // namespace kv
