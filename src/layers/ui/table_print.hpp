#pragma once

#include <QStringList>

class QPrinter;
class QTableView;

namespace kv {

// The view's rows as a ruled table across the pages, its shown columns in the
// proportions of their widths on screen (the row labels first when asked),
// under the title lines; the heading is repeated on every page.
void PrintTableView(QPrinter& printer, const QTableView& view, bool rowLabels,
                    const QStringList& titleLines);

} // namespace kv
