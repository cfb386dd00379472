#include "view/input/measuring_clicks.hpp"

#include "edit/edit_overlay.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/overlays/screen_grid.hpp"
#include "view/texts/point_texts.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kv::view {

namespace {

constexpr double kSmallestDimensionInch = 0.1;

lPOINT GridSnappedCrosshair(const VIEW_STATE& view) {
    return TheGrid().snaps ? SnapToGrid(view.crosshair) : view.crosshair;
}

std::int64_t LongerAxis(lPOINT a, lPOINT b) {
    return std::max(std::llabs(static_cast<std::int64_t>(b.x) - a.x),
                    std::llabs(static_cast<std::int64_t>(b.y) - a.y));
}

} // namespace

DimensionPoints& TheDimensionPoints() {
    static DimensionPoints points{};
    return points;
}

void MeasuringToolClick(VIEW_STATE& view) {
    TheEditOverlay().MeasuringClick(GetOperationPoint(view));
}

void DimensioningToolClick(const VIEW_STATE& view, TOOL_STATE& state) {
    DimensionPoints& points = TheDimensionPoints();
    if (state.step < 0 || state.step > 1) {
        ClearStatusText();
        state.step = 0;
        SayToolNotAvailable(state.command);
        return;
    }
    const lPOINT at = GridSnappedCrosshair(view);
    points[static_cast<std::size_t>(state.step)] = at;
    std::string text = "Dimension from " + FormatPoint(points[0], ", ") + " ";
    if (state.step == 1) {
        const std::int64_t apart = LongerAxis(points[0], at);
        if (apart <= RoundToInt(kSmallestDimensionInch * UnitsToDatabaseFactor(kUnitsInch))) {
            BeepWarning();
            SetStatusText("Measurement too small (" +
                          FormatLengthDouble(static_cast<double>(apart)) + ")");
            return;
        }
        text += "to " + FormatPoint(at, ", ");
    }
    SetStatusText(text);
    ++state.step;
}

} // namespace kv::view
