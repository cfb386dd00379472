#pragma once

class QWidget;

namespace kv {

class CommandTable;
class IDLE_TASK_QUEUE;
class UpdateChecker;

// Help's update items: check now (33358), the pop-up toggle (33984, checked
// while the mode is not never) and the update page (33759, posted by the
// checks): the desktop's browser, else CUpdateDlg over the parent, whose
// radio buttons become the update mode however it closes.
void AddUpdateCommands(CommandTable& commands, IDLE_TASK_QUEUE& idleTasks, UpdateChecker& checker,
                       QWidget* parent);

} // namespace kv
