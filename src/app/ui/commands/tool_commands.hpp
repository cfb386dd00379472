#pragma once

#include <functional>
#include <string>

class QWidget;

namespace kv {

class CommandTable;

namespace view {
class CZorb7View;
} // namespace view

// Every tool command: it starts the tool, or ends it when it is current, and
// gives the view the focus.
void AddToolCommands(CommandTable& commands, QWidget& view);

// Whether the job's NC tool table defines any tool: what the routing tools
// and commands need.
bool AnyNcToolDefined();

// What starting and ending tools asks of the main window: the view, the
// tool's cursor over it and its prompt (an empty prompt brings the idle text
// back), the rubber frame. RemoveToolControlHooks empties them again.
void InstallToolControlHooks(view::CZorb7View& view,
                             std::function<void(const std::string&)> showPrompt);
void RemoveToolControlHooks();

// The "Add Text" dialog that the Add Text tool opens over the view, false
// when cancelled; the text commands' library installs it. Without one the
// tool ends at once.
void SetAddTextDialog(std::function<bool(QWidget& parent)> dialog);

} // namespace kv
