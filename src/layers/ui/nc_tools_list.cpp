/*
 * Shows tools as a flat list with multiple selection and reports the selected ones.
 * InsertToolColumns sets up the columns; FillTools then makes a row for each key of the map and
 * lets SetToolRow add type, diameter and count. Each row keeps its plain tool number under
 * Qt::UserRole, so ForEachSelectedTool need not parse "T5". The tool table is held by reference
 * and must outlive the list.
 */
#include "layers/ui/nc_tools_list.hpp"

#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/length_texts.hpp"

#include <QFontMetrics>
#include <QHeaderView>
#include <array>

namespace kv {

namespace {

enum ToolColumn : int { kToolNumberColumn, kToolTypeColumn, kToolDiameterColumn, kToolCountColumn };

} // namespace

NcToolsListCtrl::NcToolsListCtrl(const NC_TOOL_TABLE& tools, QWidget* parent)
    : QTreeWidget(parent), tools_(tools) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void NcToolsListCtrl::InsertToolColumns() {
    const std::array<const char*, 4> titles{"T#", "Type", "Diameter", "Count"};
    const std::array<int, 4> widths{4, 10, 7, 7};
    QStringList labels;
    for (const char* title : titles) {
        labels << QString::fromLatin1(title);
    }
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(labels);
    // Widths follow the font: with an "M" of 9 pixels, the 10 of "Type" makes 90.
    const int m = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    for (std::size_t column = 0; column < widths.size(); ++column) {
        setColumnWidth(static_cast<int>(column), widths[column] * m);
    }
}

void NcToolsListCtrl::FillTools(std::map<std::uint32_t, std::uint32_t>& counts) {
    // A swap, so the caller's map is left with the previous counts, which are empty on the first
    // fill.
    counts_.swap(counts);
    clear();
    int row = 0;
    for (const auto& [tool, count] : counts_) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(kToolNumberColumn, QStringLiteral("T%1").arg(tool));
        item->setData(kToolNumberColumn, Qt::UserRole, tool);
        // New items are appended at the end, which keeps the row counter in step with the items.
        SetToolRow(row++, tool);
    }
}

void NcToolsListCtrl::SetToolRow(int row, std::uint32_t tool) {
    QTreeWidgetItem* item = topLevelItem(row);
    // A tool above 255 keeps its "T300" text with the other cells empty, and is not used as an
    // index into the tool table.
    if (item == nullptr || tool > 255) {
        return;
    }
    item->setText(kToolTypeColumn,
                  QString::fromUtf8(ToolTypeName(tools_.type[tool]).data(),
                                    static_cast<int>(ToolTypeName(tools_.type[tool]).size())));
    item->setText(kToolDiameterColumn,
                  QString::fromStdString(FormatLengthDouble(tools_.diameter[tool])));
    // For a tool missing from the map, operator[] adds it with 0, and the cell stays empty.
    const std::uint32_t count = counts_[tool];
    item->setText(kToolCountColumn, count == 0 ? QString() : QString::number(count));
}

void NcToolsListCtrl::ForEachSelectedTool(const std::function<void(std::uint32_t)>& fn) const {
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        if (item->isSelected()) {
            fn(item->data(kToolNumberColumn, Qt::UserRole).toUInt());
        }
    }
}

} // namespace kv
