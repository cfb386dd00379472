/*
 * Shows a DCodeGridModel as a sortable, read-only table, keeps its column widths in the registry
 * and offers key presses to a receiver before the view uses them. SetupColumns applies stored or
 * fitted widths and notes the result; the destructor compares the current widths with that note to
 * decide whether to write. Moves of the current cell are passed on to the model, which highlights
 * the matching headers.
 */
#include "layers/ui/dcode_grid_ctrl.hpp"

#include "foundation/files/registry.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"
#include "layers/ui/dcode_grid_model.hpp"

#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace kv {

namespace {

constexpr char kColumnWidthsValue[] = "F5_Grid_Ctrl_Cols";

// The leading digits of a field; 0 when it has none.
int LeadingWidth(std::string_view field) {
    // A field like "120x" gives 120. A number too large for unsigned leaves 0, and 40000 is cut to
    // 32767, so the cast to int cannot overflow.
    unsigned width = 0;
    std::from_chars(field.data(), field.data() + field.size(), width);
    return static_cast<int>(std::min(width, 0x7FFFU));
}

} // namespace

DC_GRID_CTRL::DC_GRID_CTRL(DCodeGridModel& rows, std::string widthsKey, QWidget* parent)
    : QTableView(parent), rows_(rows), widthsKey_(std::move(widthsKey)) {
    setModel(&rows_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Enabling sorting sorts at once by the indicator's column; at -1 the model's sort returns
    // without touching the rows.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    // Connected after setModel, because setModel installs a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DC_GRID_CTRL::dcodeSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                rows_.SetFocusCell(current.row(), current.column());
            });
}

DC_GRID_CTRL::~DC_GRID_CTRL() {
    // Without SetupColumns the noted widths are still zeros, and the comparison would overwrite
    // the stored widths.
    if (columnsSetUp_ && ColumnWidths() != setupWidths_) {
        MACRO_ARGS widths;
        for (const int width : ColumnWidths()) {
            widths.AddInt(width);
        }
        RegWriteString(HKEY_CURRENT_USER, widthsKey_, kColumnWidthsValue, widths.text.c_str());
    }
}

void DC_GRID_CTRL::SetupColumns() {
    const std::string stored = RegReadString(HKEY_CURRENT_USER, widthsKey_, kColumnWidthsValue);
    MACRO_ARGS fields(",");
    fields.text = TrimSpace(stored);
    if (fields.IsEmpty()) {
        resizeColumnsToContents();
    }
    // A list shorter than the columns leaves the rest at their present widths; extra fields are
    // not read.
    for (int column = 0; column < kDCodeGridColumns && !fields.IsEmpty(); ++column) {
        setColumnWidth(column, LeadingWidth(fields.PopField()));
    }
    setupWidths_ = ColumnWidths();
    columnsSetUp_ = true;
}

std::array<int, kDCodeGridColumns> DC_GRID_CTRL::ColumnWidths() const {
    std::array<int, kDCodeGridColumns> widths{};
    for (int column = 0; column < kDCodeGridColumns; ++column) {
        widths[static_cast<std::size_t>(column)] = columnWidth(column);
    }
    return widths;
}

void DC_GRID_CTRL::keyPressEvent(QKeyEvent* event) {
    // Key events arrive accepted, so without this the view would not get the keys that no receiver
    // handled.
    event->ignore();
    emit dcodeKeyPressed(event);
    if (!event->isAccepted()) {
        QTableView::keyPressEvent(event);
    }
}

} // namespace kv
