/*
 * Converts widget addresses to integer references and back, comparing a reference with the live
 * widgets and never dereferencing it.
 */
#include "platform/ui/window_refs.hpp"

#include <QApplication>
#include <QWidget>

namespace kv::platform {

WindowRef ToWindowRef(const QWidget* widget) {
    return reinterpret_cast<WindowRef>(widget);
}

QWidget* WidgetOfRef(WindowRef window) {
    if (window == 0) {
        return nullptr;
    }
    for (QWidget* widget : QApplication::allWidgets()) {
        if (ToWindowRef(widget) == window) {
            return widget;
        }
    }
    return nullptr;
}

} // namespace kv::platform
