#pragma once

#include <cstddef>

class QWidget;

namespace kv {

// The "Step And Repeat" dialog, then the step (create mode) or the change of
// the selected blocks (change mode), with the last parameters and the step
// options of the settings record.
void RunStepAndRepeatDialog(bool changeMode, QWidget* parent);
// Steps the selection by the recent entry, blocks kept; a used entry moves to
// the head of the list.
void ApplyRecentStepAndRepeat(std::size_t index);

// Edit ▸ Step And Repeat (32864, 33170, 33171, 33173-33175 and the recent
// entries 33311-33315) through `AddCommandExtension`, the automation members
// and the undo of creations and changes.
void InstallStepRepeatCommands();

} // namespace kv
