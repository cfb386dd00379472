#pragma once

class QWidget;

namespace kv {

class CommandTable;

// The one-rule commands of the DFM menu: Spacing Violations (33647), Feature
// Size Violations (33648), Drill Violations (33816), Find Smallest Drill
// Holes (33787), Find Minimum Feature Size (33644), Find Minimum Spacing
// (33645) and Find Min All (33933). Each shows its sheet over the settings'
// DFM parameters, stores them on OK and runs.
void AddDfmRuleCommands(CommandTable& commands, QWidget* parent);

// The width, spacing and drill pages of the All Violations sheet.
void RegisterDfmRulePages();

} // namespace kv
