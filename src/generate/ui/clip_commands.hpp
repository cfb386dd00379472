#pragma once

namespace kv {

// The clip of a layer by a polygon becomes the module engines' clipToPolygons
// (the automation's ClipToPoly), one undo step per run.
void InstallClipCommands();

} // namespace kv
