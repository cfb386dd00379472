#pragma once

namespace kv::view {

// The view's layer of the composition root, after the document's services:
// InstallViewServices (the board's ZoomToBox, the raster contexts' renderer)
// with the board's other view questions still answered by what was
// installed before, so the document keeps its job-change hook; a data change
// also makes the view out of date. Idempotent.
void InstallViewUiServices();

} // namespace kv::view
