/*
 * Turns script calls into soldermask setups and runs. The lambdas unpack the arguments by
 * position, convert lengths from display units to database units, and hand over to the functions
 * of soldermask_settings, which store the values. Autoblob instead fills the shared
 * ConsolidationOptions object and runs on that.
 */
#include "generate/ui/soldermask_members.hpp"

#include "automation/script_arguments.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/soldermask_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"

#include <cmath>
#include <optional>

namespace kv {

namespace {

// A signed length in display units as database units within the coordinate
// range; error 136 quoting it otherwise.
std::optional<std::int32_t> ConvertSignedLength(double value) {
    const double units = value * UnitsPerDisplayUnit();
    // Tested before rounding, so that the result fits the integer. The isfinite test is needed for
    // NaN, which would pass the range comparison; a length of exactly kMaxCoordinate is accepted.
    if (!std::isfinite(units) || std::abs(units) > kMaxCoordinate) {
        ReportError(kErrScriptArguments, FormatString("%g", value));
        return std::nullopt;
    }
    return RoundToInt(units);
}

// The first picked layer up to the highest used one; 0 when none is picked.
int FirstPickedLayer() {
    const int last = HighestUsedLayer();
    for (int layer = 1; layer <= last; ++layer) {
        if (IsLayerPicked(layer)) {
            return layer;
        }
    }
    return 0;
}

// Takes clear destination, inside frame, tolerance and largest shape, in that order. Both lengths
// are converted before the options are touched, so a refused one returns an empty value and leaves
// them as they were.
ScriptVariant Autoblob(DispatchArguments arguments) {
    const std::optional<std::int32_t> tolerance = ConvertScriptLength(arguments[2].ToDouble());
    if (!tolerance) {
        return {};
    }
    const std::optional<std::int32_t> largest = ConvertScriptLength(arguments[3].ToDouble());
    if (!largest) {
        return {};
    }
    AUTOBLOB_OPTIONS& options = ConsolidationOptions();
    options.tolerance = *tolerance;
    options.largestShape = *largest;
    options.clearDestination = arguments[0].ToBool();
    options.insideFrameOnly = arguments[1].ToBool();
    const int layer = FirstPickedLayer();
    if (layer == 0) {
        // By now the four argument values are already in the shared options; the layers and the
        // D-code start keep what they had.
        ErrorBox("No soldermask layer");
        return ScriptVariant(-1);
    }
    // This also changes the soldermask layer that RunStoredSoldermask reads later.
    SoldermaskLayer() = static_cast<std::uint32_t>(layer);
    options.soldermaskLayer = SoldermaskLayer();
    options.destinationLayer = ToolsDestinationLayer();
    options.newDCodeStart = CamSettings().Get(settings::kToolsNewDCode);
    return ScriptVariant(AutoblobRun(options));
}

} // namespace

// One object, made on the first call and kept until the program ends, so a field that is not set
// again keeps its last value.
AUTOBLOB_OPTIONS& ConsolidationOptions() {
    static AUTOBLOB_OPTIONS options;
    return options;
}

void BindSoldermaskMembers(DispatchTable& table) {
    table.BindMember("GenerateSoldermask", [](ScriptObjectFields&, DispatchArguments a) {
        return ScriptVariant(GenerateSoldermask(CurrentJob(), a[0].ToLong(), a[1].ToLong(),
                                                a[2].ToBool(), a[3].ToBool(), a[4].ToBool()));
    });
    // The script gets an empty value whether or not the setup was accepted. The tolerance is
    // converted first, so a bad one is reported before the D code is looked at.
    table.BindMember("SoldermaskSetupDCodes", [](ScriptObjectFields&, DispatchArguments a) {
        const std::optional<std::int32_t> tolerance = ConvertScriptLength(a[2].ToDouble());
        if (tolerance) {
            SoldermaskSetupDCodes(a[0].ToLong(), a[1].ToBool(), *tolerance, a[3].ToLong());
        }
        return ScriptVariant();
    });
    table.BindMember("SoldermaskSetupSwell", [](ScriptObjectFields&, DispatchArguments a) {
        // The signed conversion lets a negative fixed amount through.
        const std::optional<std::int32_t> fixed = ConvertSignedLength(a[3].ToDouble());
        if (fixed) {
            SoldermaskSetupSwell(a[0].ToBool(), a[1].ToDouble(),
                                 static_cast<std::uint32_t>(a[2].ToLong()), *fixed, a[4].ToBool(),
                                 a[5].ToBool());
        }
        return ScriptVariant();
    });
    table.BindMember("Autoblob",
                     [](ScriptObjectFields&, DispatchArguments a) { return Autoblob(a); });
}

} // namespace kv
