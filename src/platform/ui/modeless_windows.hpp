#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace kv::platform {

// The floating windows a busy application disables with its main window, in
// the order they were added. A window that is gone no longer counts; its
// entry is dropped when the list is next walked.
class ModelessWindowList {
public:
    void Add(QWidget* window);
    // Drops the window's entry and every dead one.
    void Remove(QWidget* window);
    void RemoveDead();
    // Focuses the last window added when it lives and lacks the focus; true
    // when it did.
    bool FocusLast();
    void EnableAll(bool enable);
    // A new event of the type to every live window, delivered now or queued.
    void SendAll(QEvent::Type type);
    void PostAll(QEvent::Type type);
    // Live windows only.
    int Count() const;
    // The first live window with the title, or null.
    QWidget* FindByTitle(const QString& title);

private:
    std::vector<QPointer<QWidget>> windows_;
};

// The program's one list.
ModelessWindowList& ModelessWindows();

// Gives the focus to the first live window of the list with the title when
// it lacks the focus; true when it did. False for none, or for one that has
// the focus already.
bool FocusWindowByTitle(const QString& title);

} // namespace kv::platform
