#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

class Job;
class ReportFile;

enum class NetCompareMode : int {
    // Reports shorts, opens, unmatched and N/C mismatches.
    kCompare = 0,
    // Renames every NUT net to the REF net it maps to, when nothing is
    // shorted or open.
    kMapNUT = 1,
};

struct NETCMP_RESULT {
    // Errors kept.
    std::int32_t errors = 0;
    // NUT nets seen; -1 when the run failed or was aborted.
    std::int32_t nutNets = 0;
    // NUT nets reported as unmapped.
    std::int32_t unmatched = 0;
    // Elements renamed by Map NUT.
    std::int32_t changed = 0;
};

// Compares the pads of the NUT (layers below the REF start layer) with those
// of the REF (from it up), board layer by board layer (boardLayers, base -1
// so that 0 may be a member), under NetCompareOptions(). The report is open
// with its header written; the body goes there. The previous errors record
// is discarded first; a compare that keeps errors leaves a new one.
// Failures are reported; the layer table is left as it was.
NETCMP_RESULT CompareNetlists(Job& job, NetCompareMode mode, const SET_OF_SMALL_INTS& boardLayers,
                              ReportFile& report);

} // namespace kv
