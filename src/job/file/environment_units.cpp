/*
 * Converts lengths between database units and the numbers of an environment file, in both
 * directions. ForFile compares the file's unit with the database's and fixes a factor and a
 * decimal count; writing then multiplies by that factor and reading divides by it. The free
 * functions at the end classify custom names and shape kinds.
 */
#include "job/file/environment_units.hpp"

#include "foundation/numbers/database_units.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kv {

namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kCoordinateLimit = 1e9;

double UnitsPerFileUnit() {
    return static_cast<double>(ResolutionFactor()) * 10000.0;
}

// Clamping comes before the cast, because converting a double outside the int32 range is
// undefined.
std::int32_t ClampedRound(double value) {
    return static_cast<std::int32_t>(
        std::round(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

} // namespace

ENV_UNITS ENV_UNITS::ForFile(bool metricFile) {
    ENV_UNITS units;
    // An inch database with a metric file multiplies by 2.54: at resolution factor 1, length 10000
    // becomes 2.54.
    if (metricFile && !MetricDatabase()) {
        units.factor = kCentimetresPerInch;
    } else if (!metricFile && MetricDatabase()) {
        units.factor = 1.0 / kCentimetresPerInch;
    }
    units.decimals = MetricDatabase() && ResolutionFactor() == 1000 ? 7 : 6;
    return units;
}

double ENV_UNITS::ToFile(std::int32_t length) const {
    return static_cast<double>(length) * factor / UnitsPerFileUnit();
}

std::string ENV_UNITS::LengthText(std::int32_t length) const {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, ToFile(length));
    std::string result(text);
    // 0.500000 becomes 0.5 and 3.000000 becomes 3. Without a point the zeros are part of the whole
    // number and must stay.
    if (result.find('.') != std::string::npos) {
        result.erase(result.find_last_not_of('0') + 1);
        if (result.back() == '.') {
            result.pop_back();
        }
    }
    // A tiny negative length can print as -0.000000, which is stripped to -0.
    return result == "-0" ? "0" : result;
}

std::int32_t ENV_UNITS::FromFile(double value) const {
    return ClampedRound(value * UnitsPerFileUnit() / factor);
}

std::int32_t ENV_UNITS::FromThousandths(double value) const {
    return ClampedRound(value * ResolutionFactor() * 10.0 / factor);
}

bool EnvIsPlainCustomName(std::string_view name) {
    return !name.empty() && name.front() != '<' &&
           name.find_first_of("*?") == std::string_view::npos;
}

bool EnvPlainX(int kind) {
    return kind == 9 || kind == 11 || kind == 12;
}

bool EnvPlainY(int kind) {
    return kind == 6 || kind == 9 || kind == 11 || kind == 12 || kind == 15;
}

} // namespace kv
