#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <utility>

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

// A user who presses Escape on the window once a long command's progress
// window shows. It looks every interval from the command's own event loop;
// before, when given, looks first and answers true when it acted instead (on
// a dialog the command opens before its work, say).
class EscapeOnProgress {
public:
    EscapeOnProgress(QWindow* window, int interval, std::function<bool()> before = {}) {
        QObject::connect(&timer_, &QTimer::timeout, [this, window, before = std::move(before)] {
            if (before && before()) {
                return;
            }
            if (!sinceEscape_.isValid() && ShownProgressWindow() != nullptr) {
                sinceEscape_.start();
                QTest::keyClick(window, Qt::Key_Escape);
            }
        });
        timer_.start(interval);
    }
    void Stop() { timer_.stop(); }
    // Whether the progress window showed and Escape was pressed.
    bool Pressed() const { return sinceEscape_.isValid(); }
    qint64 MillisecondsSinceEscape() const { return sinceEscape_.elapsed(); }

private:
    QTimer timer_;
    QElapsedTimer sinceEscape_;
};

} // namespace kv
