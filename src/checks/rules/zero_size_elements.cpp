/*
 * Finds elements that would be drawn with no width or no height and gives a point for each. The
 * D-code is tested once per region, since its records share it; the blankouts are then asked for
 * each record.
 */
#include "checks/rules/zero_size_elements.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_queries.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/run/blankout_index.hpp"

namespace kv {

std::vector<lPOINT> CollectZeroSizeElements(int layer, const BLANKOUT_INDEX* blankouts) {
    std::vector<lPOINT> points;
    if (!Board().dcodes) {
        return points;
    }
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    ForEachRegionInBankLayers(kUnselectedBank, layers, [&](REGION* region) {
        const bool drawn =
            region->kind == kFlash || region->kind == kStraight || region->kind == kArc;
        // The range test comes before the table is read, so a number past its end never reaches
        // Record.
        if (!drawn || region->dcode >= kMaxDCodes) {
            return;
        }
        const SHAPE_EXTENT extent =
            GetShapeExtent(Board().dcodes->Record(region->dcode).shape, false);
        // One zero side is enough: an extent of 0 by 100 is collected, one of 50 by 100 is not.
        if (extent.width != 0 && extent.height != 0) {
            return;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            const DBP element{region, record};
            const lPOINT point =
                region->kind == kFlash ? GetElementAnchor(element) : ElementReferencePoint(element);
            if (!IsPointMasked(blankouts, point)) {
                points.push_back(point);
            }
        }
    });
    return points;
}

} // namespace kv
