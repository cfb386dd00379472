#pragma once

class QWidget;

namespace kv {

class CommandTable;
class DispatchTable;

// Edit ▸ Edit Selection and View's Elements Overlapping Crosshair: each asks
// its value (the gap, the extension and the expand or contract amount are
// remembered for the run), runs the document's command and reports; a
// command whose engine has not landed stays disabled.
void AddSelectionEditingCommands(CommandTable& commands, QWidget* parent);

// The automation's MergeColinearTraces, RoutingUngroupToTraces,
// RoutingUngroupToTracesEx and SmallestCoveringRectangle.
void BindSelectionEditingMembers(DispatchTable& table);

} // namespace kv
