/*
 * Sets up and queries tree widgets used as flat lists, looking at top-level items by index. The
 * sort helper compares the data of the first and last items to choose a direction, and leaves the
 * sorting to the caller.
 */
#include "foundation/ui/list_controls.hpp"

#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

namespace kv {

void SetupListColumns(QTreeWidget& list,
                      std::initializer_list<std::pair<const char*, int>> columns) {
    QStringList titles;
    for (const auto& column : columns) {
        titles.append(QString::fromUtf8(column.first));
    }
    list.setColumnCount(static_cast<int>(titles.size()));
    list.setHeaderLabels(titles);
    const int widthOfM = QFontMetrics(list.font()).horizontalAdvance(QLatin1Char('M'));
    int index = 0;
    for (const auto& column : columns) {
        list.headerItem()->setTextAlignment(index, Qt::AlignLeft);
        // A column of 10 characters with an "M" 9 pixels wide becomes 90 pixels.
        list.setColumnWidth(index++, column.second * widthOfM);
    }
}

int CheckSelectedCount(const QTreeWidget& list, int minimum, const char* noun) {
    const int selected = static_cast<int>(list.selectedItems().size());
    if (selected >= minimum) {
        return selected;
    }
    const std::string entries =
        minimum == 1 ? std::string("one entry") : FormatString("%d entries", minimum);
    // The singular is worded apart, so a minimum of 1 reads "one entry" and 3 reads "3 entries".
    ReportError(kErrTooFewSelected, entries, noun);
    return 0;
}

bool ForEachSelectedItem(const QTreeWidget& list, const std::function<bool(int)>& function) {
    for (int index = 0; index < list.topLevelItemCount(); ++index) {
        // Selection is tested when each index is reached, so a callback that adds or removes items
        // shifts what is visited next.
        if (list.topLevelItem(index)->isSelected() && !function(index)) {
            return false;
        }
    }
    return true;
}

int SortDirectionFromClick(const QTreeWidget& list, const ListCompare& compare, int clickedColumn) {
    const int column = clickedColumn + 1;
    const int count = list.topLevelItemCount();
    if (count == 0) {
        return column;
    }
    const QVariant first = list.topLevelItem(0)->data(0, Qt::UserRole);
    const QVariant last = list.topLevelItem(count - 1)->data(0, Qt::UserRole);
    // The sign follows the comparison for the clicked column: a result of 0 or more gives the
    // positive column, a negative one the negated column. Clicking column 2 thus gives 3 or -3;
    // counting from 1 lets the first column carry a sign.
    return compare(first, last, column) >= 0 ? column : -column;
}

} // namespace kv
