/*
 * Drives a D-code grid in a real window with simulated mouse input, then reads back its rows,
 * selection, column widths and printed PDF. The fixture fills a table first, and Open builds the
 * grid from it, so extra D-codes and stored widths must be in place before Open unless a test is
 * about later changes. Rows are compared by D-code number rather than by position, which keeps the
 * expectations valid across sorts. Column widths are compared with the registry after the grid is
 * destroyed, so those tests reset it before reading.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/numbers/units.hpp"
#include "layers/dcodes/dcode_grid_cells.hpp"
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/dcode_grid_model.hpp"
#include "scratch_fixture.hpp"
#include "units_fixture.hpp"
#include "user_input.hpp"

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr char kWidthsKey[] = "Software/Test/Persistance";
// Only the key is passed to the grid, so this value name has to match the one the grid uses
// itself.
constexpr char kWidthsValue[] = "F5_Grid_Ctrl_Cols";

// A table in mils of D9 (used round 30), D10 (unused rectangle 20 x 10), D11
// (used cross 20 drawn with D14), D12 (unused tool 30, T7) and D13 (unused
// round 12.5), a registry in the test's folder, and a shown grid over them.
class DCodeGridTest : public ScratchTest {
protected:
    DCodeGridTest() {
        // The registry is redirected before a grid exists, so widths are read and written inside
        // the test's folder.
        system.UseRegistryIn(root + "/config/store", root + "/machine");
        units.Use(kUnitsMil, 100);
        Define(9, MakeShape(kShapeRound, MilsToDbUnits(30), 0)).flashCount = 2;
        Define(10, MakeShape(kShapeRect, MilsToDbUnits(20), MilsToDbUnits(10)));
        // For the cross and the tool the last argument is a number, 14 or 7, not a length, so it
        // is not converted from mils. It shows up as "D14" and "T7" in the Y column.
        Define(11, MakeShape(kShapeCross, MilsToDbUnits(20), 14)).straightCount = 5;
        Define(12, MakeShape(kShapeTool, MilsToDbUnits(30), 7));
        Define(13, MakeShape(kShapeRound, MilsToDbUnits(12.5), 0));
    }

    // Returns the table's own record, so a caller can set a use count in the same statement.
    // Defining an existing number replaces its shape and leaves its counts alone.
    DIX_DESC& Define(std::int32_t number, const DC_SHAPE& shape) {
        DIX_DESC* record = table->GetOrAddDCode(number);
        record->shape = shape;
        return *record;
    }

    // A grid filled from the table, shown and exposed.
    void Open() {
        // The assignment would build the new grid before destroying an old one, so a test that
        // opens twice resets the grid in between.
        grid = std::make_unique<DC_GRID>(*table, kWidthsKey);
        grid->SetHeader();
        FillDCodeList(*table, *grid);
        grid->GetControl().resize(700, 300);
        grid->GetControl().show();
        // Clicks go to the window handle, which needs the window to be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid->GetControl()));
    }

    void ClickHeader(int column) const {
        const QHeaderView& header = *grid->GetControl().horizontalHeader();
        // Aims at the middle of the section, away from the borders, where a press would start a
        // resize instead of a sort.
        Click(*header.viewport(),
              QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                     header.height() / 2));
    }

    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        const DC_GRID_CTRL& control = grid->GetControl();
        const QRect cell = control.visualRect(control.model()->index(row, 2));
        // The event goes to the window, so the cell's centre is mapped from the viewport, which
        // the headers push right and down, to the control's coordinates.
        QTest::mouseClick(control.windowHandle(), Qt::LeftButton, modifiers,
                          control.viewport()->mapTo(&control, cell.center()));
    }

    std::vector<std::int32_t> Shown() const {
        std::vector<std::int32_t> numbers;
        // GetLastIndex is the last row, not a count, so the bound is inclusive: five rows give 0
        // to 4.
        for (int row = 0; row <= grid->GetLastIndex(); ++row) {
            numbers.push_back(grid->GetItemData(row));
        }
        return numbers;
    }

    std::vector<std::int32_t> Selected() const {
        std::vector<std::int32_t> numbers;
        for (const int row : grid->GetSelectedRows()) {
            numbers.push_back(grid->GetItemData(row));
        }
        return numbers;
    }

    static std::string StoredWidths() {
        return RegReadString(HKEY_CURRENT_USER, kWidthsKey, kWidthsValue);
    }

    DisplayUnitsScope units;
    std::unique_ptr<DCODE_TABLE> table = std::make_unique<DCODE_TABLE>();
    // Declared after the table so that it is destroyed first; the grid works on that table and
    // even adds D-codes to it.
    std::unique_ptr<DC_GRID> grid;
};

using Order = std::vector<std::int32_t>;

TEST_F(DCodeGridTest, HeaderClicksSortEachColumnAndASecondClickReverses) {
    // Each sort is stable, so equal cells keep the order of the sort before.
    struct Case {
        int column;
        Order ascending;
        Order descending;
    };
    // Descending is not the plain reverse, because ties keep their order. By X, D9 and D12 tie at
    // 30, so 9 stays ahead of 12 both ways. By traces, D9 is used but has no straight lines, and
    // still sorts above the unused rows, whose cells are empty.
    const Case cases[] = {
        // "*D9" by its number, before "D10".
        {kGridDCode, {9, 10, 11, 12, 13}, {13, 12, 11, 10, 9}},
        {kGridX, {13, 10, 11, 9, 12}, {9, 12, 10, 11, 13}},
        // "D14" and "T7" before the numbers.
        {kGridY, {11, 12, 9, 13, 10}, {10, 9, 13, 12, 11}},
        // Empty counts first.
        {kGridTraces, {10, 12, 13, 9, 11}, {11, 9, 10, 12, 13}},
    };
    for (const Case& c : cases) {
        // A fresh grid for each case makes ties start from number order, not from the previous
        // case's sort.
        Open();
        ClickHeader(c.column);
        EXPECT_EQ(Shown(), c.ascending) << c.column;
        ClickHeader(c.column);
        EXPECT_EQ(Shown(), c.descending) << c.column;
        grid.reset();
    }
}

TEST_F(DCodeGridTest, RowsShowTheTableWithBackgroundsByUse) {
    Open();
    const QAbstractItemModel& rows = *grid->GetControl().model();
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.headerData(kGridX, Qt::Horizontal).toString(), "      X     ");
    EXPECT_EQ(rows.index(0, kGridDCode).data().toString(), "*D9");
    EXPECT_EQ(rows.index(2, kGridY).data().toString(), "D14");
    EXPECT_EQ(rows.index(0, kGridAngle).data().toString(), QString::fromUtf8("0\xC2\xB0"));
    EXPECT_EQ(rows.index(0, kGridShape).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 255, 255));
    // D10 has no uses, so its row is grey and its pad count is empty rather than "0".
    EXPECT_EQ(rows.index(1, kGridPads).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(224, 224, 224));
    EXPECT_TRUE(rows.index(1, kGridPads).data().toString().isEmpty());
    EXPECT_FALSE(rows.flags(rows.index(1, kGridX)).testFlag(Qt::ItemIsEditable));
}

TEST_F(DCodeGridTest, AClickSelectsTheWholeRowAndHighlightsItsHeaders) {
    Open();
    ClickRow(3);
    EXPECT_EQ(Selected(), Order{12});
    EXPECT_EQ(grid->GetSelectedCount(), 1);
    EXPECT_EQ(grid->GetCaret(), 3);
    const QAbstractItemModel& rows = *grid->GetControl().model();
    EXPECT_TRUE(rows.index(3, kGridDCode).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(rows.index(2, kGridDCode).data(Qt::FontRole).value<QFont>().bold());
    // The click hit one cell in another column, yet the X header turns bold because the whole row
    // is selected.
    EXPECT_TRUE(rows.headerData(kGridX, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    ClickRow(1, Qt::ControlModifier);
    // The result is in row order, not click order: row 3 was clicked before row 1.
    EXPECT_EQ(Selected(), (Order{10, 12}));
    EXPECT_EQ(grid->GetSelectedCount(), 2);
}

TEST_F(DCodeGridTest, SelectedRowsAreTheRowsWhoseEveryCellIsSelected) {
    Open();
    ClickRow(0);
    // Shift extends the selection to rows 0 to 2, Ctrl then adds row 4, and Ctrl on the already
    // selected row 1 removes it, leaving rows 0, 2 and 4.
    ClickRow(2, Qt::ShiftModifier);
    ClickRow(4, Qt::ControlModifier);
    ClickRow(1, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Order{9, 11, 13}));
    EXPECT_EQ(grid->GetSelectedCount(), 3);

    QItemSelectionModel& selection = *grid->GetControl().selectionModel();
    const QAbstractItemModel& rows = *grid->GetControl().model();
    selection.clear();
    // Selects columns 0 to 2 of rows 1 to 3; the next two calls complete rows 1 and 3 only. Row 2
    // stays partial and must not count, while a full row made of two ranges must.
    selection.select(QItemSelection(rows.index(1, 0), rows.index(3, 2)),
                     QItemSelectionModel::Select);
    selection.select(QItemSelection(rows.index(1, 3), rows.index(1, kDCodeGridColumns - 1)),
                     QItemSelectionModel::Select);
    selection.select(QItemSelection(rows.index(3, 3), rows.index(3, kDCodeGridColumns - 1)),
                     QItemSelectionModel::Select);
    EXPECT_EQ(Selected(), (Order{10, 12}));
    EXPECT_EQ(grid->GetSelectedCount(), 2);
}

TEST_F(DCodeGridTest, ANewDCodeGoesInNumberOrderUnderAnotherSort) {
    Open();
    ClickHeader(kGridX);
    ASSERT_EQ(Shown(), (Order{13, 10, 11, 9, 12}));
    // A number already listed just returns its current row under the X sort.
    const int row = grid->FindOrAddRow(12);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(grid->FindOrAddRow(11), 2);
    // 50 exceeds every listed number and goes last, and the table gains a record for it too. The
    // later 7 is below them all and goes to row 0, shifting the rest down; the X sort is not
    // applied again.
    const int added = grid->FindOrAddRow(50);
    EXPECT_NE(table->FindDCode(50), nullptr);
    EXPECT_EQ(added, 5);
    EXPECT_EQ(grid->FindOrAddRow(10), 1);
    const int before = grid->FindOrAddRow(7);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(Shown(), (Order{7, 13, 10, 11, 9, 12, 50}));
}

TEST_F(DCodeGridTest, ForcedRefreshKeepsSelectionCaretAndSortInOneReset) {
    Open();
    ClickHeader(kGridX);
    ClickRow(1);
    ClickRow(4, Qt::ControlModifier);
    ASSERT_EQ(Selected(), (Order{10, 12}));
    // At 25 mils D8 belongs between D11 at 20 and D9 at 30, so its place shows whether the refill
    // sorts by X again.
    Define(8, MakeShape(kShapeRound, MilsToDbUnits(25), 0)).flashCount = 1;
    table->FindDCode(10)->flashCount = 4;
    // The spies start after the clicks, so they count only the refill's signals.
    QSignalSpy resets(grid->GetControl().model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(grid->GetControl().model(), &QAbstractItemModel::rowsInserted);

    RefillDCodeList(*table, *grid, true);

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(Shown(), (Order{13, 10, 11, 8, 9, 12}));
    // D12 moves from row 4 to row 5, so selection and caret have to follow the D-code number, not
    // the row index.
    EXPECT_EQ(Selected(), (Order{10, 12}));
    EXPECT_EQ(grid->GetItemData(grid->GetCaret()), 12);
    EXPECT_EQ(grid->GetControl().model()->index(1, kGridPads).data().toString(), "4");
    // A control left with updates disabled would stop repainting.
    EXPECT_TRUE(grid->GetControl().updatesEnabled());
}

TEST_F(DCodeGridTest, StoredWidthsSetTheirColumnsAndOthersKeepTheirs) {
    struct Case {
        const char* stored;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"60, 50", {60, 50}},
        {"  70,x9, 33px ,,", {70, 0, 33}},
    };
    for (const Case& c : cases) {
        RegWriteString(HKEY_CURRENT_USER, kWidthsKey, kWidthsValue, c.stored);
        Open();
        const DC_GRID_CTRL& control = grid->GetControl();
        const int standard = control.horizontalHeader()->defaultSectionSize();
        for (int column = 0; column < kDCodeGridColumns; ++column) {
            const auto at = static_cast<std::size_t>(column);
            EXPECT_EQ(control.columnWidth(column), at < c.widths.size() ? c.widths[at] : standard)
                << c.stored << " column " << column;
        }
        grid.reset();
        // Closing without a drag leaves the stored text exactly as it was, odd spacing included.
        EXPECT_EQ(StoredWidths(), c.stored);
    }
}

TEST_F(DCodeGridTest, WithoutStoredWidthsTheColumnsFitTheirContents) {
    Open();
    const DC_GRID_CTRL& control = grid->GetControl();
    for (int column = 0; column < kDCodeGridColumns; ++column) {
        // The cast is needed because QTableView makes sizeHintForColumn protected, while its base
        // class has it public.
        EXPECT_EQ(control.columnWidth(column),
                  std::max(static_cast<const QAbstractItemView&>(control).sizeHintForColumn(column),
                           control.horizontalHeader()->sectionSizeHint(column)))
            << column;
    }
    grid.reset();
    EXPECT_EQ(StoredWidths(), "");
}

TEST_F(DCodeGridTest, WidthsAreWrittenOnlyAfterTheUserDragsABorder) {
    RegWriteString(HKEY_CURRENT_USER, kWidthsKey, kWidthsValue, "60, 50");
    Open();
    grid.reset();
    EXPECT_EQ(StoredWidths(), "60, 50");

    Open();
    const DC_GRID_CTRL& control = grid->GetControl();
    const QHeaderView& header = *control.horizontalHeader();
    // One pixel inside the right edge of column 1 falls within the header's resize grip.
    const QPoint border = header.viewport()->mapTo(
        &control,
        QPoint(header.sectionViewportPosition(1) + header.sectionSize(1) - 1, header.height() / 2));
    QTest::mousePress(control.windowHandle(), Qt::LeftButton, Qt::NoModifier, border);
    QTest::mouseMove(control.windowHandle(), border + QPoint(15, 0));
    QTest::mouseRelease(control.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        border + QPoint(30, 0));
    // The width is read back rather than assumed to be 50 + 30, and must only have grown.
    const int dragged = control.columnWidth(1);
    ASSERT_GT(dragged, 50);
    // One drag stores the widths of all columns, not just the dragged one; column 0 keeps its 60.
    std::string expected = "60, " + std::to_string(dragged);
    for (int column = 2; column < kDCodeGridColumns; ++column) {
        expected += ", " + std::to_string(control.columnWidth(column));
    }
    grid.reset();
    EXPECT_EQ(StoredWidths(), expected);
}

TEST_F(DCodeGridTest, PrintWritesEveryRowToAPdfFile) {
    for (std::int32_t number = 100; number < 300; ++number) {
        Define(number, MakeShape(kShapeSquare, MilsToDbUnits(number), 0));
    }
    Open();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string path = root + "/grid.pdf";
    printer.setOutputFileName(QString::fromStdString(path));
    grid->Print(printer);
    const std::string pdf = Read(path);
    // Searching back from position 0 can match only at the very start of the file.
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    // 205 rows do not fit one page.
    EXPECT_NE(pdf.find("/Count "), std::string::npos);
    // The newline keeps a count such as 12 from matching as 1.
    EXPECT_EQ(pdf.find("/Count 1\n"), std::string::npos);
}

} // namespace

} // namespace kv
