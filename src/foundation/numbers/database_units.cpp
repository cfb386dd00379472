/*
 * Holds the unit system and resolution factor in one function-local static, built on first use, so
 * calls during static initialization still find the defaults.
 */
#include "foundation/numbers/database_units.hpp"

namespace kv {

namespace {

struct DatabaseUnits {
    bool metric = false;
    int resolutionFactor = 100;
};

DatabaseUnits& Units() {
    static DatabaseUnits units;
    return units;
}

} // namespace

bool MetricDatabase() {
    return Units().metric;
}
void SetMetricDatabase(bool metric) {
    Units().metric = metric;
}

int ResolutionFactor() {
    return Units().resolutionFactor;
}
void SetResolutionFactor(int factor) {
    Units().resolutionFactor = factor;
}

} // namespace kv
