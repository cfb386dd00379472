/*
 * Adds select-all and invert keys to a multi-selection list. The key handler deals with the two
 * Ctrl combinations and passes the rest to QListWidget; the inversion is a free function, so it
 * works on other list widgets too.
 */
#include "app/ui/controls/selection_list_box.hpp"

#include <QKeyEvent>
#include <QScrollBar>

namespace kv {

CListBoxWSel::CListBoxWSel(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CListBoxWSel::keyPressEvent(QKeyEvent* event) {
    // An empty list has no first and last row to build a range from, so its keys go straight to
    // the base class.
    if ((event->modifiers() & Qt::ControlModifier) != 0 && count() > 0) {
        if (event->key() == Qt::Key_A) {
            // Selecting one range changes the selection in a single step, so the owner is not
            // notified row by row.
            selectionModel()->select(
                QItemSelection(model()->index(0, 0), model()->index(count() - 1, 0)),
                QItemSelectionModel::Select);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_I) {
            InvertListSelection(*this);
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void InvertListSelection(QListWidget& list) {
    if (list.count() == 0) {
        return;
    }
    const QModelIndex current = list.currentIndex();
    const int top = list.verticalScrollBar()->value();
    list.setUpdatesEnabled(false);
    list.selectionModel()->select(
        QItemSelection(list.model()->index(0, 0), list.model()->index(list.count() - 1, 0)),
        QItemSelectionModel::Toggle);
    // NoUpdate restores the current item without touching the selection just toggled. The scroll
    // position follows last, since making an item current can scroll the list.
    list.selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    list.verticalScrollBar()->setValue(top);
    list.setUpdatesEnabled(true);
}

} // namespace kv
