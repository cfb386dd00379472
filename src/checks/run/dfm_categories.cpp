/*
 * Gives access to the job's findings by category and adds marker copies to them.
 */
#include "checks/run/dfm_categories.hpp"

#include "board/job.hpp"

namespace kv {

DFM_VIOLATIONS_BY_CATEGORY& DfmViolationsByCategory(Job& job) {
    return job.dfmViolations.Get();
}

void RecordInCategory(DFM_VIOLATIONS_BY_CATEGORY& index, std::int32_t category,
                      const GX_MARKER& marker) {
    // The category is created on first use. A field added to GX_MARKER must also be copied here to
    // be kept.
    GX_MARKER& copy = index.categories[category].emplace_back();
    copy.kind = marker.kind;
    copy.layer = marker.layer;
    copy.second = marker.second;
    copy.text = marker.text;
    copy.box = marker.box;
    copy.scale = marker.scale;
    copy.correctByScratch = marker.correctByScratch;
}

} // namespace kv
