#pragma once

#include "platform/busy_ui.hpp"

#include <QPointer>
#include <QWidget>

namespace kv::platform {

// The wait cursor as the application's override cursor, window enabling and
// the main window's placement.
class QtBusyUi final : public IBusyUi {
public:
    void BeginWaitCursor(WindowRef window) override;
    void EndWaitCursor(WindowRef window) override;
    void RestoreWaitCursor() override;
    void EnableMainWindow(bool enable) override;
    void EnableModelessWindows(bool enable) override;
    std::optional<WindowPlacement> MainPlacement() override;
    void ApplyMainPlacement(const WindowPlacement& placement) override;
    WindowRef ResolveParent(WindowRef window) override;

    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    // The modeless windows that a busy application disables with its main
    // window: entries of the program's ModelessWindows().
    void AddModelessWindow(QWidget* window);
    void RemoveModelessWindow(QWidget* window);

private:
    QPointer<QWidget> mainWindow_;
    int waitCursors_ = 0;
};

} // namespace kv::platform
