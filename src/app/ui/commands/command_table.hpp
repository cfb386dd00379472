#pragma once

#include "platform/ui/event_gate.hpp"

#include <QAction>
#include <QObject>
#include <functional>
#include <map>
#include <vector>

namespace kv {

// What a command does and when it is offered.
struct CommandHooks {
    std::function<void()> handler;
    // Empty: always enabled.
    std::function<bool()> enabler;
    // Set: the item is checkable and shows this state.
    std::function<bool()> checker;
};

// The main frame's commands: id -> QAction with its handler and enabler.
// Every command runs with the event gate closed and guarded (what it throws
// is reported, never passed to Qt), and the enablers run again after it. A command without a
// handler (one of a later subsystem) stays disabled.
class CommandTable {
public:
    CommandTable(platform::EventGate& gate, QObject* owner);
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // The action of the id, made on first use with the menu text; its status
    // tip is the string table's prompt.
    QAction* Action(int id, const QString& text);
    QAction* Find(int id) const;
    void SetHooks(int id, CommandHooks hooks);
    // A rule the command's own enabler must pass as well; a command without
    // hooks gets none.
    void RequireAlso(int id, std::function<bool()> rule);

    // Runs an enabled command; false when it has no handler or is disabled.
    bool Run(int id);
    // The update pass: every action's state, then the bar controls.
    void UpdateEnablers();
    // A bar's controls follow the program's state in each update pass.
    void AddControlUpdater(std::function<void()> updater);

private:
    struct Command {
        QAction* action = nullptr;
        CommandHooks hooks;
    };
    void Update(Command& command) const;

    platform::EventGate& gate_;
    QObject* owner_;
    std::map<int, Command> commands_;
    std::vector<std::function<void()>> controlUpdaters_;
};

} // namespace kv
