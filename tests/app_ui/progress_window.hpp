#pragma once

#include <QApplication>
#include <QWidget>

namespace kv {

// The progress window of a long command while it shows, or null.
inline QWidget* ShownProgressWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "progressDialog" && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace kv
