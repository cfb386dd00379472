#include "platform/ui/qt_busy_ui.hpp"

#include "platform/ui/window_refs.hpp"

#include <QApplication>
#include <QCursor>
#include <algorithm>

namespace kv::platform {

void QtBusyUi::BeginWaitCursor(WindowRef) {
    ++waitCursors_;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBusyUi::EndWaitCursor(WindowRef) {
    if (waitCursors_ == 0) {
        return;
    }
    --waitCursors_;
    QApplication::restoreOverrideCursor();
}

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
    std::erase_if(modeless_, [](const QPointer<QWidget>& window) { return window.isNull(); });
    for (const QPointer<QWidget>& window : modeless_) {
        window->setEnabled(enable);
    }
}

void QtBusyUi::AddModelessWindow(QWidget* window) {
    modeless_.emplace_back(window);
}

void QtBusyUi::RemoveModelessWindow(QWidget* window) {
    std::erase_if(modeless_, [window](const QPointer<QWidget>& entry) {
        return entry.isNull() || entry.data() == window;
    });
}

std::optional<WindowPlacement> QtBusyUi::MainPlacement() {
    if (mainWindow_.isNull()) {
        return std::nullopt;
    }
    const QRect normal = mainWindow_->normalGeometry().isValid() ? mainWindow_->normalGeometry()
                                                                 : mainWindow_->geometry();
    return WindowPlacement{normal.x(),
                           normal.y(),
                           normal.width(),
                           normal.height(),
                           mainWindow_->isMaximized(),
                           mainWindow_->isMinimized()};
}

void QtBusyUi::ApplyMainPlacement(const WindowPlacement& placement) {
    if (mainWindow_.isNull()) {
        return;
    }
    mainWindow_->setGeometry(placement.x, placement.y, placement.width, placement.height);
    if (placement.minimised) {
        mainWindow_->showMinimized();
    } else if (placement.maximised) {
        mainWindow_->showMaximized();
    } else if (mainWindow_->isVisible()) {
        mainWindow_->showNormal();
    }
}

// The active window, else the main window; a minimised one gives no owner.
WindowRef QtBusyUi::ResolveParent(WindowRef window) {
    if (window != 0) {
        return window;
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
