#pragma once

#include "convert/f_to_polygons_options.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kv {

struct POSITION;
struct REGION;
struct SUBLAYER;

// The REGIONs whose draws a trace takes.
using TracedRegionTest = std::function<bool(const REGION&)>;

// The selected draws whose D-code is an F aperture.
std::int32_t CountSelectedFTraces();

// The selected draws of every shown layer broken where they cross one
// another, the pieces committed into the selection with undo and the crossed
// draws deleted, so that chains can turn at the crossings.
void SplitSelectedDrawsAtOverlaps();

// The selected F traces of every shown layer traced into polygons, filed
// selected into work bank 3 and their draws deleted; the number of draws
// deleted. An open chain leaves its draws and the run's smallest gap and
// its place in the options; with autoset the gap becomes the tolerance.
std::int32_t ConvertFTracesToPolygons(F_TO_POLYGONS& options);

// One sub-layer's F traces (or zero-size draws) traced, by F class, and
// left in the options' results, nested into outlines with holes when asked.
void ConvertSublayerFTraces(F_TO_POLYGONS& options, SUBLAYER& sublayer);

// Every shown selected sub-layer's contours traced with the options and
// handed to the sink with the place of their sub-layer in work bank 3; then
// the draws of the contours taken are deleted. The number deleted. Whatever
// the sink throws ends the run before any draw is deleted.
using TracedContoursSink = std::function<void(const POSITION& place, GroupListPtr contours)>;
std::int32_t TraceSelectedSublayers(F_TO_POLYGONS& options, const TracedContoursSink& sink);

// The closed contours of the straight and arc draws of the sub-layer's
// REGIONs the test passes, holes as polygons of their own; their draws go
// on the options' removal list. Full circles become circles untraced.
std::vector<lPOLY> TraceContoursInLayer(F_TO_POLYGONS& options, SUBLAYER& sublayer,
                                        const TracedRegionTest& test);

// "Expand/Contract By": the one closed F-trace contour of the first shown
// selected layer grown by the amount (a percentage of its largest inscribed
// diameter), its draws replaced unselected. Throws, before any change, when
// the selection holds no closed contour, more than one, draws of more than
// one D-code, or a contour the offset does not keep whole. 1 when done.
std::int32_t ResizeFTraceContour(F_TO_POLYGONS& options, const DIM_OR_PERCENT& amount);

} // namespace kv
