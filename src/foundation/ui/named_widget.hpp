#pragma once

#include <QString>

namespace kv {

// The widget with its object name, by which tests and scripts find it.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace kv
