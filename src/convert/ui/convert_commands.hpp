#pragma once

namespace kv {

// The polygon conversion's windows in the main frame: the arc-draw commands
// through `AddCommandExtension` (the selection's arcs to chords 33370 and to
// quadrant arcs 33410, the same over the active layers inside the frame 116
// and 115) and the dialogs the selection conversion asks through
// `ModuleEngines()` (`askArcsToChords`, `askRoundChamfers`,
// `runSkeletonDialog`), each writing the remembered values it shows.
void InstallConvertCommands();

} // namespace kv
