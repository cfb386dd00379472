#pragma once

#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

class QTreeWidget;

namespace kv {

// Report-style lists are QTreeWidgets without children; an item's data is
// the Qt::UserRole value of its first column.

// Columns titled and sized in characters (widths of "M").
void SetupListColumns(QTreeWidget& list,
                      std::initializer_list<std::pair<const char*, int>> columns);

// The number of selected items when it is at least the minimum; otherwise
// error 87 naming the minimum and the noun ("layer": "...list of layers"),
// and 0.
int CheckSelectedCount(const QTreeWidget& list, int minimum, const char* noun);

// Calls the function with the index of each selected item, in list order,
// until it returns false; true when every call returned true.
bool ForEachSelectedItem(const QTreeWidget& list, const std::function<bool(int)>& function);

// compare(data a, data b, signed column) as the list's sort uses it.
using ListCompare = std::function<int(const QVariant&, const QVariant&, int)>;
// The sort column of a click on a column header, counted from 1: positive
// when the first item does not sort after the last one, else negative.
int SortDirectionFromClick(const QTreeWidget& list, const ListCompare& compare, int clickedColumn);

} // namespace kv
