#pragma once

#include "checks/drc/drc_parameters.hpp"
#include "geometry/primitives/rect.hpp"

#include <functional>
#include <optional>

namespace kv {

struct DRC_VIOLATION_ARRAY;

// The raster DRC over the board layers of the shown copper, in ascending
// order: each board layer rendered at pixelSize (the raster context's unit,
// 10 x the resolution factor database units) over the extent of the checked
// copper, cut to the frame; its side-connected areas labelled; for each two
// areas the nearest pair of their edge pixels closer than the largest rule
// plus a pixel is a gap of that centre distance less one pixel, judged by
// the elements at its ends as the contour DRC judges (codes 1, 2, 3),
// reported with its ends half a pixel inside the centres, the narrowest of
// a board layer first, up to the error limit. progress is asked once per board layer; false there
// cancels (USER_CANCEL_EXCEPTION). False, the error shown, when a board layer cannot be rendered
// (111, 112) or the raster cannot be made.
bool CheckRasterDesignRules(const DRC_PARAMETERS& parameters, const std::optional<lRECT>& frame,
                            double pixelSize, DRC_VIOLATION_ARRAY& violations,
                            const std::function<bool(int boardLayer)>& progress = {});

} // namespace kv
