/*
 * Carries out the visible side of a busy application on Qt widgets. Wait cursors are pushed on
 * Qt's override cursor stack and counted in waitCursors_, enabling modeless windows goes to the
 * shared ModelessWindows() list, and the main window is held weakly, so its methods check for
 * null.
 */
#include "platform/ui/qt_busy_ui.hpp"

#include "platform/ui/modeless_windows.hpp"
#include "platform/ui/window_refs.hpp"

#include <QApplication>
#include <QCursor>

namespace kv::platform {

void QtBusyUi::BeginWaitCursor(WindowRef) {
    ++waitCursors_;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBusyUi::EndWaitCursor(WindowRef) {
    // An End without its Begin must not pop an override cursor that other code has pushed.
    if (waitCursors_ == 0) {
        return;
    }
    --waitCursors_;
    QApplication::restoreOverrideCursor();
}

// Replaces the top of the stack instead of pushing, so the number of later EndWaitCursor calls
// still matches.
void QtBusyUi::RestoreWaitCursor() {
    const QCursor* cursor = QApplication::overrideCursor();
    if (waitCursors_ > 0 && cursor != nullptr && cursor->shape() != Qt::WaitCursor) {
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    }
}

void QtBusyUi::EnableMainWindow(bool enable) {
    if (!mainWindow_.isNull()) {
        mainWindow_->setEnabled(enable);
    }
}

void QtBusyUi::EnableModelessWindows(bool enable) {
    ModelessWindows().EnableAll(enable);
}

void QtBusyUi::AddModelessWindow(QWidget* window) {
    ModelessWindows().Add(window);
}

void QtBusyUi::RemoveModelessWindow(QWidget* window) {
    ModelessWindows().Remove(window);
}

std::optional<WindowPlacement> QtBusyUi::MainPlacement() {
    const QWidget* window = mainWindow_.data();
    if (window == nullptr) {
        return std::nullopt;
    }
    // For a maximised window the normal geometry is the one it returns to, so saving it keeps the
    // restored size; the current geometry is the fallback.
    const QRect normal =
        window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    return WindowPlacement{
        normal.x(),           normal.y(), normal.width(), normal.height(), window->isMaximized(),
        window->isMinimized()};
}

void QtBusyUi::ApplyMainPlacement(const WindowPlacement& placement) {
    QWidget* window = mainWindow_.data();
    if (window == nullptr) {
        return;
    }
    // Set before the state changes, so that it becomes the size to restore to. Minimised wins when
    // both flags are set, and a hidden window with neither flag stays hidden.
    window->setGeometry(placement.x, placement.y, placement.width, placement.height);
    if (placement.minimised) {
        window->showMinimized();
    } else if (placement.maximised) {
        window->showMaximized();
    } else if (window->isVisible()) {
        window->showNormal();
    }
}

// The active window, else the main window; a minimised one gives no owner.
WindowRef QtBusyUi::ResolveParent(WindowRef window) {
    if (window != 0) {
        const QWidget* given = WidgetOfRef(window);
        // A reference that resolves to no widget is returned unchanged; only a known, minimised
        // widget is turned into 0.
        return given != nullptr && given->isMinimized() ? 0 : window;
    }
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr) {
        parent = mainWindow_.data();
    }
    if (parent == nullptr || parent->isMinimized()) {
        return 0;
    }
    return ToWindowRef(parent);
}

} // namespace kv::platform
