#pragma once

namespace kv {

// Installs the editing engines behind document commands: the collinear
// trace merge (33473) into SelectionEditEngines() and the layer intersection
// as the clip of one layer by another (34085) into LayerCommandEngines().
void InstallEditEngines();

} // namespace kv
