/*
 * Keeps the run's options in function-local statics, built on first use and shared by reference.
 */
#include "job/settings/run_options.hpp"

namespace kv {

SKELETON_OPTIONS& SkeletonOptions() {
    static SKELETON_OPTIONS options;
    return options;
}

bool& DrcPolygonsAsPads() {
    static bool asPads = false;
    return asPads;
}

} // namespace kv
