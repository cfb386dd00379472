/*
 * Maps command ids to actions and hooks and runs commands through one path. Action and SetHooks
 * may come in either order for an id, since each creates the entry if needed and refreshes the
 * action once it exists. A trigger leads to Run, which checks the rules afresh, runs the handler
 * and then starts an update pass over actions and bar controls.
 */
#include "app/ui/commands/command_table.hpp"

#include "app/menus/string_table.hpp"
#include "board/edit/undo.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "view/input/recent_commands.hpp"

#include <cstdint>
#include <utility>

namespace kv {

CommandTable::CommandTable(platform::EventGate& gate, QObject* owner)
    : gate_(gate), owner_(owner) {}

QAction* CommandTable::Action(int id, const QString& text) {
    Command& command = commands_[id];
    // Later calls return the same action and ignore their text, so menu and toolbar share one
    // state.
    if (command.action == nullptr) {
        command.action = new QAction(text, owner_);
        command.action->setStatusTip(QString::fromUtf8(PromptText(id)));
        QObject::connect(command.action, &QAction::triggered, owner_, [this, id] { Run(id); });
        Update(command);
    }
    return command.action;
}

QAction* CommandTable::Find(int id) const {
    const auto it = commands_.find(id);
    // Null for an unknown id and also for a command that has hooks but no action yet.
    return it == commands_.end() ? nullptr : it->second.action;
}

void CommandTable::SetHooks(int id, CommandHooks hooks) {
    Command& command = commands_[id];
    command.hooks = std::move(hooks);
    if (command.action != nullptr) {
        Update(command);
    }
}

void CommandTable::RequireAlso(int id, std::function<bool()> rule) {
    const auto it = commands_.find(id);
    if (it == commands_.end() || !it->second.hooks.handler) {
        return;
    }
    CommandHooks& hooks = it->second.hooks;
    // The added rule is asked first, and the earlier enabler when it passes; repeated calls nest
    // this way. A later SetHooks replaces the whole chain, so it must come before RequireAlso.
    hooks.enabler = [own = std::move(hooks.enabler), rule = std::move(rule)] {
        return rule() && (!own || own());
    };
}

bool CommandTable::Run(int id) {
    const auto it = commands_.find(id);
    if (it == commands_.end() || !it->second.hooks.handler) {
        return false;
    }
    // A command without a menu item (a developer command) has no action.
    if (it->second.action != nullptr) {
        // The state may be stale since the last pass, so it is worked out again before it is
        // trusted. Handlers can therefore rely on their enabler having just passed.
        Update(it->second);
        if (!it->second.action->isEnabled()) {
            return false;
        }
    } else if (it->second.hooks.enabler && !it->second.hooks.enabler()) {
        return false;
    }
    view::RememberRecentCommand(static_cast<std::uint32_t>(id));
    {
        // The gate is held for the handler alone; the undo report and the update pass come after
        // its release.
        const platform::EventGate::Hold hold(gate_);
        // A copy: the handler may change the table. Nothing it throws may
        // leave the event handler that runs it.
        RunGuarded(it->second.hooks.handler);
    }
    ReportUndoLimitOutcome();
    UpdateEnablers();
    return true;
}

void CommandTable::UpdateEnablers() {
    for (auto& [id, command] : commands_) {
        if (command.action != nullptr) {
            Update(command);
        }
    }
    // An updater must not add another one: growing the vector would invalidate this loop.
    for (const std::function<void()>& updater : controlUpdaters_) {
        updater();
    }
}

void CommandTable::AddControlUpdater(std::function<void()> updater) {
    controlUpdaters_.push_back(std::move(updater));
}

void CommandTable::Update(Command& command) const {
    const CommandHooks& hooks = command.hooks;
    command.action->setEnabled(hooks.handler && (!hooks.enabler || hooks.enabler()));
    // Set before the check mark, which Qt shows for checkable actions. setChecked does not emit
    // triggered, so refreshing the state cannot run the command.
    command.action->setCheckable(static_cast<bool>(hooks.checker));
    if (hooks.checker) {
        command.action->setChecked(hooks.checker());
    }
}

} // namespace kv
