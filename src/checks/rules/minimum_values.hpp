#pragma once

#include <cstdint>

namespace kv {

class DFM_RUN;
struct DFM_PARAMETERS;

// What Find Minimum measures: the values of its statement and menu titles.
enum class MinimumMode : int { kSpacing = 0, kFeature = 1, kAll = 2 };

// The outline margin of a minimum run: twice the largest length the mode
// measures against in the parameters (spacing; feature or sliver size;
// all three), at least 1000.
std::int32_t MinimumOutlineMargin(const DFM_PARAMETERS& parameters, MinimumMode mode);

// Measures per layer of the run and shows the results. With the BOL check
// (not for the feature width) the first board outline layer's outlines are
// measured against; when there are none the user is asked, and a No ends it
// without a run (false). Spacing and feature width record their statement.
bool FindMinimum(DFM_RUN& run, MinimumMode mode, const DFM_PARAMETERS& parameters);

// Per layer, where the smallest value occurs, as one finding of the
// minimum-spacing or minimum-feature category (an arrow across it).
// The smallest gap between two different copper areas of the current
// layer's outlines, areas touching a blankout left out, with connected
// areas also within one area; then, with BOL outlines and on a layer that is
// not itself one, the smallest gap between copper and the board outline, its
// finding's second layer the BOL layer. A note marker when neither found one
// (missing data or one area).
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
