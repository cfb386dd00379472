#pragma once

class QWidget;

namespace kv {

class CommandTable;
class Job;

// The polygon conversions that ask a D-code: polygons to F-trace contours
// (33222, "D Code for F traces") and polygons filled with traces (33317).
void AddPolygonDCodeCommands(CommandTable& commands, QWidget* parent);
// Adds them to the main frame's commands when it is made.
void InstallPolygonDCodeCommands();

// The fill D-code chosen in "Select D Code for fill (must be C)", asked
// again after "You must pick a D Code of shape C\nand of non-zero width for
// filling" until it is round with a width; it becomes the current D-code and
// the settings' fill D-code. False on Cancel.
bool ChooseFillDCode(Job& job, QWidget* parent);

} // namespace kv
