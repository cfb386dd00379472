/*
 * Turns the default number format of the database's unit system into a Gerber export record, with
 * the argument choosing the dialect.
 */
#include "io/gerber/write/gerber_layer_export.hpp"

#include "foundation/numbers/database_units.hpp"
#include "job/settings/unit_system.hpp"

#include <algorithm>

namespace kv {

GERBER_FORMAT DatabaseGerberFormat(bool x2) {
    const SETTINGS_NUMBER_FORMAT number = DefaultGerberFormat(MetricDatabase());
    GERBER_FORMAT format;
    format.coordinateFlags = number.flags;
    format.integerDigits = number.integers;
    format.decimalDigits = std::min(number.decimals, kMostGerberDecimals);
    format.stepRepeatCodes = true;
    format.dialect = x2 ? kGerberExtendedV2 : kGerberExtended;
    // Without x2 the output flags stay as GERBER_FORMAT starts them.
    if (x2) {
        format.outputFlags = kV2OutputFlags;
    }
    return format;
}

} // namespace kv
