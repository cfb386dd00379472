/*
 * Reads and writes a tool's machining parameters as one tab-separated line and converts them
 * between English and metric units. Reader and writer must keep the same field order: units, p1,
 * p3, p0, p4, q, p2.
 */
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

namespace kv {

namespace {

constexpr double kEnglishToMetricSpeed = 0.4233333333333333;
constexpr double kMetricToEnglishSpeed = 2.362204724409449;
constexpr double kInchToMm = 25.4;
constexpr double kMmToInch = 0.03937007874015748;

std::string_view UnitsWord(std::uint32_t units) {
    switch (units) {
    case kToolUnitsEnglish:
        return "English";
    case kToolUnitsMetric:
        return "Metric";
    default:
        return "Unknown";
    }
}

} // namespace

// When the first word is neither unit name, units end up unknown and the other members keep their
// earlier values.
void ParseToolParams(NC_TOOL_PARAMS& params, std::string_view text) {
    MACRO_ARGS fields("\t");
    fields.text = std::string(TrimSpace(text));
    params.units = kToolUnitsUnknown;
    const std::string word = fields.PopField();
    if (word == "English") {
        params.units = kToolUnitsEnglish;
    } else if (word == "Metric") {
        params.units = kToolUnitsMetric;
    } else {
        return;
    }
    params.p[1] = LeadingDouble(fields.PopField());
    params.p[3] = LeadingDouble(fields.PopField());
    params.p[0] = LeadingDouble(fields.PopField());
    params.p[4] = LeadingDouble(fields.PopField());
    params.q = LeadingInt(fields.PopField());
    // The last field is optional; when it is absent, p2 stays as the caller left it.
    if (!fields.IsEmpty()) {
        params.p[2] = LeadingDouble(fields.PopField());
    }
}

std::string FormatToolParams(const NC_TOOL_PARAMS& params) {
    MACRO_ARGS fields("\t");
    fields.AddText(UnitsWord(params.units));
    fields.AddDouble(params.p[1]);
    fields.AddDouble(params.p[3]);
    fields.AddDouble(params.p[0]);
    fields.AddDouble(params.p[4]);
    fields.AddInt(params.q);
    fields.AddDouble(params.p[2]);
    return fields.text;
}

void ConvertToolParamsUnits(NC_TOOL_PARAMS& params, bool toMetric) {
    const std::uint32_t target = toMetric ? kToolUnitsMetric : kToolUnitsEnglish;
    // Without known units there is no factor to apply, and values already in the target units
    // would be scaled twice.
    if (params.units == kToolUnitsUnknown || params.units == target) {
        return;
    }
    // An English feed of 100 becomes about 42.33 metric. p0 and q have no units and are left
    // alone.
    const double speed = toMetric ? kEnglishToMetricSpeed : kMetricToEnglishSpeed;
    params.p[1] *= speed;
    params.p[2] *= speed;
    params.p[3] *= speed;
    params.p[4] *= toMetric ? kInchToMm : kMmToInch;
    params.units = target;
}

} // namespace kv
