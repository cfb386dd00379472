/*
 * Decides which file version a save writes and asks the user about content that version would
 * lose. ResolveJobSaveVersion takes the request: 1 or more is kept, after ConfirmJobVersionLosses
 * for a full job, and 0 or less goes to ChooseJobVersion. Both walk kFeatureRows against the
 * scanned JOB_CONTENT and stop at the first No. The newest-first order of the table is what lets
 * ChooseJobVersion return at the first row that fits.
 */
#include "job/file/job_version_choice.hpp"

#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <iterator>

namespace kv {
namespace {

// Takes the description, the row's version, its suffix and its consequence, in the order AskToLose
// passes them.
constexpr const char* kVersionQuestion =
    "%s!\nYou need to use jobfile version %d%s\n(File/Save Options/Preferences).\n"
    "If you choose to continue %s";
constexpr const char* kOrHigher = " or higher";

struct FEATURE_ROW {
    JobFeature feature;
    int version;
    const char* suffix;
    const char* consequence;
};

// Newest first; the first two are written in every version.
constexpr FEATURE_ROW kFeatureRows[] = {
    {JobFeature::FineResolution, 14, "", "Data will be rounded to 10 nanometer resolution"},
    {JobFeature::RotatedDCodes, 14, "", "D Codes will be saved at rotation 0"},
    {JobFeature::NewToolTypes, 12, kOrHigher, "it will be saved as 'Plated'"},
    {JobFeature::NewLayerTypes, 11, kOrHigher, "it will be saved as SIG"},
    {JobFeature::ScratchGroups, 10, kOrHigher,
     "they will be output as paint.\n"
     "To separate them use 'Edit/Paint And Scratch/Separate All'"},
    {JobFeature::RoutingPaths, 9, kOrHigher,
     "Routing Paths will be ignored.\n"
     "To ungroup Routing Paths use 'Tools/Routing/Ungroup To Traces'"},
    {JobFeature::TextBlocks, 8, kOrHigher, "Text Blocks will be output as strokes (ungrouped)"},
    {JobFeature::CustomProperties, 8, kOrHigher, "they will be ignored"},
    {JobFeature::PolygonApertures, 7, kOrHigher, "those shapes will be output as 'F'"},
    {JobFeature::HighLayers, 6, kOrHigher,
     "layers higher than 99 will not be saved.\n"
     "Layers need to be saved if they are loaded or\nnot in default configuration"},
    {JobFeature::Polygons, 5, kOrHigher, "polygons will not be saved"},
};

// Written in every version, so they never lower the version chosen.
constexpr std::size_t kEveryVersionRows = 2;
// One below the lowest version in the table, for a job with no feature left to keep; a lower
// preferred version still wins.
constexpr int kOldestChosenVersion = 4;

std::string Description(const JOB_CONTENT& content, JobFeature feature) {
    switch (feature) {
    case JobFeature::FineResolution:
        return "Data is in nanometer resolution";
    case JobFeature::RotatedDCodes:
        return "Data contains rotated D Codes";
    case JobFeature::NewToolTypes:
        return FormatString("Tool %d is of type '%s'", content.tool, content.toolTypeName);
    case JobFeature::NewLayerTypes:
        return FormatString("Layer %d is of type %s", content.typedLayer, content.layerTypeCode);
    case JobFeature::ScratchGroups:
        return FormatString("Layer %d contains grouped scratch elements", content.scratchLayer);
    case JobFeature::RoutingPaths:
        return FormatString("Layer %d contains Routing Paths", content.routingLayer);
    case JobFeature::TextBlocks:
        return "Data contains Text Blocks";
    case JobFeature::CustomProperties:
        return "Data contains custom properties";
    case JobFeature::PolygonApertures:
        return "Data contains custom apertures (M type D Codes) with polygon primitives";
    case JobFeature::HighLayers:
        return "There are more than 99 layers";
    // Polygons gets its text from the return below, which also gives Count a result.
    case JobFeature::Polygons:
    case JobFeature::Count:
        break;
    }
    return FormatString("Layer %d contains polygons", content.polygonLayer);
}

bool AskToLose(const JOB_CONTENT& content, const FEATURE_ROW& row) {
    return AskContinueFormatted(kVersionQuestion, Description(content, row.feature), row.version,
                                row.suffix, row.consequence);
}

// Custom properties share the text blocks' row: asked only without text
// blocks.
bool Asked(const JOB_CONTENT& content, const FEATURE_ROW& row) {
    return content.Has(row.feature) &&
           !(row.feature == JobFeature::CustomProperties && content.Has(JobFeature::TextBlocks));
}

} // namespace

// With preferred 8 and a job holding scratch groups, routing paths and polygons, the rows for 10
// and 9 are asked about, then the polygons row returns 5, the lowest version that keeps what is
// left. With polygons alone and preferred 4, a Yes leads to min(4, 4) = 4.
int ChooseJobVersion(const JOB_CONTENT& content, int preferred) {
    for (const FEATURE_ROW& row : kFeatureRows) {
        if (!Asked(content, row)) {
            continue;
        }
        if (row.version <= preferred) {
            return row.version;
        }
        if (!AskToLose(content, row)) {
            return -1;
        }
    }
    return std::min(preferred, kOldestChosenVersion);
}

int ResolveJobSaveVersion(int requested, bool fullJob) {
    int version = requested;
    // A request of -10 allows a version up to 10. From 1 up the job is scanned just when fullJob
    // is set, so a partial save asks nothing.
    if (requested <= 0) {
        version = ChooseJobVersion(ScanJobContent(), -requested);
    } else if (fullJob && !ConfirmJobVersionLosses(ScanJobContent(), requested)) {
        version = -1;
    }
    if (version < 1) {
        ShowAborted();
    }
    return version;
}

bool ConfirmJobVersionLosses(const JOB_CONTENT& content, int version) {
    for (std::size_t i = kEveryVersionRows; i < std::size(kFeatureRows); ++i) {
        const FEATURE_ROW& row = kFeatureRows[i];
        // The question stands last in the condition, so it is shown only for a feature that is
        // present and too new. For version 9 that leaves the rows of 12, 11 and 10.
        if (Asked(content, row) && row.version > version && !AskToLose(content, row)) {
            return false;
        }
    }
    return true;
}

} // namespace kv
