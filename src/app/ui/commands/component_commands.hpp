#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The Components menu over the components engines (COMPONENT_ENGINES): the
// package library's commands while it holds packages, imports while it
// exists, the selection commands while a selection is there, each only
// while its engine is installed; the documentation while its file is there,
// the validation options and the last imported component text always; the
// "Components" window, beside the view, while the job holds data.
void AddComponentCommands(CommandTable& commands, QWidget* parent, QWidget& view);

} // namespace kv
