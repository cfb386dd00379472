#pragma once

#include <QLabel>
#include <QString>

namespace kv {

// The widget with its object name, by which tests and scripts find it.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label whose mnemonic moves the focus to the field.
inline QLabel* BuddyLabel(const char* text, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setBuddy(field);
    return label;
}

} // namespace kv
