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
// browser over the frame's view.
void InstallNetlistCommands();

} // namespace kv
