#pragma once

class QWidget;

namespace kv {

class CommandTable;
class MainFrameBars;

// The Position bar's controls, each named by its control id: the units
// combo (32934), the X and Y buttons (1278, 1279: the Go To commands, whose
// handlers their owner sets), the X and Y fields (1272, 1273: the crosshair
// in the current coordinate mode; focusing one copies its text to the
// clipboard), Polar (1738), Relative (1271), the Rel. Origin tool (1740) and
// the zoom field (1739: Enter or leaving it applies the typed zoom once).
// The controls follow the state in every update pass of the command table
// and a few times a second.
void BuildPositionBar(MainFrameBars& bars, CommandTable& commands, QWidget& view);

} // namespace kv
