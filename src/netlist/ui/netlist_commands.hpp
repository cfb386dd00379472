#pragma once

class QWidget;

namespace kv {

class Job;

// The compare command: the dialog, then, unless cancelled, the REF start
// recorded and the compare (or, for "&Map NUT", the mapping with the options
// and report file name as they were before the dialog) run.
void CompareNetlistsCommand(Job& job, QWidget* parent);

// The net compare in the main frame through `AddCommandExtension`: "&Compare
// Two Netlists..." (33181, while the REF start layer is above 1), "&Display
// Errors..." (33183, while the job has an errors record) and the error
// browser over the frame's view; the contour extraction "E&xtract..."
// (33176) and "&Lloyd Doyle..." (33275) with the engine's options dialog,
// "&Import Copper Polygons" (33615, while a polygons file is saved), "Find
// Path Connecting Two &Holes" (33651, its text in "Connection Path"), the
// connectivity tool's set-up, click and leave (33730) with its job-change
// hooks, and the script's contour extraction (MODULE_ENGINES).
void InstallNetlistCommands();

} // namespace kv
