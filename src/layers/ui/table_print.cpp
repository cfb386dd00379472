/*
 * Draws a table view onto printer pages as ruled lines of equal height. The column widths are
 * worked out once from the screen widths and used for every line, headings included.
 * PrintTableView walks down the page with a running top position, and PrintLine asks CellText for
 * each cell's text straight from the model.
 */
#include "layers/ui/table_print.hpp"

#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace kv {

namespace {

// A printed column: a model column, or -1 for the row labels.
struct PrintColumn {
    int column;
    // Holds the screen width at first, then the printed width once PageColumns has scaled it.
    int width;
};

std::vector<PrintColumn> PageColumns(const QTableView& view, bool rowLabels, int pageWidth) {
    std::vector<PrintColumn> columns;
    if (rowLabels) {
        // At least 1, so the total divided by below is above zero whenever there is a column.
        columns.push_back({-1, std::max(view.verticalHeader()->width(), 1)});
    }
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column)) {
            columns.push_back({column, std::max(view.columnWidth(column), 1)});
        }
    }
    int total = 0;
    for (const PrintColumn& column : columns) {
        total += column.width;
    }
    for (PrintColumn& column : columns) {
        // Scales to the page: screen widths 100 and 300 on a page 2000 wide become 500 and 1500.
        // Division rounds down, so the columns together never exceed the page width.
        column.width = pageWidth * column.width / total;
    }
    return columns;
}

QString CellText(const QTableView& view, int row, int column) {
    const QAbstractItemModel& model = *view.model();
    // Row -1 reads the horizontal header and column -1 the vertical one; where both meet, the
    // corner cell stays blank.
    if (row < 0) {
        return column < 0 ? QString()
                          : model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    if (column < 0) {
        return model.headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
    }
    const QModelIndex index = model.index(row, column);
    const QVariant check = index.data(Qt::CheckStateRole);
    // A checkable cell prints its state instead of its text: X when checked, blank when unchecked
    // or partly checked.
    if (check.isValid()) {
        return check.value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("X") : QString();
    }
    return index.data(Qt::DisplayRole).toString();
}

// One line of the table; row -1 is the heading.
void PrintLine(QPainter& painter, const QTableView& view, const std::vector<PrintColumn>& columns,
               int row, int top, int height) {
    int left = 0;
    for (const PrintColumn& column : columns) {
        const QRect cell(left, top, column.width, height);
        painter.drawRect(cell);
        painter.drawText(cell.adjusted(height / 4, 0, -height / 4, 0), Qt::AlignVCenter,
                         CellText(view, row, column.column));
        left += column.width;
    }
}

} // namespace

void PrintTableView(QPrinter& printer, const QTableView& view, bool rowLabels,
                    const QStringList& titleLines) {
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // One and a half times the font height leaves room around the text inside the ruled cell.
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    const std::vector<PrintColumn> columns = PageColumns(view, rowLabels, page.width());
    int top = 0;
    for (const QString& line : titleLines) {
        painter.drawText(QRect(0, top, page.width(), lineHeight), Qt::AlignCenter, line);
        top += lineHeight;
    }
    PrintLine(painter, view, columns, -1, top, lineHeight);
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        top += lineHeight;
        // Breaks before a row that would not fit whole. With lines of 30 on a page of 100 and one
        // title line, the heading is at 30 and the first row at 60; the second would end at 120,
        // so it moves to a new page at 30, below the repeated heading.
        if (top + lineHeight > page.height()) {
            printer.newPage();
            top = 0;
            PrintLine(painter, view, columns, -1, top, lineHeight);
            top += lineHeight;
        }
        PrintLine(painter, view, columns, row, top, lineHeight);
    }
}

} // namespace kv
