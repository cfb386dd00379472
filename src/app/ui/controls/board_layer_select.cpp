/*
 * Shows board layers as a sortable tree list and carries the user's selection back into a number
 * set. The rows are kept in a vector parallel to the tree lines: line n of the tree always shows
 * row n. Filling and sorting therefore both change the vector first and then rebuild all lines
 * from it, and reading the selection back relies on that match.
 */
#include "app/ui/controls/board_layer_select.hpp"

#include "foundation/containers/small_int_set.hpp"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <algorithm>
#include <numeric>
#include <utility>

namespace kv {

namespace {

// Column widths in characters.
constexpr int kColumnCharacters[] = {3, 4, 26};

} // namespace

CBoardLayerSelect::CBoardLayerSelect(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("#"), QStringLiteral("Type"), QStringLiteral("Name")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int character = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < 3; ++column) {
        // Two spare characters pad each column, so the widths come to 5, 6 and 28 digits.
        setColumnWidth(column, (kColumnCharacters[column] + 2) * character);
    }
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CBoardLayerSelect::SortBy);
}

void CBoardLayerSelect::Fill(const SET_OF_SMALL_INTS& boardNumbers) {
    rows_ = BoardLayerRows(boardNumbers);
    ShowRows(std::vector<bool>(rows_.size(), true));
}

// Touches only the numbers listed here; any other member of the caller's set stays as it was.
void CBoardLayerSelect::StoreSelection(SET_OF_SMALL_INTS& boardNumbers) const {
    for (int line = topLevelItemCount() - 1; line >= 0; --line) {
        boardNumbers.Set(rows_[static_cast<std::size_t>(line)].boardNumber,
                         topLevelItem(line)->isSelected());
    }
}

void CBoardLayerSelect::SortBy(int column) {
    // Must run before sortColumn_ is updated, as it compares with the previous click. From the
    // initial -1, clicking column 2 three times gives ascending, descending, ascending; another
    // column starts ascending again.
    descending_ = column == sortColumn_ && !descending_;
    sortColumn_ = column;
    std::vector<std::size_t> order(rows_.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto key = static_cast<BoardLayerColumn>(column);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return BoardLayerRowBefore(rows_[a], rows_[b], key, descending_);
    });
    std::vector<BOARD_LAYER_ROW> sorted;
    std::vector<bool> selected;
    // The selection is read from the old lines while they still exist, because ShowRows clears the
    // tree. It travels in the new order, so each row keeps its state.
    for (const std::size_t line : order) {
        sorted.push_back(rows_[line]);
        selected.push_back(topLevelItem(static_cast<int>(line))->isSelected());
    }
    rows_ = std::move(sorted);
    ShowRows(selected);
}

void CBoardLayerSelect::ShowRows(const std::vector<bool>& selected) {
    clear();
    for (std::size_t line = 0; line < rows_.size(); ++line) {
        const BOARD_LAYER_ROW& row = rows_[line];
        auto* item = new QTreeWidgetItem(this, QStringList{QString::number(row.boardNumber),
                                                           QString::fromStdString(row.type),
                                                           QString::fromStdString(row.name)});
        item->setData(0, Qt::UserRole, row.layer);
        // The item already belongs to the tree through its constructor; selecting an item that is
        // in no tree has no effect.
        item->setSelected(selected[line]);
    }
}

} // namespace kv
