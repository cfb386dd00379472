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

private:
    std::vector<QPointer<QWidget>> windows_;
};

// The program's one list.
ModelessWindowList& ModelessWindows();

} // namespace kv::platform
