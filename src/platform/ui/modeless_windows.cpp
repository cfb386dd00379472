/*
 * Keeps weak pointers to floating windows, so the list never owns a window and a destroyed one
 * turns into a null entry. Methods that dereference entries call RemoveDead first. One shared list
 * serves the whole program, and FocusWindowByTitle searches it.
 */
#include "platform/ui/modeless_windows.hpp"

#include <QCoreApplication>
#include <algorithm>

namespace kv::platform {

// Duplicates are not filtered: a window added twice counts twice and gets each event of SendAll
// twice, until Remove drops both entries.
void ModelessWindowList::Add(QWidget* window) {
    windows_.emplace_back(window);
}

void ModelessWindowList::Remove(QWidget* window) {
    std::erase_if(windows_, [window](const QPointer<QWidget>& entry) {
        return entry.isNull() || entry.data() == window;
    });
}

void ModelessWindowList::RemoveDead() {
    std::erase_if(windows_, [](const QPointer<QWidget>& entry) { return entry.isNull(); });
}

bool ModelessWindowList::FocusLast() {
    RemoveDead();
    if (windows_.empty()) {
        return false;
    }
    QWidget* last = windows_.back().data();
    if (last->isActiveWindow() && last->hasFocus()) {
        return false;
    }
    last->activateWindow();
    last->setFocus(Qt::OtherFocusReason);
    return true;
}

void ModelessWindowList::EnableAll(bool enable) {
    RemoveDead();
    for (const QPointer<QWidget>& window : windows_) {
        window->setEnabled(enable);
    }
}

void ModelessWindowList::SendAll(QEvent::Type type) {
    RemoveDead();
    // A copy: a window may close itself on the event.
    const std::vector<QPointer<QWidget>> windows = windows_;
    for (const QPointer<QWidget>& window : windows) {
        // The copy still holds weak pointers, so a window destroyed by an earlier window's handler
        // is skipped here.
        if (!window.isNull()) {
            // A fresh event for each window, so one handler's accept or ignore does not carry over
            // to the next.
            QEvent event(type);
            QCoreApplication::sendEvent(window.data(), &event);
        }
    }
}

void ModelessWindowList::PostAll(QEvent::Type type) {
    RemoveDead();
    for (const QPointer<QWidget>& window : windows_) {
        // Each event is allocated on its own because the event queue takes ownership and deletes
        // it after delivery.
        QCoreApplication::postEvent(window.data(), new QEvent(type));
    }
}

int ModelessWindowList::Count() const {
    // Being const, this skips dead entries instead of dropping them.
    return static_cast<int>(std::count_if(windows_.begin(), windows_.end(),
                                          [](const QPointer<QWidget>& w) { return !w.isNull(); }));
}

QWidget* ModelessWindowList::FindByTitle(const QString& title) {
    RemoveDead();
    const auto found =
        std::find_if(windows_.begin(), windows_.end(), [&title](const QPointer<QWidget>& window) {
            return window->windowTitle() == title;
        });
    return found != windows_.end() ? found->data() : nullptr;
}

ModelessWindowList& ModelessWindows() {
    // Built on the first call, so it does not depend on the order in which other statics are
    // initialised.
    static ModelessWindowList list;
    return list;
}

bool FocusWindowByTitle(const QString& title) {
    QWidget* window = ModelessWindows().FindByTitle(title);
    if (window == nullptr || window->isActiveWindow()) {
        return false;
    }
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace kv::platform
