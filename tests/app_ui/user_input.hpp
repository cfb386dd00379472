#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv {

// Input as the window system delivers it: keys and mouse buttons go to a
// QWindow through QTest, never to a widget.

// The active popup, else the active modal dialog, shown on the screen or
// not yet; null when neither is up.
inline QWidget* ActiveTopWidget() {
    QWidget* top = QApplication::activePopupWidget();
    return top != nullptr ? top : QApplication::activeModalWidget();
}

inline bool IsExposed(const QWidget* widget) {
    return widget != nullptr && widget->windowHandle() != nullptr &&
           widget->windowHandle()->isExposed();
}

// The shown popup or modal dialog on top, or null; a window manager gives it
// the keyboard.
inline QWidget* TopWindow() {
    QWidget* top = ActiveTopWidget();
    return IsExposed(top) ? top : nullptr;
}

// The window that has the keyboard. A popup or dialog that has just opened
// may not be on the screen yet, and then no window has it: the key waits for
// it, as a user's key would, rather than going to the window below, where an
// Escape meant for a completer's popup would close the dialog.
inline QWindow* KeyboardWindow() {
    QWindow* window = nullptr;
    // Null when none comes; a loaded machine can take seconds to show one.
    (void)QTest::qWaitFor(
        [&window] {
            QWidget* top = ActiveTopWidget();
            if (top == nullptr) {
                window = QGuiApplication::focusWindow();
            } else {
                window = IsExposed(top) ? top->windowHandle() : nullptr;
            }
            return window != nullptr;
        },
        30000);
    return window;
}

// What could have taken a key, for a failure's message.
inline std::string KeyboardState() {
    const auto describe = [](const QObject* object) {
        return object == nullptr ? std::string("none")
                                 : std::string(object->metaObject()->className()) + " \"" +
                                       object->objectName().toStdString() + "\"";
    };
    const auto describeWidget = [&describe](const QWidget* widget) {
        return describe(widget) + (IsExposed(widget) ? " (exposed)" : "");
    };
    return "popup " + describeWidget(QApplication::activePopupWidget()) + ", modal " +
           describeWidget(QApplication::activeModalWidget()) + ", focus window " +
           describe(QGuiApplication::focusWindow());
}

inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (QWindow* window = KeyboardWindow()) {
        QTest::keyClick(window, key, modifiers);
    } else {
        ADD_FAILURE() << "no window took the key "
                      << QKeySequence(key | modifiers).toString().toStdString() << ": "
                      << KeyboardState();
    }
}

// Each character as the key that types it.
inline void Type(const QString& text) {
    for (const QChar character : text) {
        if (QWindow* window = KeyboardWindow()) {
            QTest::keyClick(window, character.toLatin1());
        } else {
            ADD_FAILURE() << "no window took the key " << character.toLatin1() << ": "
                          << KeyboardState();
        }
    }
}

// Closes the shown popup, a name completer's say, with Escape sent to it
// alone: should it close by itself first, the key must not reach the dialog
// below.
inline void CloseCompleterPopup() {
    const QPointer<QWidget> popup = QApplication::activePopupWidget();
    if (popup == nullptr) {
        return;
    }
    (void)QTest::qWaitFor(
        [&popup] {
            return popup == nullptr || QApplication::activePopupWidget() != popup ||
                   IsExposed(popup);
        },
        30000);
    if (popup != nullptr && QApplication::activePopupWidget() == popup) {
        QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    }
}

// A left click at a point of the widget, sent to the window that holds it.
inline void Click(const QWidget& widget, const QPoint& at) {
    QWidget* window = widget.window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget.mapTo(window, at));
}

// Where a user clicks a widget: a check box or a radio button on its box and
// text, which is all that takes a click when the dialog stretches it.
inline QPoint ClickPoint(const QWidget& widget) {
    QStyleOptionButton option;
    option.initFrom(&widget);
    if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        option.text = box->text();
        return widget.style()
            ->subElementRect(QStyle::SE_CheckBoxClickRect, &option, &widget)
            .center();
    }
    if (const auto* radio = qobject_cast<const QRadioButton*>(&widget)) {
        option.text = radio->text();
        return widget.style()
            ->subElementRect(QStyle::SE_RadioButtonClickRect, &option, &widget)
            .center();
    }
    return widget.rect().center();
}

inline void ClickOn(const QWidget& widget) {
    Click(widget, ClickPoint(widget));
}

// A key sent to the given window, whichever has the keyboard.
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

// What a user does, one step after the other: a step waits until what it
// needs is on the screen, then acts. Each action runs from a timer call of
// its own, so an action that opens a modal dialog, whose event loop runs
// until the dialog closes, leaves the next steps free to act in that loop.
class UserSteps {
public:
    UserSteps& Then(std::string what, std::function<bool()> ready, std::function<void()> act) {
        steps_.push_back({std::move(what), std::move(ready), std::move(act)});
        return *this;
    }

    // Runs the steps; "" when all ran in time, else the step that was still
    // waiting. On a time-out the popups and dialogs still open are closed so
    // that the waiting actions end.
    std::string Run(int milliseconds = 20000) {
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (clock.elapsed() > milliseconds && !steps_.empty()) {
                failed_ = steps_.front().what;
                steps_.clear();
            }
            if (!failed_.empty()) {
                CloseTopWindows();
            } else if (LastActionWaits() && !steps_.empty() && steps_.front().ready()) {
                Step step = std::move(steps_.front());
                steps_.pop_front();
                levels_.push_back(QThread::currentThread()->loopLevel());
                QTimer::singleShot(0, [this, act = std::move(step.act)] {
                    if (act) {
                        act();
                    }
                    // Actions end in the reverse order of their start: a
                    // later one runs inside an earlier one's loop.
                    levels_.pop_back();
                });
            }
        });
        poll.start(5);
        while (!steps_.empty() || !levels_.empty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        return failed_;
    }

private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    static void CloseTopWindows() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
    }

    // True when no action runs, or the last one waits in an event loop of
    // its own, a modal dialog's say. An action that only lets events through
    // while it waits for a window keeps the next ones back, lest their keys
    // overtake its own.
    bool LastActionWaits() const {
        return levels_.empty() || QThread::currentThread()->loopLevel() > levels_.back();
    }

    std::deque<Step> steps_;
    // The event loop level each running action started from, the last
    // started last.
    std::vector<int> levels_;
    std::string failed_;
};

// The actions from the menu bar down to the target, the bar's item first;
// empty when no menu holds it.
inline std::vector<QAction*> MenuPathTo(const QMenuBar& bar, const QAction* target) {
    std::vector<QAction*> path;
    const std::function<bool(const QMenu&)> find = [&](const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            path.push_back(action);
            if (action == target || (action->menu() != nullptr && find(*action->menu()))) {
                return true;
            }
            path.pop_back();
        }
        return false;
    };
    for (QAction* top : bar.actions()) {
        path.push_back(top);
        if (top->menu() != nullptr && find(*top->menu())) {
            return path;
        }
        path.pop_back();
    }
    return path;
}

// Steps that choose the path's last action with the mouse: the menu bar's
// item, then each menu's item as its menu shows.
inline void AddMenuChoiceSteps(UserSteps& steps, QMenuBar& bar, const std::vector<QAction*>& path) {
    steps.Then(
        "the menu bar", [] { return TopWindow() == nullptr; },
        [&bar, top = path.front()] { Click(bar, bar.actionGeometry(top).center()); });
    for (std::size_t i = 1; i < path.size(); ++i) {
        QMenu* menu = path[i - 1]->menu();
        QAction* action = path[i];
        steps.Then(
            "the item " + action->text().toStdString(), [menu] { return TopWindow() == menu; },
            [menu, action] { Click(*menu, menu->actionGeometry(action).center()); });
    }
}

// The File > Open dialog, under the file name completer's popup when that
// shows; null while it is not up.
inline QFileDialog* ShownFileDialog() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return IsExposed(dialog) ? dialog : nullptr;
}

// In the shown file dialog: the folder typed and Enter, then the files
// (quoted names) and Enter.
inline UserSteps& AddFileDialogSteps(UserSteps& steps, const QString& folder,
                                     const QString& files) {
    return steps
        .Then(
            "the folder and Enter", [] { return ShownFileDialog() != nullptr; },
            [folder] {
                Type(folder);
                PressKey(Qt::Key_Return);
            })
        .Then(
            "the files and Enter",
            [folder] {
                return ShownFileDialog() != nullptr &&
                       ShownFileDialog()->directory().absolutePath() == folder;
            },
            [files] {
                // The name completer's popup would take the keys.
                CloseCompleterPopup();
                Type(files);
                PressKey(Qt::Key_Return);
            });
}

// File > Open from the keyboard, then the folder and the files typed.
inline void AddFileOpenSteps(UserSteps& steps, const QMenu* file, const QString& folder,
                             const QString& files) {
    steps
        .Then(
            "Alt+F", [] { return TopWindow() == nullptr; },
            [] { PressKey(Qt::Key_F, Qt::AltModifier); })
        .Then(
            "O and Enter in the File menu", [file] { return TopWindow() == file; },
            [] {
                // "Save &Options" shares the O: the key only selects "&Open...".
                PressKey(Qt::Key_O);
                PressKey(Qt::Key_Return);
            });
    AddFileDialogSteps(steps, folder, files);
}

} // namespace kv
