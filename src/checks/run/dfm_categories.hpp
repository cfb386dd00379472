#pragma once

#include "board/store/markers.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace kv {

class Job;

// What a DFM finding is about; the numbers are the report's.
enum DfmCategory : std::int32_t {
    kDfmFeatureSize = 0,
    kDfmSpacing = 1,
    kDfmThermal = 2,
    kDfmDrill = 3,
    kDfmSoldermask = 4,
    kDfmTombstone = 5,
    kDfmMinimumFeatureSize = 6,
    kDfmMinimumSpacing = 7,
};

// The last run's findings by category, in recording order, for the XML
// report. They are copies without polygons rather than places in the marker
// list, which the results sort and from which they drop notes; a new run
// empties them.
struct DFM_VIOLATIONS_BY_CATEGORY {
    std::map<std::int32_t, std::vector<GX_MARKER>> categories;
};

DFM_VIOLATIONS_BY_CATEGORY& DfmViolationsByCategory(Job& job);

// The marker as the category index keeps it: everything but the polygons.
void RecordInCategory(DFM_VIOLATIONS_BY_CATEGORY& index, std::int32_t category,
                      const GX_MARKER& marker);

} // namespace kv
