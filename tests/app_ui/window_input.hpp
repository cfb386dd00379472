#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string_view>

namespace kv {

// Input as a user gives it: through the window system to the widget's
// window, which hands it on to the widget under the mouse or with the focus.

inline void ClickOn(QWidget& widget) {
    QWidget& window = *widget.window();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      widget.mapTo(&window, widget.rect().center()));
}

inline void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

inline void TypeText(QWidget& window, std::string_view text) {
    for (const char c : text) {
        QTest::keyClick(window.windowHandle(), c);
    }
}

// Runs the step once a modal window of type T is up, from the event loop
// that window runs; the timer belongs to owner.
template <typename T>
void WhenModal(QObject& owner, std::function<void(T&)> step) {
    auto* watch = new QTimer(&owner);
    QObject::connect(watch, &QTimer::timeout, [watch, step = std::move(step)] {
        auto* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr || modal->windowHandle() == nullptr || !modal->isVisible()) {
            return;
        }
        watch->stop();
        watch->deleteLater();
        step(*modal);
    });
    watch->start(0);
}

} // namespace kv
