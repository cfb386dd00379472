/*
 * Gathers the features of the current board that matter when a job file version is chosen, with a
 * layer, tool or type name as an example for some of them. ScanJobContent starts from an empty
 * JOB_CONTENT and passes it through the table scan and then the group scan, which both just add to
 * it.
 */
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/database_units.hpp"
#include "job/file/job_layer_records.hpp"
#include "job/file/job_version_choice.hpp"

namespace kv {
namespace {

constexpr int kFineResolution = 1000;
constexpr std::uint8_t kFirstNewToolType = 5;
constexpr std::uint8_t kFirstNewLayerType = 135;
constexpr int kHighestOldLayer = 99;

// Keeps the layer of the first sighting; later ones find the feature set and change nothing.
void NoteFirstLayer(JOB_CONTENT& content, JobFeature feature, int& layerOfFeature, int layer) {
    if (!content.Has(feature)) {
        content.Set(feature);
        layerOfFeature = layer;
    }
}

void ScanGroups(JOB_CONTENT& content) {
    for (const ELEMENT_BANK& bank : Board().banks) {
        for (const LAYER_ENTRY& entry : bank.entries) {
            const int layer = static_cast<int>(entry.layer);
            for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
                // Even sublayer numbers are scratch: 2 is, 3 is not. The feature is set inside the
                // region visit, so a scratch sublayer without regions does not count.
                const bool scratch = (sublayer->number & 1) == 0;
                VisitRegionsDeep(sublayer->chain, [&](REGION* region) {
                    if (scratch) {
                        NoteFirstLayer(content, JobFeature::ScratchGroups, content.scratchLayer,
                                       layer);
                    }
                    if (region->kind == kRegionKind) {
                        NoteFirstLayer(content, JobFeature::Polygons, content.polygonLayer, layer);
                    } else if (region->kind == kRoutingPath) {
                        NoteFirstLayer(content, JobFeature::RoutingPaths, content.routingLayer,
                                       layer);
                    } else if (region->kind == kTextBlock) {
                        content.Set(JobFeature::TextBlocks);
                    }
                    return true;
                });
            }
        }
    }
}

void ScanTables(JOB_CONTENT& content) {
    if (ResolutionFactor() == kFineResolution) {
        content.Set(JobFeature::FineResolution);
    }
    for (const DCODE_INDEX_ENTRY& entry : BoardDCodes().Index()) {
        // The end marker is ruled out before its record is looked up.
        if (entry.number != kEndDCodeNumber &&
            BoardDCodes().Record(entry.record).shape.rotation != 0) {
            content.Set(JobFeature::RotatedDCodes);
        }
    }
    const NC_TOOL_TABLE& tools = BoardTools();
    // Counts down from 255 and stops at the first hit, so the highest such tool is the one noted.
    // content.tool doubles as the stop flag, which works because tool 0 is not scanned.
    for (std::uint32_t tool = 255; tool >= 1 && content.tool == 0; --tool) {
        if (tools.type[tool] >= kFirstNewToolType && tools.type[tool] != kToolUndefined) {
            content.Set(JobFeature::NewToolTypes);
            content.tool = static_cast<int>(tool);
            content.toolTypeName = std::string(ToolTypeName(tools.type[tool]));
        }
    }
    for (int layer = 1; layer < 256; ++layer) {
        if (!LayerNeedsSaving(layer)) {
            continue;
        }
        const int type = LayerDesc(layer).cfg.type;
        // Just the first saved layer of type 135 or above is noted, while the layer number test
        // below applies to each saved layer, so layer 100 sets HighLayers whatever its type.
        if (type >= kFirstNewLayerType && !content.Has(JobFeature::NewLayerTypes)) {
            content.Set(JobFeature::NewLayerTypes);
            content.typedLayer = layer;
            content.layerTypeCode = LayerTypeAbbreviation(type);
        }
        if (layer > kHighestOldLayer) {
            content.Set(JobFeature::HighLayers);
        }
    }
    if (!Board().properties.AllDefinitions().empty()) {
        content.Set(JobFeature::CustomProperties);
    }
}

} // namespace

JOB_CONTENT ScanJobContent() {
    JOB_CONTENT content;
    ScanTables(content);
    ScanGroups(content);
    return content;
}

} // namespace kv
