#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/dcode_grid_model.hpp"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>

namespace kv {

namespace {

// The columns' widths on the page, in the proportions of the control's.
std::array<int, kDCodeGridColumns> PageColumnWidths(const DC_GRID_CTRL& control, int pageWidth) {
    int total = 0;
    for (int column = 0; column < kDCodeGridColumns; ++column) {
        total += std::max(control.columnWidth(column), 1);
    }
    std::array<int, kDCodeGridColumns> widths{};
    for (int column = 0; column < kDCodeGridColumns; ++column) {
        widths[static_cast<std::size_t>(column)] =
            pageWidth * std::max(control.columnWidth(column), 1) / total;
    }
    return widths;
}

void PrintLine(QPainter& painter, const std::array<int, kDCodeGridColumns>& widths, int top,
               int height, const std::array<QString, kDCodeGridColumns>& texts) {
    int left = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const QRect cell(left, top, widths[column], height);
        painter.drawRect(cell);
        painter.drawText(cell.adjusted(height / 4, 0, -height / 4, 0), Qt::AlignVCenter,
                         texts[column]);
        left += widths[column];
    }
}

} // namespace

void DC_GRID::Print(QPrinter& printer) const {
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int lineHeight = painter.fontMetrics().height() * 3 / 2;
    const std::array<int, kDCodeGridColumns> widths = PageColumnWidths(control_, page.width());
    std::array<QString, kDCodeGridColumns> header;
    for (int column = 0; column < kDCodeGridColumns; ++column) {
        header[static_cast<std::size_t>(column)] =
            rows_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    int top = 0;
    PrintLine(painter, widths, top, lineHeight, header);
    for (int row = 0; row <= GetLastIndex(); ++row) {
        top += lineHeight;
        if (top + lineHeight > page.height()) {
            printer.newPage();
            top = 0;
            PrintLine(painter, widths, top, lineHeight, header);
            top += lineHeight;
        }
        std::array<QString, kDCodeGridColumns> texts;
        for (int column = 0; column < kDCodeGridColumns; ++column) {
            texts[static_cast<std::size_t>(column)] = rows_.index(row, column).data().toString();
        }
        PrintLine(painter, widths, top, lineHeight, texts);
    }
}

} // namespace kv
