/*
 * Sets up a read-only, row-selecting table and turns selection changes, double-clicks and keys
 * into signals for its owner. Keys are offered to the owner first and reach the table's own
 * handling only if left unaccepted.
 */
#include "board/ui/dcode_list_box.hpp"

#include "board/dcodes/dcode_list.hpp"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace kv {

namespace {

// Double-clicks at this many average character widths or more, past the
// number and shape columns, run the list's command.
constexpr int kCommandColumn = 14;

} // namespace

DC_LBOX_CTRL::DC_LBOX_CTRL(QWidget* parent)
    : QTableView(parent), rows_(new QStandardItemModel(0, kDCodeListColumns, this)) {
    setModel(rows_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // Must follow setModel, which gives the view a new selection model; a connection to an earlier
    // one would miss the changes.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DC_LBOX_CTRL::dcodeSelectionChanged);
}

void DC_LBOX_CTRL::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (commandId_ == 0) {
        emit dcodeDoubleClicked();
        return;
    }
    // The width comes from the window's font, not the list's: at 7 pixels a character the command
    // area starts at x = 98.
    const int characterWidth = window()->fontMetrics().averageCharWidth();
    if (event->position().toPoint().x() >= kCommandColumn * characterWidth) {
        emit dcodeCommand(commandId_);
    } else {
        emit dcodeContextMenuRequested(event->globalPosition().toPoint());
    }
}

void DC_LBOX_CTRL::keyPressEvent(QKeyEvent* event) {
    // Key events arrive accepted, so the flag is cleared to make a receiver's accept visible.
    // Receivers need a direct connection, since the flag is read right after the signal.
    event->ignore();
    emit dcodeKeyPressed(event);
    if (!event->isAccepted()) {
        QTableView::keyPressEvent(event);
    }
}

} // namespace kv
