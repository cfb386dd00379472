/*
 * Selects the pads on the current layer whose stencil ratio falls on the chosen side of a limit,
 * and words the result. For a pad, RatioPadBox gives the bounding box, PadRatio turns it into a
 * number and BreaksRatioRule judges that number; SelectPadsByRatio hands the three, chained as one
 * test, to the selection walk.
 */
#include "app/document/pad_ratio_selection.hpp"

#include "app/document/selection_tests.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

lRECT RatioPadBox(const DBP& element) {
    if (element.region->kind == kFlash) {
        // A flash takes its box from the D-code's shape, not from its place on the board; only the
        // width and height matter to the ratio.
        return GetShapeBox(Board().dcodes->Record(element.region->dcode).shape, true);
    }
    return RecordBox(element.region->kind, *element.element);
}

} // namespace

double PadRatio(const lRECT& box, const PAD_RATIO_RULE& rule) {
    const double dx = double(box.maxx) - box.minx;
    const double dy = double(box.maxy) - box.miny;
    const double t = rule.thickness;
    if (rule.kind == kAspectRatio) {
        return std::min(dx, dy) / t;
    }
    // A 40 by 20 box with thickness 5 gives 800 / (2 * 60 * 5), about 1.33; its aspect ratio is 20
    // / 5 = 4.
    return (dx * dy) / (2 * (dx + dy) * t);
}

bool BreaksRatioRule(double ratio, const PAD_RATIO_RULE& rule) {
    if (ratio == 0 || std::isnan(ratio)) {
        return false;
    }
    // A ratio equal to the limit passes in both directions.
    return rule.selectSmaller ? rule.limit > ratio : ratio > rule.limit;
}

int SelectPadsByRatio(Job& job, const PAD_RATIO_RULE& rule) {
    const CurrentJobScope current(job);
    const int layer = CurrentLayer();
    ELEMENT_TEST test;
    test.kinds = kTestFlashes | kTestPolygons;
    test.regionTest = [layer](const REGION& region) {
        return GetRegionLayerNumber(&region) == layer && !IsRegionInScratchSublayer(&region);
    };
    test.elementTest = [&rule](const DBP& element) {
        return BreaksRatioRule(PadRatio(RatioPadBox(element), rule), rule);
    };
    return SelectByElementTest(job, test);
}

std::string PadRatioSelectionText(int selected, int layer, const PAD_RATIO_RULE& rule) {
    const std::string thickness = FormatLengthDouble(rule.thickness);
    // Each formula is itself a format whose %s takes the thickness text.
    const char* formula =
        rule.kind == kAspectRatio ? "min(d.x, d.y) / (%s)" : "(d.x*d.y) / (2*(d.x+d.y)*(%s))";
    return FormatString("Selected %s in layer %d using:\nd = dimension of bounding box\nratio = ",
                        CountTextLower(selected, "pad", false, false), layer) +
           FormatString(formula, thickness) +
           FormatString("\nRule: ratio %c %g", rule.selectSmaller ? '<' : '>', rule.limit);
}

} // namespace kv
