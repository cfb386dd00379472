/*
 * Keeps the one table of engine functions, shared by reference, so a replacement holds until the
 * table is reset.
 */
#include "checks/drc/vector_engines.hpp"

#include "checks/drc/vector_drc_engine.hpp"

namespace kv {

namespace {

VECTOR_ENGINES OwnEngines() {
    return {CheckVectorDesignRules, BuildGapHistogram};
}

} // namespace

VECTOR_ENGINES& VectorEngines() {
    static VECTOR_ENGINES engines = OwnEngines();
    return engines;
}

void ResetVectorEngines() {
    VectorEngines() = OwnEngines();
}

} // namespace kv
