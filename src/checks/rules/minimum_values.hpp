#pragma once

namespace kv {

class DFM_RUN;

// Per layer, where the smallest value occurs, as one finding of the
// minimum-spacing or minimum-feature category (an arrow across it).
// The smallest gap between two different copper areas of the current
// layer's outlines, areas touching a blankout left out; a note marker when
// there is none (missing data or one area).
void FindMinimumSpacingInLayer(DFM_RUN& run);
// The narrowest copper feature of the current layer; a zero-size element
// instead marks the first such element with a plain marker, and the
// minimum is 0. Nothing for drill layers.
void FindMinimumFeatureInLayer(DFM_RUN& run);
// Both, and on a drill layer its first hole of the smallest tool size.
void FindMinimumAllInLayer(DFM_RUN& run);
// Marks each hit (or only the first) of the drill layer's smallest tool
// size with a plain marker whose text is the D-code's description, straight
// into the marker list: no category, no budget.
void FindSmallestHolesInLayer(DFM_RUN& run, int drillLayer, bool firstOnly);

} // namespace kv
