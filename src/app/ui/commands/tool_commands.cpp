#include "app/ui/commands/tool_commands.hpp"

#include "app/ui/commands/command_table.hpp"
#include "board/job.hpp"
#include "foundation/numbers/units.hpp"
#include "view/input/mouse_drag.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_looks.hpp"
#include "view/input/tool_setups.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/rubber_frame.hpp"
#include "view/ui/view_window.hpp"

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>

namespace kv {

namespace {

// The modifier keys as they are when the look is taken.
view::TOOL_LOOK_CONTEXT LookContext() {
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    view::TOOL_LOOK_CONTEXT context;
    context.step = view::Tools().current.step;
    context.shift = keys.testFlag(Qt::ShiftModifier);
    context.ctrl = keys.testFlag(Qt::ControlModifier);
    context.alt = keys.testFlag(Qt::AltModifier);
    context.inchUnits = DisplayUnits() == kUnitsInch || DisplayUnits() == kUnitsMil;
    return context;
}

} // namespace

void AddToolCommands(CommandTable& commands, QWidget& view) {
    for (const std::uint32_t id : view::ToolCommandIds()) {
        // A script's wait for a point is started by the script alone.
        if (id == view::kToolWaitForPoint) {
            continue;
        }
        commands.SetHooks(static_cast<int>(id), {[id, &view] {
                                                     view::ToggleTool(CurrentJob(), id, 0);
                                                     view.setFocus();
                                                 },
                                                 {},
                                                 {}});
    }
}

void InstallToolControlHooks(view::CZorb7View& view,
                             std::function<void(const std::string&)> showPrompt) {
    view::ToolControlSeams& seams = view::ToolControlHooks();
    seams.viewExists = [] { return true; };
    seams.refreshLook = [&view, showPrompt = std::move(showPrompt)](int flags) {
        // A pan drag keeps its hand.
        if ((view::TheMouseDrag().state & view::kMousePanDrag) != 0) {
            return;
        }
        const view::TOOL_LOOK look =
            view::LookupToolLook(view::Tools().current.command, LookContext());
        if ((flags & view::kLookCursor) != 0) {
            view.SetToolCursor(look.cursor);
        }
        if ((flags & view::kLookPrompt) != 0) {
            showPrompt(look.prompt);
        }
    };
    seams.eraseRubberFrame = [] { view::EndRubberFrame(view::TheView()); };
    seams.setUp = [](std::uint32_t command, std::int32_t argument) {
        view::RunToolSetUp(CurrentJob(), command, argument);
    };
    view::ToolHooks().leaveTool = view::LeaveToolWork;
    seams.toolClick = [](const view::TOOL_STATE& /*state*/, bool /*fromMouse*/) {
        const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
        view::RunToolClick(CurrentJob(), view::TheView(), view::Tools().current,
                           {keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier),
                            keys.testFlag(Qt::AltModifier)});
        view::ToolControlHooks().refreshLook(view::kLookBoth);
    };
}

void RemoveToolControlHooks() {
    view::ToolControlHooks() = {};
    view::ToolHooks().leaveTool = nullptr;
}

} // namespace kv
