/*
 * Binds two script members to the running window: one returns its X11 id or 0, the other moves
 * keyboard focus to the view and returns an empty variant. Both handlers hold references, so
 * neither may be called once the frame or view is gone.
 */
#include "app/ui/frame/main_window_members.hpp"

#include "script/automation/dispatch_table.hpp"

#include <QGuiApplication>
#include <QMainWindow>
#include <QWidget>
#include <cstdint>
#include <span>

namespace kv {

namespace {

// Only an X11 window id names the window to another program.
std::int32_t NativeWindowId(QMainWindow& frame) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return 0;
    }
    return static_cast<std::int32_t>(frame.winId());
}

} // namespace

void BindMainWindowMembers(DispatchTable& table, QMainWindow& frame, QWidget& view) {
    table.BindMember("GetWindowHandle", [&frame](ScriptObjectFields&, DispatchArguments) {
        return ScriptVariant(NativeWindowId(frame));
    });
    table.BindMember("SetFocus", [&view](ScriptObjectFields&, DispatchArguments) {
        view.setFocus();
        return ScriptVariant();
    });
}

} // namespace kv
