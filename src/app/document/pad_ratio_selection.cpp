#include "app/document/pad_ratio_selection.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"
#include "view/selection/selection_criteria.hpp"
#include "view/selection/selection_moves.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

PAD_RATIO_RULE& PadRatioRule() {
    static PAD_RATIO_RULE rule;
    return rule;
}

double PadRatio(const lRECT& box, std::int32_t wallThickness, int kind) {
    const double dx = static_cast<double>(box.maxx) - box.minx;
    const double dy = static_cast<double>(box.maxy) - box.miny;
    const double t = wallThickness;
    if (kind == kAspectRatio) {
        return std::min(dx, dy) / t;
    }
    return dx * dy / (2 * (dx + dy) * t);
}

bool RatioBreaksRule(double ratio, const PAD_RATIO_RULE& rule) {
    if (ratio == 0 || !std::isfinite(ratio)) {
        return false;
    }
    const double limit = rule.kind == kAspectRatio ? rule.aspectLimit : rule.areaLimit;
    return rule.side == kRatioSmaller ? limit > ratio : ratio > limit;
}

int SelectPadsByRatio(Job& job, const PAD_RATIO_RULE& rule) {
    const CurrentJobScope current(job);
    const int layer = job.board.currentLayer;
    // Replacing deselects everything first, so what merges is the count.
    return view::SelectMatchingElements(
        0,
        [layer](const REGION* region) {
            return (region->kind == kFlash || region->kind == kRegionKind) &&
                   GetRegionLayerNumber(region) == layer && !view::ElementDrawsClear(*region);
        },
        [&rule](const DBP& element) {
            return RatioBreaksRule(
                PadRatio(ElementBBox(element, true), rule.wallThickness, rule.kind), rule);
        });
}

std::string PadRatioReport(int count, int layer, const PAD_RATIO_RULE& rule) {
    const std::string pads = CountTextLower(count, "pad", false, false);
    const std::string thickness = FormatLengthDouble(rule.wallThickness);
    const char comparison = rule.side == kRatioSmaller ? '<' : '>';
    if (rule.kind == kAspectRatio) {
        return FormatString("Selected %s in layer %d using:\nd = dimension of bounding box\n"
                            "ratio = min(d.x, d.y) / (%s)\nRule: ratio %c %g",
                            pads, layer, thickness, comparison, rule.aspectLimit);
    }
    return FormatString("Selected %s in layer %d using:\nd = dimension of bounding box\n"
                        "ratio = (d.x*d.y) / (2*(d.x+d.y)*(%s))\nRule: ratio %c %g",
                        pads, layer, thickness, comparison, rule.areaLimit);
}

} // namespace kv
