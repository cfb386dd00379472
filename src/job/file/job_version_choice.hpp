#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace kv {

// What a job holds that only newer job file versions can keep, newest first.
enum class JobFeature : std::size_t {
    FineResolution,
    RotatedDCodes,
    NewToolTypes,
    NewLayerTypes,
    ScratchGroups,
    RoutingPaths,
    TextBlocks,
    CustomProperties,
    PolygonApertures,
    HighLayers,
    Polygons,
    Count,
};

// The features found in a job, with the tool or layer a question names (that
// of the first element group found with the feature).
struct JOB_CONTENT {
    std::array<bool, static_cast<std::size_t>(JobFeature::Count)> present{};
    int tool = 0;
    std::string toolTypeName;
    int typedLayer = 0;
    std::string layerTypeCode;
    int scratchLayer = 0;
    int routingLayer = 0;
    int polygonLayer = 0;

    bool Has(JobFeature feature) const { return present[static_cast<std::size_t>(feature)]; }
    void Set(JobFeature feature) { present[static_cast<std::size_t>(feature)] = true; }
};

// The oldest version within preferred that holds what the job holds; every
// feature the preferred version cannot hold is asked about first ("...
// Continue?"). -1 when the user answered No.
int ChooseJobVersion(const JOB_CONTENT& content, int preferred);
// For a version the caller gives: asks about every feature that version
// cannot hold. The fine resolution and rotated D-codes are written in every
// version and are not asked. False when the user answered No.
bool ConfirmJobVersionLosses(const JOB_CONTENT& content, int version);

// The version a save writes: a requested version of 1 or more as given (for a
// full job once every loss is confirmed), 0 or less the one
// ChooseJobVersion picks within its magnitude. -1, with "Aborted" shown
// while a working text is, when the user declined.
int ResolveJobSaveVersion(int requested, bool fullJob);

// The job's content as ChooseJobVersion needs it: one walk over every bank,
// layer and sub-layer, into step-and-repeat and composite children.
JOB_CONTENT ScanJobContent();

} // namespace kv
