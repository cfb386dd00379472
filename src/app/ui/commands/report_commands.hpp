#pragma once

class QWidget;

namespace kv {

class CommandTable;

// Job Properties (33024), File ▸ Report's Generate (33006), View (33029) and
// Set Name (33280), Save By Board Layer (33040), the DFM XML report (34105,
// while a DFM result and its writer are there) and the stencil check's
// commands: Sanity Check (33911, "Allowed Center Offset (Percent)", while
// its engine is installed), its results shown again (33912) and stored as
// pads (33935), both while the last check's markers are the stencil check's.
void AddReportCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
