#pragma once

class QMenu;
class QMenuBar;

namespace kv {

class CommandTable;

// The kind of a Shape command, -1 for another command.
int ShapeKindOfCommand(int id);

// The editor's menu bar: Edit, Select, Shape, Dimensions..., Layers...,
// Operations, Goto and Custom Apertures, each item the table's action of its
// id. The chooser has no Operations and no Custom Apertures.
void BuildDCodeEditorMenuBar(CommandTable& commands, QMenuBar& bar, bool chooser);
// The Shape popup's kinds, then, with dimensions, Dimensions... and Angle....
void FillShapeMenu(CommandTable& commands, QMenu& menu, bool withDimensions);

} // namespace kv
