/*
 * Converts the contour netlist options between the settings record, whose lengths each carry their
 * own unit, and a block of plain integers for the extraction. Both directions go through mils and
 * ask for the database's system at the time of the call, so a block must be written back under the
 * system it was read in.
 */
#include "job/settings/net_extract_params.hpp"

#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"

#include <utility>

namespace kv {

namespace {

constexpr double kMicronsPerMil = 25.4;
constexpr double kTenthsPerMil = 10.0;

// A length of the block per mil in the database's system.
double BlockUnitsPerMil() {
    return MetricDatabase() ? kMicronsPerMil : kTenthsPerMil;
}

// A length without units is taken in mils, the units of the defaults.
int UnitsOf(const DIM_UNITS& length) {
    return length.units >= kUnitsInch && length.units <= kUnitsMicron ? length.units : kUnitsMil;
}

std::int32_t ToBlockLength(const DIM_UNITS& length) {
    const double mils = length.value * UnitConversionFactor(UnitsOf(length), kUnitsMil);
    // A length of 0.02 inch is 20 mil here, which gives 200 in an inch-based database and 508 in a
    // metric one.
    return RoundToInt(mils * BlockUnitsPerMil());
}

DIM_UNITS FromBlockLength(std::int32_t value, const DIM_UNITS& was) {
    const double mils = value / BlockUnitsPerMil();
    // The stored unit code is kept even where UnitsOf fell back to mil, so the next read falls
    // back the same way. Rounding is not undone: in an inch-based database 0.25 mil is read as 3
    // tenths and comes back as 0.3 mil.
    return DIM_UNITS(mils * UnitConversionFactor(kUnitsMil, UnitsOf(was)), was.units);
}

} // namespace

CNL_PARAMS ReadNetExtractParams(const CAM_SETTINGS& record) {
    CNL_PARAMS params;
    params.options = record.Get(settings::kNetExtractOptions);
    params.exportOptions = record.Get(settings::kNetExtractExportOptions);
    params.length1 = ToBlockLength(record.Get(settings::kNetExtractLength1));
    params.length2 = ToBlockLength(record.Get(settings::kNetExtractLength2));
    params.flag = record.Get(settings::kNetExtractFlag) != 0;
    params.length3 = ToBlockLength(record.Get(settings::kNetExtractLength3));
    return params;
}

void WriteNetExtractParams(const CNL_PARAMS& params, CAM_SETTINGS& record) {
    record.Set(settings::kNetExtractOptions, params.options);
    record.Set(settings::kNetExtractExportOptions, params.exportOptions);
    const std::pair<SETTINGS_FIELD<DIM_UNITS>, std::int32_t> lengths[] = {
        {settings::kNetExtractLength1, params.length1},
        {settings::kNetExtractLength2, params.length2},
        {settings::kNetExtractLength3, params.length3},
    };
    for (const auto& [field, value] : lengths) {
        // The old length is read first because its unit decides how the new value is stored.
        record.Set(field, FromBlockLength(value, record.Get(field)));
    }
    record.Set(settings::kNetExtractFlag, static_cast<std::uint8_t>(params.flag ? 1 : 0));
}

} // namespace kv
