/*
 * Rewrites bar texts only on a real change, and reports a control's focus loss through an event
 * filter.
 */
#include "app/ui/bars/bar_controls.hpp"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <utility>

namespace kv {

void SetTextIfDifferent(QLineEdit& edit, const QString& text) {
    if (edit.text() != text) {
        edit.setText(text);
    }
}

void SetTextIfDifferent(QLabel& label, const QString& text) {
    if (label.text() != text) {
        label.setText(text);
    }
}

void SetTextIfDifferent(QAction& action, const QString& text) {
    if (action.text() != text) {
        action.setText(text);
    }
}

FocusLossWatch::FocusLossWatch(QObject& watched, std::function<void()> lost)
    : QObject(&watched), lost_(std::move(lost)) {
    // The watch is also the watched object's child, so it is deleted with it and the caller keeps
    // no pointer.
    watched.installEventFilter(this);
}

bool FocusLossWatch::eventFilter(QObject* /*watched*/, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        lost_();
    }
    // False passes the event on, so the control still does its own focus handling.
    return false;
}

} // namespace kv
