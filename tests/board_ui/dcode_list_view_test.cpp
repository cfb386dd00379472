/*
 * Checks the list that shows D-codes as rows, driving the real Qt control on a recording platform.
 * Rows are filled from the D-code table and carry the D-code number as item data; the table and
 * the rows are separate, so a change to a record shows only after a refill or a row refresh. The
 * tests change the table or the selection, refill, and then read the rows, caret and selection
 * back, mostly as D-code numbers so that shifted rows do not matter. Later ones send mouse and key
 * events straight to the control and listen to its signals.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/ui/dcode_list_view.hpp"
#include "platform/recording/recording_platform.hpp"
#include "units_fixture.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <memory>

namespace kv {

namespace {

// A fresh store in mils with D10 to D14 (D10 used, the others not), an
// extended and a single-selection list filled from it, and the extended
// list's notices counted.
class DCodeListViewTest : public UnitsTest {
protected:
    // Five rows result, row 0 for D10 up to row 4 for D14. The control is sized and shown because
    // the mouse tests need real row rectangles. The notice counter is connected after filling, so
    // it starts at 0.
    DCodeListViewTest() {
        Use(kUnitsMil, 100);
        Define(10, 3, 2, 1);
        for (std::int32_t number = 11; number <= 14; ++number) {
            Define(number);
        }
        for (DC_LIST* list : {&extended, &single}) {
            list->SetHeader();
            FillDCodeList(BoardDCodes(), *list);
            list->GetControl().resize(600, 300);
            list->GetControl().show();
        }
        QObject::connect(&extended.GetControl(), &DC_LBOX_CTRL::dcodeSelectionChanged,
                         [this] { ++notified; });
    }

    // Overwrites the shape and the three counts of a record that already exists, so a number can
    // be defined again. Left at their defaults, the counts make the D-code unused.
    void Define(std::int32_t number, std::uint32_t flashes = 0, std::uint32_t draws = 0,
                std::uint32_t arcs = 0) {
        DIX_DESC* record = BoardDCodes().GetOrAddDCode(number);
        record->shape = MakeShape(kShapeRound, 100, 0);
        record->flashCount = flashes;
        record->straightCount = draws;
        record->arcCount = arcs;
    }

    // Translates rows to D-code numbers through the item data, so that expectations hold when rows
    // move.
    static std::vector<std::int32_t> SelectedNumbers(const DC_LIST& list) {
        std::vector<std::int32_t> numbers;
        for (const int row : list.GetSelectedRows()) {
            numbers.push_back(list.GetItemData(row));
        }
        return numbers;
    }

    static QString Cell(const DC_LIST& list, int row, int column) {
        return list.GetControl().Rows().index(row, column).data().toString();
    }

    // Members are destroyed in reverse order, so both lists go before the job scope and the
    // platform they were built on.
    platform::RecordingPlatform platform;
    JobScope scope;
    DC_LIST extended{true};
    DC_LIST single{false};
    int notified = 0;
};

TEST_F(DCodeListViewTest, RowsShowUseCountsAndRotation) {
    ASSERT_EQ(extended.GetLastIndex(), 4);
    // rfind with position 0 matches only at the start and so returns 0 for a prefix. The star
    // marks a D-code in use; an unused one has a blank there, as in row 1.
    EXPECT_EQ(extended.RowText(0).rfind("*D10", 0), 0u);
    // Column 4 adds arcs to straight draws, 2 + 1 = 3; column 5 gives the arcs alone in brackets
    // and column 6 the flashes. Zero counts leave the cells empty.
    EXPECT_EQ(Cell(extended, 0, 4), "3");
    EXPECT_EQ(Cell(extended, 0, 5), "(1)");
    EXPECT_EQ(Cell(extended, 0, 6), "3");
    EXPECT_EQ(extended.RowText(1), DCodeRowText(*BoardDCodes().FindDCode(11)));
    EXPECT_EQ(extended.RowText(1).rfind(" D11", 0), 0u);
    for (int column = 4; column <= 6; ++column) {
        EXPECT_TRUE(Cell(extended, 1, column).isEmpty()) << column;
    }
    EXPECT_EQ(extended.GetItemData(3), 13);

    const QStandardItemModel& rows = extended.GetControl().Rows();
    ASSERT_EQ(rows.columnCount(), kDCodeListColumns);
    QStringList titles;
    for (int column = 0; column < kDCodeListColumns; ++column) {
        titles << rows.headerData(column, Qt::Horizontal).toString();
    }
    // The trailing tab comes from a last column with an empty title, for which the header string
    // has no entry.
    EXPECT_EQ(titles.join('\t').toStdString(), std::string(kDCodeListHeader) + "\t");
}

TEST_F(DCodeListViewTest, SelectionSurvivesRefill) {
    extended.SetSel(1, true);
    extended.SetSel(3, true);
    extended.SetCaret(3);
    // D9 sorts before D10 and moves each old row down by one: D11 goes from row 1 to 2 and D13
    // from 3 to 5 - 1 = 4. Selection and caret must follow the numbers, not the rows.
    Define(9);
    BoardDCodes().FindDCode(12)->flashCount = 5;
    RefillDCodeList(BoardDCodes(), extended, true);

    ASSERT_EQ(extended.GetLastIndex(), 5);
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{11, 13}));
    EXPECT_EQ(extended.GetItemData(extended.GetCaret()), 13);
    EXPECT_EQ(Cell(extended, 3, 6), "5");
    EXPECT_GT(notified, 0);
    // Painting has to be switched on again once the refill is over, or the control would stay
    // frozen.
    EXPECT_TRUE(extended.GetControl().updatesEnabled());
}

TEST_F(DCodeListViewTest, RefillWithoutForceOnlyRepaintsAListWithOneSelection) {
    extended.SelectOnly(2);
    Define(15);
    // Selecting row 2 may have raised notices of its own, so the counter restarts before the
    // refill.
    notified = 0;
    // Without force the rows are left as they are: D15 is in the table but the last index remains
    // 4. The one notice is still sent.
    RefillDCodeList(BoardDCodes(), extended, false);
    EXPECT_EQ(extended.GetLastIndex(), 4);
    EXPECT_EQ(notified, 1);
}

TEST_F(DCodeListViewTest, CaretGoesToTheNextHigherDCodeWhenItsOwnIsDeleted) {
    struct Case {
        std::int32_t atCaret;
        std::int32_t expected;
    };
    // D12 hands the caret to D13 and D10 to D11. D14 has no higher neighbour, so the caret falls
    // back to the last remaining row, D13.
    for (const Case c : {Case{12, 13}, Case{10, 11}, Case{14, 13}}) {
        SCOPED_TRACE(c.atCaret);
        for (DC_LIST* list : {&extended, &single}) {
            list->GoToDCode(c.atCaret);
        }
        // The record goes first and the row stays until the refill, which then has to place the
        // caret for a number the table no longer knows.
        BoardDCodes().DeleteDCodeRecord(*BoardDCodes().FindDCode(c.atCaret));
        for (DC_LIST* list : {&extended, &single}) {
            RefillDCodeList(BoardDCodes(), *list, true);
            EXPECT_EQ(list->GetItemData(list->GetCaret()), c.expected);
            EXPECT_EQ(list->IndexOf(c.atCaret), -1);
        }
        // Puts the deleted D-code back and refills both lists, so that the next case again starts
        // with five rows.
        Define(c.atCaret);
        for (DC_LIST* list : {&extended, &single}) {
            RefillDCodeList(BoardDCodes(), *list, true);
        }
    }
}

TEST_F(DCodeListViewTest, RefillWithoutSelectionSelectsTheCaretRow) {
    extended.SetCaret(2);
    // clearSelection drops the highlight but keeps the current row, which gives a caret at D12
    // with nothing selected.
    extended.GetControl().clearSelection();
    RefillDCodeList(BoardDCodes(), extended, true);
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{12}));
    EXPECT_EQ(extended.GetCaret(), 2);
}

TEST_F(DCodeListViewTest, SelectionQueries) {
    // A single-selection list has a row selected as soon as it is filled, whereas the extended one
    // can be emptied, as shown below.
    EXPECT_EQ(single.GetSelectedCount(), 1);
    extended.SelectAll();
    EXPECT_EQ(extended.GetSelectedCount(), 5);
    EXPECT_EQ(notified, 2); // the selection itself, then the list's own notice
    // A row past the end is brought back to the last one: 99 becomes row 4, which is D14.
    extended.SelectOnly(99);
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{14}));
    EXPECT_TRUE(extended.IsSelected(4));
    EXPECT_FALSE(extended.IsSelected(3));
    extended.SetSel(4, false);
    EXPECT_EQ(extended.GetSelectedCount(), 0);

    single.GoToDCode(13);
    EXPECT_EQ(SelectedNumbers(single), (std::vector<std::int32_t>{13}));
    EXPECT_EQ(single.GetCaret(), 3);
    // D77 is not in the list, so the caret goes to the default row, here row 0 with D10.
    single.GoToDCode(77);
    EXPECT_EQ(single.GetCaret(), single.defaultRow);
    EXPECT_EQ(SelectedNumbers(single), (std::vector<std::int32_t>{10}));
}

TEST_F(DCodeListViewTest, SelectToEndTakesTheRowsFromTheAnchorAndNotifies) {
    extended.SelectOnly(0);
    // The rows from the anchor to the end, 2 to 4, are added to the selected row 0 and do not
    // replace it, so D10 stays in the result and D11 stays out.
    extended.anchor = 2;
    notified = 0;
    extended.SelectToEnd();
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{10, 12, 13, 14}));
    EXPECT_GE(notified, 1);

    extended.SelectOnly(0);
    extended.SetSel(0, false);
    // An anchor on the last row still takes that row, so the range includes both ends.
    extended.anchor = extended.GetLastIndex();
    extended.SelectToEnd();
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{14}));

    extended.Clear();
    EXPECT_EQ(extended.GetLastIndex(), -1);
    // In an empty list the anchor 0 already lies past the end, and nothing may be selected.
    extended.anchor = 0;
    extended.SelectToEnd();
    EXPECT_EQ(extended.GetSelectedCount(), 0);
}

TEST_F(DCodeListViewTest, SelectedDCodesMergeIntoRangesAndCanSkipUnusedOnes) {
    // One draw makes D12 used, so D10 and D12 are the used ones among the selected D10, D11, D12
    // and D14.
    BoardDCodes().FindDCode(12)->straightCount = 1;
    for (const int row : {0, 1, 2, 4}) {
        extended.SetSel(row, true);
    }
    DCODES_LIST numbers;
    ASSERT_TRUE(GetSelectedDCodes(BoardDCodes(), extended, numbers, false));
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), numbers), "10-12, 14");
    ASSERT_TRUE(GetSelectedDCodes(BoardDCodes(), extended, numbers, true));
    // Without D11 between them, 10 and 12 no longer form a range.
    EXPECT_EQ(FormatDCodesList(BoardDCodes(), numbers), "10, 12");
    extended.SetSel(0, false);
    extended.SetSel(2, false);
    // Only the unused D11 and D14 are still selected, so skipping unused ones leaves nothing and
    // the call returns false.
    EXPECT_FALSE(GetSelectedDCodes(BoardDCodes(), extended, numbers, true));
}

TEST_F(DCodeListViewTest, ForEachSelectedDCodeWalksInOrderUntilStopped) {
    std::vector<std::uint32_t> seen;
    // With no row selected the callback never runs and the walk returns false, the same result as
    // a walk that was stopped.
    EXPECT_FALSE(ForEachSelectedDCode(BoardDCodes(), extended, [&](DIX_DESC& record) {
        seen.push_back(record.number);
        return true;
    }));
    EXPECT_TRUE(seen.empty());

    // Rows are selected out of order on purpose; the walk must still go from top to bottom.
    for (const int row : {3, 0, 2}) {
        extended.SetSel(row, true);
    }
    EXPECT_TRUE(ForEachSelectedDCode(BoardDCodes(), extended, [&](DIX_DESC& record) {
        seen.push_back(record.number);
        return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{10, 12, 13}));

    seen.clear();
    // Row 0 stays in the list and selected, but its record is gone, so the walk passes over it.
    // The callback then returns false at D12, which keeps D13 from being visited.
    BoardDCodes().DeleteDCodeRecord(*BoardDCodes().FindDCode(10));
    EXPECT_FALSE(ForEachSelectedDCode(BoardDCodes(), extended, [&](DIX_DESC& record) {
        seen.push_back(record.number);
        return record.number != 12;
    }));
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{12}));
    EXPECT_TRUE(extended.GetControl().updatesEnabled());
}

TEST_F(DCodeListViewTest, FindOrAddRowDefinesAMissingDCodeInPlace) {
    BoardDCodes().DeleteDCodeRecord(*BoardDCodes().FindDCode(12));
    // Deleting the record does not remove its row, so both are taken away by hand. D13 moves up to
    // row 2.
    extended.DeleteRow(2);
    EXPECT_EQ(extended.IndexOf(12), -1);
    EXPECT_EQ(extended.FindOrAddRow(13), 2);

    // The missing D12 gets a new record in the table and a row at its sorted place, pushing D13
    // down to row 3.
    EXPECT_EQ(extended.FindOrAddRow(12), 2);
    ASSERT_NE(BoardDCodes().FindDCode(12), nullptr);
    EXPECT_EQ(extended.GetItemData(2), 12);
    EXPECT_EQ(extended.GetItemData(3), 13);
    EXPECT_EQ(extended.RowText(2), DCodeRowText(*BoardDCodes().FindDCode(12)));

    extended.defaultRow = 1;
    // D3 is not added: the call returns the default row, and the list keeps its five rows.
    EXPECT_EQ(extended.FindOrAddRow(3), 1);
    EXPECT_EQ(extended.GetLastIndex(), 4);
}

TEST_F(DCodeListViewTest, RefreshCaretRowRewritesAndSelectsIt) {
    extended.SetCaret(1);
    BoardDCodes().FindDCode(11)->flashCount = 7;
    // Only now does the flash count set in the table reach the row: the star and the 7 appear, and
    // no row is added.
    extended.RefreshCaretRow();
    EXPECT_EQ(extended.GetLastIndex(), 4);
    EXPECT_EQ(extended.RowText(1).rfind("*D11", 0), 0u);
    EXPECT_EQ(Cell(extended, 1, 6), "7");
    EXPECT_EQ(extended.GetCaret(), 1);
    EXPECT_TRUE(extended.IsSelected(1));
}

TEST_F(DCodeListViewTest, ItemFromPointSelectsTheRowHit) {
    DC_LBOX_CTRL& control = extended.GetControl();
    const QRect rect = control.visualRect(control.Rows().index(2, 0));
    // The list takes screen coordinates, while visualRect answers in those of the viewport.
    const QPoint inside = control.viewport()->mapToGlobal(rect.center());
    EXPECT_EQ(extended.ItemFromPoint(inside.x(), inside.y()), 2);
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{12}));
    const QPoint below =
        control.viewport()->mapToGlobal(QPoint(5, control.viewport()->height() - 2));
    EXPECT_EQ(extended.ItemFromPoint(below.x(), below.y()), -1);
    const QPoint outside = control.viewport()->mapToGlobal(QPoint(-5, rect.center().y()));
    EXPECT_EQ(extended.ItemFromPoint(outside.x(), outside.y()), -1);
    EXPECT_EQ(SelectedNumbers(extended), (std::vector<std::int32_t>{12}));
}

// A double-click at a viewport x on the middle of row 0.
void DoubleClickAt(DC_LBOX_CTRL& control, int x) {
    const QPointF point(x, control.visualRect(control.Rows().index(0, 0)).center().y());
    QMouseEvent event(QEvent::MouseButtonDblClick, point, control.viewport()->mapToGlobal(point),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, so the signals have been raised when this returns.
    QApplication::sendEvent(control.viewport(), &event);
}

TEST_F(DCodeListViewTest, DoubleClickSendsTheCommandOrAsksForTheMenu) {
    DC_LBOX_CTRL& control = extended.GetControl();
    std::vector<std::string> heard;
    QObject::connect(&control, &DC_LBOX_CTRL::dcodeDoubleClicked,
                     [&] { heard.push_back("double-click"); });
    QObject::connect(&control, &DC_LBOX_CTRL::dcodeCommand,
                     [&](int id) { heard.push_back("command " + std::to_string(id)); });
    QPoint menuAt;
    QObject::connect(&control, &DC_LBOX_CTRL::dcodeContextMenuRequested, [&](const QPoint& at) {
        heard.push_back("menu");
        menuAt = at;
    });
    // The border lies 14 average characters from the left. At the border or right of it a
    // double-click acts on the row; one pixel further left it asks for the menu.
    const int column = 14 * control.fontMetrics().averageCharWidth();

    DoubleClickAt(control, column);
    // Once a command id is set, the same double-click sends the command in place of the plain
    // signal.
    control.SetCommandId(32801);
    DoubleClickAt(control, column);
    DoubleClickAt(control, column - 1);
    DoubleClickAt(control, 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"double-click", "command 32801", "menu", "menu"}));
    const int y = control.visualRect(control.Rows().index(0, 0)).center().y();
    EXPECT_EQ(menuAt, control.viewport()->mapToGlobal(QPoint(3, y)));
}

TEST_F(DCodeListViewTest, KeysGoToTheirReceiverFirst) {
    DC_LBOX_CTRL& control = extended.GetControl();
    extended.SetCaret(0);
    bool handle = true;
    std::vector<int> keys;
    QObject::connect(&control, &DC_LBOX_CTRL::dcodeKeyPressed, [&](QKeyEvent* event) {
        keys.push_back(event->key());
        // The accepted flag is the receiver's answer. Accepted, the key ends there and the caret
        // stays at row 0; ignored, the list handles it and moves to row 1. The receiver hears the
        // key both times.
        event->setAccepted(handle);
    });
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&control, &down);
    EXPECT_EQ(extended.GetCaret(), 0);
    handle = false;
    QApplication::sendEvent(&control, &down);
    EXPECT_EQ(extended.GetCaret(), 1);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Down, Qt::Key_Down}));
}

TEST_F(DCodeListViewTest, ControlBelongsToItsParentOrToTheList) {
    auto parent = std::make_unique<QWidget>();
    {
        const DC_LIST list(false, parent.get());
        // The list object ends with this block, but a control that was given a parent must outlive
        // it.
        EXPECT_EQ(list.GetControl().parentWidget(), parent.get());
    }
    EXPECT_EQ(parent->findChildren<DC_LBOX_CTRL*>().size(), 1);
    // Deleting the parent also deletes its children, so a control freed earlier by the list would
    // be freed twice here.
    parent.reset();
}

} // namespace

} // namespace kv
